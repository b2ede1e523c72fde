/*
 * A push button that turns mouse presses into clicks and paints one of three images. mouseDown
 * sets the pressed state and mouseUp clears it, reporting a click to the delegate and then to
 * onClick when the release lands within the bounds. paint reads pressed, enabled and
 * usePressedImage to pick the image and its opacity, and falls back to drawFallback when there is
 * no normal image.
 */
#pragma once

#include "toolkit/TQBackground.h"

#include <functional>

// A push button drawn from images, or as a dark rounded box without them.
class TQButton : public juce::Component, public TQBackgroundElement
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void buttonClicked (TQButton* button) = 0;
    };

    void mouseDown (const juce::MouseEvent&) override
    {
        if (isDisabled())
            return;

        pressed = true;
        repaint();
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (isDisabled())
            return;

        // Cleared before the bounds test, so a release dragged outside still ends the press, just
        // without a click.
        pressed = false;

        // Edges included: a release on the last pixel row or column still counts.
        if (e.x >= 0 && e.x <= getWidth() && e.y >= 0 && e.y <= getHeight())
        {
            // Both listeners can fire for one click, the delegate first.
            if (delegate != nullptr)
                delegate->buttonClicked (this);
            if (onClick)
                onClick (this);
        }

        repaint();
    }

    void paint (juce::Graphics& g) override
    {
        if (! normalImage.isValid())
        {
            drawFallback (g);
            return;
        }

        // Without a pressed image, a press draws the normal image at 0.8. An own-flag disable
        // without a disabled image draws at 0.3, overriding the press.
        float opacity = 1.0f;
        if (pressed)
            opacity = usePressedImage ? 1.0f : 0.8f;
        if (! enabled && ! disabledImage.isValid())
            opacity = 0.3f;

        // A disabled image outranks the pressed image, so a disabled button never shows as
        // pressed.
        const juce::Image* image = &normalImage;
        if (! enabled && disabledImage.isValid())
            image = &disabledImage;
        else if (pressed && usePressedImage)
            image = &pressedImage;

        if (! image->isValid() || g.isClipEmpty())
            return;

        // For example, imageSize 40×40 with an 80×80 image in a 60×50 button gives scale 0.5 and
        // offset (10, 5), which centres it.
        juce::AffineTransform transform;
        if (image->getWidth() >= 1 && image->getHeight() >= 1)
            transform = juce::AffineTransform::scale ((float) ((double) imageSize.x / image->getWidth()),
                                                      (float) ((double) imageSize.y / image->getHeight()))
                            .translated ((float) (((double) getWidth() - imageSize.x) / 2.0),
                                         (float) (((double) getHeight() - imageSize.y) / 2.0));

        g.setOpacity (opacity);
        g.drawImageTransformed (*image, transform);
    }

    void resized() override {}

    virtual void drawFallback (juce::Graphics& g)
    {
        g.setColour (juce::Colour (pressed ? 0x80222222 : 0xa0222222));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);

        if (fallbackText)
        {
            g.setColour (juce::Colour (pressed ? 0xf0f0f0f0 : 0xf0ffffff));
            g.drawText ("Button", getLocalBounds(), juce::Justification::centred, true);
        }
    }

    // Disabled through JUCE (itself or an ancestor) or through its own flag.
    bool isDisabled() const { return ! isEnabled() || ! enabled; }

    std::function<void (juce::Component*)> onClick;
    juce::Point<float> imageSize; // logical pixels; the images are drawn at this size, centred
    juce::Image normalImage;
    juce::Image pressedImage;
    juce::Image disabledImage;
    bool usePressedImage = false;
    Delegate* delegate = nullptr;
    bool fallbackText = true;
    // paint and drawFallback look only at this flag, not at isEnabled(); the mouse handlers check
    // both.
    bool enabled = true;
    bool pressed = false;
};
