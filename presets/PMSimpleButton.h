/*
 * Turns a press and a release inside its bounds into one buttonClicked call on a Delegate. It
 * draws an image face picked from its enabled and pressed state, or its text when no normal image
 * is set. Owners set the public fields, or call setFaces and setButtonEnabled.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The preset browser's image button: three faces drawn at a fixed size in the centre,
// or a text on black when it has no images.
class PMSimpleButton : public juce::Component
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void buttonClicked (PMSimpleButton* button) = 0;
    };

    void mouseDown (const juce::MouseEvent&) override
    {
        if (! enabled)
            return;

        pressed = true;
        repaint();
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        // A disabled button ignores the mouse, and a release with no press here, or outside the
        // bounds, calls nobody.
        if (! enabled || ! pressed)
            return;

        pressed = false;

        if (e.x >= 0 && e.x < getWidth() && e.y >= 0 && e.y < getHeight() && delegate != nullptr)
            delegate->buttonClicked (this);

        // The delegate may have hidden or removed us; repainting is still harmless.
        repaint();
    }

    void paint (juce::Graphics& g) override
    {
        if (normalImage.isValid())
        {
            // Disabled takes precedence over pressed; a face missing for that state leaves the
            // button transparent.
            const auto& face = ! enabled ? disabledImage : pressed ? pressedImage : normalImage;
            if (! face.isValid())
                return;

            auto target = getLocalBounds().toFloat();
            // With a size set, the face is centred at that size: 60 by 24 bounds and a 40 by 20
            // size give 10, 2, 40, 20. A zero size stretches the face over the whole bounds.
            if (imageSize.x > 0.0f && imageSize.y > 0.0f)
                target = { (float) ((getWidth() - (double) imageSize.x) / 2.0),
                           (float) ((getHeight() - (double) imageSize.y) / 2.0), imageSize.x, imageSize.y };

            g.drawImage (face, target, juce::RectanglePlacement::stretchToFit);
            return;
        }

        g.fillAll (juce::Colour (0xff000000));
        g.setColour (juce::Colour (enabled ? 0xffffffff : 0xff808080));
        g.setFont (g.getCurrentFont().withHeight (14.0f));
        // The text is kept on one line and is never squeezed horizontally.
        g.drawFittedText (text, getLocalBounds(), juce::Justification::centred, 1, 1.0f);
    }

    void resized() override {}

    // Changes the enabled state and repaints only when it changed.
    void setButtonEnabled (bool shouldBeEnabled)
    {
        if (enabled == shouldBeEnabled)
            return;

        enabled = shouldBeEnabled;
        // A press held while disabling is dropped, so enabling again never shows the pressed face.
        if (! enabled)
            pressed = false;
        repaint();
    }

    void setFaces (const juce::Image& normal, const juce::Image& pressedFace, const juce::Image& disabled, float w, float h)
    {
        normalImage = normal;
        pressedImage = pressedFace;
        disabledImage = disabled;
        imageSize = { w, h };
    }

    juce::String text;
    juce::Image normalImage, pressedImage, disabledImage;
    juce::Point<float> imageSize;
    Delegate* delegate = nullptr;
    bool enabled = true;
    bool pressed = false;
};
