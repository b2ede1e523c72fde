/*
 * Groups up to ten buttons in a row or column, each drawn from its images or, without a normal
 * image, as filled text, with exactly one shown selected once a value or click has set it. A
 * button's release reaches the group through TQRadioButtonDelegate; the group marks the selection,
 * turns the index into a normalised value with valueForIndex and reports it to the parameter
 * delegate inside one begin/end gesture. Values coming back through setValue, including those
 * pulled by updateFromDelegate, go the other way through indexForValue, so one mapping mode serves
 * both directions. Button hover goes to the optional HoverListener, while hover over the group
 * goes to the parameter delegate.
 */
#pragma once

#include "toolkit/TQBackground.h"
#include "toolkit/TQParameterComponent.h"

#include <array>
#include <cmath>

// How a radio button reports to its group.
class TQRadioButtonDelegate
{
public:
    virtual ~TQRadioButtonDelegate() = default;
    // Called only when an unselected button is released inside its own bounds.
    virtual void radioButtonClicked (int index) = 0;
    virtual void radioButtonHoverStarted (int) {}
    virtual void radioButtonHoverEnded (int) {}
};

// Up to ten mutually exclusive buttons that map the selected one to a normalised
// parameter value and back.
class TQRadioButtons : public TQParameterComponent, public TQRadioButtonDelegate, public TQBackgroundElement
{
public:
    static constexpr int maxButtons = 10;

    class HoverListener
    {
    public:
        virtual ~HoverListener() = default;
        virtual void radioHoverStarted (TQRadioButtons* group, int index) = 0;
        virtual void radioHoverEnded (TQRadioButtons* group, int index) = 0;
    };

    // One slot of the group's fixed array; addButton fills its fields and the group lays it out
    // from width, height and spacing.
    class RadioButton : public juce::Component, public TQBackgroundElement
    {
    public:
        void mouseEnter (const juce::MouseEvent&) override
        {
            hover = true;
            if (delegate != nullptr)
                delegate->radioButtonHoverStarted (index);
            repaint();
        }

        void mouseExit (const juce::MouseEvent&) override
        {
            hover = false;
            if (delegate != nullptr)
                delegate->radioButtonHoverEnded (index);
            repaint();
        }

        void mouseDown (const juce::MouseEvent&) override
        {
            // Cleared again on mouseUp, whether or not the release counts as a click.
            pressed = true;
            repaint();
        }

        void mouseUp (const juce::MouseEvent& e) override
        {
            pressed = false;

            // Right and bottom edges excluded; the chosen button is not chosen again.
            if (e.x >= 0 && e.x < getWidth() && e.y >= 0 && e.y < getHeight() && ! selected && delegate != nullptr)
                delegate->radioButtonClicked (index);

            repaint();
        }

        void paint (juce::Graphics& g) override
        {
            if (normalImage.isValid())
                paintImage (g);
            else
                paintText (g);
        }

        juce::String getLabel() const
        {
            if (text.isNotEmpty())
                return text;
            // Without text, buttons are lettered from their slot: index 0 is "A", index 9 is "J".
            return juce::String::charToString (juce::juce_wchar ('A' + juce::jlimit (0, 25, index)));
        }

        // A valid normalImage picks image painting; otherwise the text and colour fields below are
        // used.
        juce::Image normalImage;
        juce::Image selectedImage;
        juce::Image pressedImage;
        int index = 0;
        bool selected = false;
        bool hover = false;
        TQRadioButtonDelegate* delegate = nullptr;
        juce::String text;
        bool pressed = false;
        juce::Font font;
        juce::Colour textNormalColour, textSelectedColour, textHoverColour;
        juce::Colour fillNormalColour, fillSelectedColour, fillHoverColour;
        int justification = juce::Justification::centred;
        bool underline = false;
        float width = 0.0f, height = 0.0f; // logical pixels, for the group's layout
        float spacing = 0.0f;              // gap after this button

    private:
        void paintImage (juce::Graphics& g)
        {
            // A press on an unselected button previews selectedImage unless a valid pressedImage
            // is set; a selected button always shows selectedImage.
            const juce::Image* image = &selectedImage;
            if (! selected && ! pressed)
                image = &normalImage;
            else if (pressed && ! selected && pressedImage.isValid())
                image = &pressedImage;

            // An invalid chosen image leaves the button undrawn rather than falling back to
            // another image.
            if (! image->isValid())
                return;

            // Stretches the image to the button's bounds; images under one pixel wide or high are
            // drawn unscaled.
            juce::AffineTransform transform;
            if (image->getWidth() >= 1 && image->getHeight() >= 1)
                transform = juce::AffineTransform::scale ((float) getWidth() / (float) image->getWidth(),
                                                          (float) getHeight() / (float) image->getHeight());
            g.drawImageTransformed (*image, transform);
        }

        void paintText (juce::Graphics& g)
        {
            // Selected wins over hover, hover over normal, for both fill and text colour.
            g.setColour (selected ? fillSelectedColour : hover ? fillHoverColour : fillNormalColour);
            g.fillRect (getLocalBounds());

            const auto label = getLabel();
            const auto textColour = selected ? textSelectedColour : hover ? textHoverColour : textNormalColour;
            g.setColour (textColour);
            g.setFont (font);
            g.drawText (label, getLocalBounds(), juce::Justification (justification), true);

            const auto labelWidth = font.getStringWidthFloat (label);
            // The underline sits on the bottom pixel row and runs from the left edge for the
            // label's width, whatever the justification.
            if (selected && underline && labelWidth > 0.0f)
                g.fillRect (juce::Rectangle<float> (0.0f, (float) (int) ((float) getHeight() - 1.0f), labelWidth, 1.0f));
        }
    };

