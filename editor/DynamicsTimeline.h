/*
 * Keeps two ring buffers of decibel values, applied gain and input level, and draws them oldest on
 * the left, newest at the right edge. pushLevels is called once per tick: it advances writeIndex
 * and stores into the new slot. paint walks the ring from the slot after writeIndex, one column
 * per entry. resized resets both rings to the component's width, capped at maxLength. The static
 * frame and labels are drawn separately through drawImageIntoBackground.
 */
#pragma once

#include "editor/SharedTypeface.h"
#include "toolkit/TQBackground.h"

#include <array>

// The scrolling history of input level (a filled area from the bottom) and applied gain
// (a line from the top), one pixel column per timer tick on a 48 dB scale. The frame,
// grid and scale labels go into the owner's background once per resize.
class DynamicsTimeline : public juce::Component, public TQBackgroundElement
{
public:
    // A component wider than this leaves its left part with no history columns.
    static constexpr int maxLength = 1024;
    // Lies below the -48 dB floor, so empty history draws at the bottom edge.
    static constexpr float silentInputDecibels = -96.0f;

    DynamicsTimeline()
    {
        gainHistory.fill (0.0f);
        inputHistory.fill (silentInputDecibels);
    }

    // A wider component keeps the newest maxLength columns at its right edge.
    void resized() override
    {
        // Example: a width of 1300 gives a length of 1024, and paint starts its columns at x =
        // 276.
        length = juce::jlimit (0, maxLength, getWidth());
        std::fill_n (gainHistory.begin(), length, 0.0f);
        std::fill_n (inputHistory.begin(), length, silentInputDecibels);
        // A resize discards the history, since the mapping of slots to columns depends on the
        // length.
        writeIndex = 0;
    }

    // Before the first resize there is no history to write into.
    void pushLevels (float gainDecibels, float inputDecibels, bool repeatPrevious)
    {
        if (length <= 0)
            return;

        // The current slot holds the newest values; repeatPrevious copies them forward, so both
        // traces hold level for a tick.
        const auto g0 = gainHistory[(size_t) writeIndex];
        const auto i0 = inputHistory[(size_t) writeIndex];
        // After this, writeIndex names the newest entry, and the slot after it (modulo length) is
        // the oldest.
        writeIndex = (writeIndex + 1) % length;
        gainHistory[(size_t) writeIndex] = repeatPrevious ? g0 : gainDecibels;
        inputHistory[(size_t) writeIndex] = repeatPrevious ? i0 : inputDecibels;
        repaint();
    }

    void paint (juce::Graphics& g) override
    {
        const auto w = (float) getWidth(), h = (float) getHeight();
        const auto amber = juce::Colour (0xffe9b800);

        g.fillAll (amber.withAlpha ((juce::uint8) 0x1a));
        g.setColour (amber);
        g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 1.0f);

        gainPath.clear();
        inputPath.clear();

        if (length > 0)
        {
            // Positive only when the width exceeds maxLength.
            const auto firstColumn = getWidth() - length;
            inputPath.startNewSubPath ((float) juce::jmax (0, firstColumn), h);

            for (int column = 0; column < length; ++column)
            {
                // Oldest first: with length 4 and writeIndex 1, columns read slots 2, 3, 0, 1.
                const auto entry = (size_t) ((writeIndex + 1 + column) % length);
                const auto x = (float) (firstColumn + column);
                // 0 dB lands at 0.5 px and -12 dB at a quarter of the height; the half pixel
                // centres the 1 px stroke on a pixel row.
                const auto gy = scale (gainHistory[entry]) * h + 0.5f;

                if (column == 0)
                    gainPath.startNewSubPath (x + 0.5f, gy);
                else
                    gainPath.lineTo (x + 0.5f, gy);

                inputPath.lineTo (x, scale (inputHistory[entry]) * h);
            }

            // Closing down to the bottom right makes the input trace an area filled up from the
            // bottom.
            inputPath.lineTo (w, h);
            inputPath.closeSubPath();
        }

        g.setColour (juce::Colour (0x66e9b800));
        g.fillPath (inputPath);
        g.setColour (juce::Colour (0xffcb3b35));
        g.strokePath (gainPath, juce::PathStrokeType (1.0f));

        if (bypassed)
        {
            // Shrinks each side by 2 to stay inside the 1 px frame, never below zero.
            const auto side = [] (float s) { return s > 2.0f ? s - 2.0f : 0.0f; };
            g.setColour (juce::Colour (0x99d3dadf));
            g.fillRect (juce::Rectangle<float> (1.0f, 1.0f, side (w), side (h)));
            g.setColour (juce::Colour (0xffcb3b35));
            g.setFont (overlayFont.withHeight (14.0f));
            g.drawText ("BYPASSED", getLocalBounds(), juce::Justification::centred, true);
        }
    }

    void drawImageIntoBackground (juce::Graphics& g, juce::Rectangle<float> area, juce::Point<float> origin) override
    {
        const auto ox = origin.x, oy = origin.y, w = area.getWidth(), h = area.getHeight();

        g.setColour (juce::Colour (0xffdbc058));
        g.drawRect (juce::Rectangle<float> (ox, oy, w, h), 1.0f);

        g.setColour (juce::Colour (0xffeadca6));
        g.setFont (getSharedTypeface().withHeight (16.0f));
        g.drawText (" dB", juce::Rectangle<float> (ox + 2.0f, oy + h - 22.0f, 26.0f, 20.0f), juce::Justification::bottomRight, true);

        static const char* const labels[] = { "-10", "-20", "-30", "-40" };
        for (int k = 1; k <= 4; ++k)
        {
            // The same 48 dB scale as scale(): the -10 dB line sits at h × 10/48.
            const auto y = oy + h * ((float) (10 * k) / 48.0f);
            g.drawLine (ox + 30.0f, y, ox + w, y, 1.0f);
            g.drawText (labels[k - 1], juce::Rectangle<float> (ox + 2.0f, y - 10.0f, 26.0f, 20.0f),
                        juce::Justification::centredRight, true);
        }
    }

    // 0 dB at the top edge, -48 dB and below at the bottom.
    static float scale (float decibels) { return juce::jlimit (0.0f, 1.0f, decibels / -48.0f); }

    // These accessors return raw ring slots; a reader must apply paint's (writeIndex + 1 + column)
    // % length order itself.
    int getLength() const noexcept { return length; }
    int getWriteIndex() const noexcept { return writeIndex; }
    float gainAt (int index) const { return gainHistory[(size_t) index]; }
    float inputAt (int index) const { return inputHistory[(size_t) index]; }

    bool bypassed = false;
    juce::Font overlayFont;

private:
    int writeIndex = 0;
    int length = 0;
    std::array<float, maxLength> gainHistory;
    std::array<float, maxLength> inputHistory;

    // Kept between paints so a repaint reuses their storage.
    juce::Path gainPath, inputPath;
};
