#pragma once

#include "toolkit/TQSwitchButton.h"

// The tab that opens and closes the window's details section. Its artwork spans the
// whole lower strip, but only the tab in the top-right corner takes the mouse, so the
// controls drawn over the strip stay reachable.
class DetailsButton : public TQSwitchButton
{
public:
    static constexpr int tabWidth = 124, tabHeight = 40;

    bool hitTest (int x, int y) override
    {
        return x >= getWidth() - tabWidth && x < getWidth() && y >= 0 && y < tabHeight;
    }

    void paint (juce::Graphics& g) override
    {
        const auto& image = state ? onImage : offImage;

        // Full opacity whether or not the button is held down.
        g.setColour (juce::Colour (0xff000000));
        if (! image.isValid())
            return;

        g.drawImageTransformed (image, juce::AffineTransform::scale (0.5f)
                                           .translated ((float) getWidth() - (float) image.getWidth() / 2.0f, 0.0f));
    }
};
