/*
 * Draws the current preset's name over a stretched background and reports clicks through a
 * Delegate. A press and release on the bar itself calls revealClicked. The two PMSimpleButton
 * children take their own mouse events and report to buttonClicked here, which turns them into
 * previousClicked or nextClicked. The style is copied at construction, so later changes to the
 * caller's PresetBarStyle are not seen.
 */
#pragma once

#include "presets/PMSimpleButton.h"
#include "presets/PresetBarStyle.h"
#include "presets/PresetLibrary.h"

// The preset name bar: shows the current preset, opens the browser when clicked, and
// steps to the previous or next preset with the buttons at its ends.
class PMRevealButton : public juce::Component, public PMSimpleButton::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void revealClicked() = 0;
        virtual void nextClicked() = 0;
        virtual void previousClicked() = 0;
        virtual bool hasNext() = 0;
        virtual bool hasPrevious() = 0;
    };

    explicit PMRevealButton (const PresetBarStyle& barStyle) : style (barStyle)
    {
        // The height is applied once, to the copy.
        style.font = style.font.withHeight (style.fontHeight);
        entry.name = "Unknown";

        // Pairs each button with its three faces, in the order normal, pressed, disabled, which
        // matches the arguments of setFaces.
        const struct { PMSimpleButton& button; const std::array<juce::Image, 3>& faces; } buttons[] = {
            { previousButton, style.previousImages },
            { nextButton, style.nextImages },
        };
        for (const auto& b : buttons)
        {
            b.button.setFaces (b.faces[0], b.faces[1], b.faces[2], style.buttonSize.x, style.buttonSize.y);
            b.button.delegate = this;
            addAndMakeVisible (b.button);
        }
    }

    void mouseDown (const juce::MouseEvent&) override
    {
        pressed = true;
        repaint();
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        // A release counts as a click only when the press began on the bar and ends inside its
        // bounds, so dragging off and releasing cancels it.
        if (! pressed)
            return;

        pressed = false;
        if (e.x >= 0 && e.x < getWidth() && e.y >= 0 && e.y < getHeight() && delegate != nullptr)
            delegate->revealClicked();
        repaint();
    }

    void paint (juce::Graphics& g) override
    {
        if (style.backgroundImage.isValid())
            g.drawImage (style.backgroundImage, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);

        // An entry marked not valid is drawn in the missing-preset colour.
        g.setColour (entry.valid ? style.textColour : style.missingTextColour);
        g.setFont (style.font);
        if (pressed)
            g.setOpacity (0.7f);

        // Kept clear of the two buttons so a long name never runs under them.
        const auto h = getHeight();
        // For example, a 200 by 24 bar gives the text x 24 to 176.
        g.drawText (entry.name, getLocalBounds().reduced (h, 0), juce::Justification (justification), true);
    }

    void resized() override
    {
        const auto h = getHeight();
        previousButton.setBounds (0, 0, h, h);
        nextButton.setBounds (getWidth() - h, 0, h, h);
    }

    void buttonClicked (PMSimpleButton* button) override
    {
        if (delegate == nullptr)
            return;

        if (button == &previousButton)
            delegate->previousClicked();
        else if (button == &nextButton)
            delegate->nextClicked();
    }

    PresetBarStyle style;
    int justification = juce::Justification::centred;
    bool pressed = false;
    Delegate* delegate = nullptr;
    PresetEntry entry;
    PMSimpleButton previousButton, nextButton;
};
