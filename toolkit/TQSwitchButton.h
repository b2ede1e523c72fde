/*
 * Flips its state on a mouse-up inside its bounds and reports the new state, to the delegate first
 * and then to the callback. Hover changes go only to the delegate. While held, a valid pressed
 * image replaces the state image; without one, the state image is drawn at 0.8 opacity. If either
 * the on or the off image is invalid, drawFallback() paints a box reading On or Off instead.
 */
#pragma once

#include "toolkit/TQBackground.h"

#include <functional>

// A two-state toggle drawn from an on and an off image at half their pixel size.
class TQSwitchButton : public juce::Component, public TQBackgroundElement
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void switchToggled (TQSwitchButton* button, bool newState) = 0;
        virtual void switchHoverStarted (TQSwitchButton*) {}
        virtual void switchHoverEnded (TQSwitchButton*) {}
    };

    void mouseEnter (const juce::MouseEvent&) override
    {
        if (delegate != nullptr)
            delegate->switchHoverStarted (this);
    }

    void mouseExit (const juce::MouseEvent&) override
    {
        if (delegate != nullptr)
            delegate->switchHoverEnded (this);
    }

    void mouseDown (const juce::MouseEvent&) override
    {
        pressed = true;
        repaint();
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        // Cleared before the bounds test, so a release outside the button ends the press without
        // toggling.
        pressed = false;

        // A drag that leaves and comes back still toggles; edges included.
        if (e.x >= 0 && e.x <= getWidth() && e.y >= 0 && e.y <= getHeight())
        {
            state = ! state;
            if (delegate != nullptr)
                delegate->switchToggled (this, state);
            if (callback)
                callback (this, state);
        }

        repaint();
    }

    void paint (juce::Graphics& g) override
    {
        if (! onImage.isValid() || ! offImage.isValid())
        {
            drawFallback (g);
            return;
        }

        const auto& image = pressed && pressedImage.isValid() ? pressedImage : state ? onImage : offImage;

        juce::AffineTransform transform;
        // Centres the half-size image. A 48 x 48 image in a 40 x 30 button is drawn 24 x 24 at (8,
        // 3). An empty image keeps the identity transform.
        if (image.getWidth() >= 1 && image.getHeight() >= 1)
            transform = juce::AffineTransform::scale (0.5f).translated ((float) getWidth() / 2.0f - (float) image.getWidth() / 4.0f,
                                                                        (float) getHeight() / 2.0f - (float) image.getHeight() / 4.0f);

        g.setOpacity (pressed && ! pressedImage.isValid() ? 0.8f : 1.0f);
        g.drawImageTransformed (image, transform);
    }

    virtual void drawFallback (juce::Graphics& g)
    {
        g.setColour (juce::Colour (0xa0222222));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
        g.setColour (juce::Colour (pressed ? 0xf0f0f0f0 : 0xf0ffffff));
        g.drawText (state ? "On" : "Off", getLocalBounds(), juce::Justification::centred, true);
    }

    // Receives the button as a plain Component pointer together with the new state.
    std::function<void (juce::Component*, bool)> callback;
    bool state = false;
    bool pressed = false;
    juce::Image onImage;
    juce::Image offImage;
    juce::Image pressedImage;
    Delegate* delegate = nullptr;
};