    // Fills the next free slot; the group never holds more than ten buttons.
    RadioButton* addButton (const juce::Image& normalImage, const juce::Image& selectedImage, float width, float height, float spacing)
    {
        jassert (count < maxButtons);
        // When full, nothing is added and the caller gets nullptr; slots are never freed, so count
        // only grows.
        if (count >= maxButtons)
            return nullptr;

        auto& button = buttons[(size_t) count];
        button.index = count;
        button.delegate = this;
        button.selected = button.hover = button.pressed = false;
        button.normalImage = normalImage;
        button.selectedImage = selectedImage;
        // A reused slot starts without a pressed image; callers set one on the returned button.
        button.pressedImage = {};
        button.width = width;
        button.height = height;
        button.spacing = spacing;
        button.repaint();
        button.setVisible (true);
        // -1 appends the button on top of any earlier children.
        addChildComponent (button, -1);
        ++count;
        return &button;
    }

    void mouseEnter (const juce::MouseEvent&) override
    {
        if (delegate != nullptr)
            delegate->parameterHoverStarted (this, parameterIndex);
        repaint();
    }

    void mouseExit (const juce::MouseEvent&) override
    {
        if (delegate != nullptr)
            delegate->parameterHoverEnded (this, parameterIndex);
        repaint();
    }

    // The group's own size is its owner's business; the buttons keep theirs.
    void resized() override
    {
        // Positions accumulate as floats and are truncated per button: widths 20.5 with spacing 4
        // place the second button at 24, not 24.5.
        float p = 0.0f;
        for (int i = 0; i < count; ++i)
        {
            auto& b = buttons[(size_t) i];
            if (vertical)
            {
                b.setBounds (0, (int) p, (int) b.width, (int) b.height);
                p += b.height + b.spacing;
            }
            else
            {
                b.setBounds ((int) p, 0, (int) b.width, (int) b.height);
                p += b.width + b.spacing;
            }
        }
    }

    void setValue (float v) override
    {
        // Keeps the value as given, not snapped to the button's value; only clicks store the
        // snapped value.
        value = v;
        // An index outside 0 to count-1 leaves every button unselected.
        const auto selectedIndex = indexForValue (v);
        for (int i = 0; i < count; ++i)
        {
            buttons[(size_t) i].selected = i == selectedIndex;
            buttons[(size_t) i].repaint();
        }
    }

    void radioButtonHoverStarted (int index) override
    {
        if (hoverListener != nullptr)
            hoverListener->radioHoverStarted (this, index);
    }

    void radioButtonHoverEnded (int index) override
    {
        if (hoverListener != nullptr)
            hoverListener->radioHoverEnded (this, index);
    }

    void radioButtonClicked (int index) override
    {
        for (int j = 0; j < count; ++j)
        {
            buttons[(size_t) j].selected = j == index;
            buttons[(size_t) j].repaint();
        }

        // The stored value is the snapped one, so reading it back with indexForValue selects the
        // same button.
        value = valueForIndex (index);
        if (delegate != nullptr)
        {
            // The change is wrapped in its own gesture so the host records each click as one step.
            delegate->beginParameterGesture (this, parameterIndex);
            delegate->parameterValueChanged (this, parameterIndex, value);
            delegate->endParameterGesture (this, parameterIndex);
        }
    }

    // Mode 0 spreads the buttons over 0 to 1 with both ends included; mode 1 gives each
    // the lower edge of an equal share; mode 2 truncates where mode 0 rounds.
    int indexForValue (float v) const
    {
        const auto n = count;
        switch (mapping)
        {
            // With four buttons, 0.25 gives index 1 and 1.0 would give 4, capped to 3.
            case 1: return (int) juce::jmin (std::lround (v * (float) n), (long) n - 1);
            // With four buttons, 0.6 gives 1.8 and so index 1, where mode 0 gives 2.
            case 2: return (int) (v * (float) (n - 1));
            // With four buttons, index 2 maps to 0.667, and 0.667 times 3 rounds back to 2.
            default: return (int) std::lround (v * (float) (n - 1));
        }
    }

    float valueForIndex (int index) const
    {
        // With no button or one, every click reports 0.
        if (count < 2)
            return 0.0f;
        // Mode 1 divides by the count, so the last of four buttons is 0.75, never 1; the other
        // modes reach 1.
        const auto divisor = mapping == 1 ? count : count - 1;
        return juce::jmax (0.0f, (float) index / (float) divisor);
    }

    // Optional; without it button hover reaches no one.
    HoverListener* hoverListener = nullptr;
    bool vertical = false;
    std::array<RadioButton, maxButtons> buttons;
    int count = 0;
    // Selects the case in indexForValue and the divisor in valueForIndex; values other than 1 and
    // 2 act as mode 0 in the first and divide by count minus one in the second.
    int mapping = 0;

    // A text style for buttons without images; kept for owners that want one.
    juce::Font defaultFont;
    juce::Colour defaultTextNormalColour { 0xa0e0e0e0 }, defaultTextSelectedColour { 0xf0f0f0f0 }, defaultTextHoverColour { 0xf0ffffff };
    juce::Colour defaultFillNormalColour { 0xf0202020 }, defaultFillSelectedColour { 0xa0202020 }, defaultFillHoverColour { 0xf0202020 };
    int defaultJustification = juce::Justification::centred;
    bool defaultUnderline = false;
};
