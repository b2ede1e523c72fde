/*
 * Keeps a sliding window of the newest fftSize samples and hands the whole window to the engine on
 * every push. Frames the engine queues are turned into point lists by the path generator when
 * generatePoints() drains them. updateDisplay() takes the newest queued list if there is one;
 * otherwise it asks the generator for a falling list, and failing both it sinks the old points. It
 * then rebuilds the path and repaints. fftSize, the window, and the generator's bin count and
 * sample rate change together only in setFftOrder().
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "toolkit/AnalyzerPathGenerator.h"
#include "toolkit/SpectrumAnalyzerEngine.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The spectrum of a signal as one filled or stroked outline. The owner feeds blocks of
// samples from its timer, then calls generatePoints() and updateDisplay() once per tick.
// Message thread only; the queues only decouple the stages.
class TQSpectrumAnalyzerComponent : public juce::Component
{
public:
    using PointList = AnalyzerPathGenerator::PointList;

    explicit TQSpectrumAnalyzerComponent (int queueCapacity)
        : engine (queueCapacity),
          pathGenerator (queueCapacity)
    {
        // Runs the full setup once with the engine's own order. The default fftSize is replaced
        // and sampleWindow is sized before the first pushSamples().
        setFftOrder (engine.getFftOrder());
    }

    void setFftOrder (int order)
    {
        // The bound is checked only by jassert. fftSize is read back from the engine rather than
        // worked out here.
        jassert (order >= 1 && order <= 16);
        engine.setFftOrder (order);
        fftSize = engine.getFftSize();
        // The old samples are dropped, so the first windows after a change are padded with zeros.
        sampleWindow.assign ((size_t) fftSize, 0.0f);
        pathGenerator.setNumBins (fftSize / 2);
        // Passes the current rate again so the generator's per-bin frequencies follow the new
        // fftSize.
        pathGenerator.setSampleRate (pathGenerator.getSampleRate(), fftSize);
        // Reserves room for the largest list so the later copy, swap and fall steps can reuse
        // these buffers.
        points.ensureStorageAllocated (pathGenerator.maxPointsPerList());
        fallenPoints.ensureStorageAllocated (pathGenerator.maxPointsPerList());
    }

    void setDecibelRange (float minimum, float maximum)
    {
        engine.setFloorDecibels (minimum);
        pathGenerator.setDecibelRange (minimum, maximum);
    }

    void setFrequencyRange (float minimum, float maximum)   { pathGenerator.setFrequencyRange (minimum, maximum); }

    void setSampleRate (double rate)
    {
        // Ignores zero, negative and unchanged rates, so hosts repeating the same rate cost
        // nothing.
        if (rate > 0.0 && rate != pathGenerator.getSampleRate())
            pathGenerator.setSampleRate (rate, fftSize);
    }

    void setColour (juce::Colour newColour)     { colour = newColour; }
    void setFillPath (bool shouldFill)          { fillPath = shouldFill; }
    void setCornerRadius (float radius)         { cornerRadius = radius; }

    // Blocks of any length: only the newest fftSize samples of a longer block matter to
    // the sliding window.
    void pushSamples (const float* block, int numSamples)
    {
        if (block == nullptr || numSamples <= 0)
            return;

        // With fftSize 4096 and a block of 10000, the first 5904 samples are skipped and the whole
        // window is replaced by the last 4096.
        if (numSamples > fftSize)
        {
            block += numSamples - fftSize;
            numSamples = fftSize;
        }

        auto* window = sampleWindow.data();
        // The source and destination overlap, so memmove is needed. With fftSize 4096 and 512 new
        // samples, the last 3584 old samples move to the front and the block fills the final 512
        // slots.
        std::memmove (window, window + numSamples, sizeof (float) * (size_t) (fftSize - numSamples));
        std::copy (block, block + numSamples, window + (fftSize - numSamples));
        engine.processWindow (window);
    }

    void generatePoints()
    {
        const auto width = (float) getWidth(), height = (float) getHeight();
        // Every frame queued so far is converted against the size the component has at this
        // moment.
        engine.drainFrames ([&] (const float* frame) { pathGenerator.addFrame (frame, width, height); });
    }

    void updateDisplay()
    {
        if (const auto* newest = pathGenerator.takeNewestList())
        {
            // An empty newest list keeps the previous outline and lets it sink rather than
            // clearing it.
            if (newest->isEmpty())
            {
                clampPointHeights();
            }
            else
            {
                points.clearQuick();
                points.addArray (*newest);
            }
        }
        else
        {
            // No new list: the generator builds a decayed list into the scratch buffer. Swapping
            // keeps the old buffer as the next scratch without copying.
            pathGenerator.fallAndBuild (fallenPoints, (float) getWidth(), (float) getHeight());
            if (fallenPoints.isEmpty())
                clampPointHeights();
            else
                points.swapWith (fallenPoints);
        }

        // With no points the previous path stays as it was.
        if (! points.isEmpty())
            spectrumPath = buildPath (fillPath);

        repaint();
    }

    const juce::Path& getSpectrumPath() const noexcept                  { return spectrumPath; }
    const PointList& getPoints() const noexcept                          { return points; }
    const AnalyzerPathGenerator& getPathGenerator() const noexcept       { return pathGenerator; }
    int getFftSize() const noexcept                                      { return fftSize; }

    void paint (juce::Graphics& g) override
    {
        g.setColour (colour);
        if (fillPath)
            g.fillPath (spectrumPath);
        else
            g.strokePath (spectrumPath, strokeType);
    }

    void resized() override
    {
        pathGenerator.moveQueuedListsToHeight ((float) getHeight());
    }

    // Joins the points in order; when filled, it closes down through the bottom-right and
    // bottom-left corners.
    virtual juce::Path buildPath (bool fill)
    {
        juce::Path path;
        if (points.isEmpty())
            return path;

        const auto width = (float) getWidth(), height = (float) getHeight();
        path.preallocateSpace (3 * (points.size() + 3));
        path.startNewSubPath (points.getReference (0));
        for (int i = 1; i < points.size(); ++i)
            path.lineTo (points.getReference (i));

        if (fill)
        {
            path.lineTo (width, height);
            path.lineTo (0.0f, height);
            path.closeSubPath();
        }

        return cornerRadius > 0.0f ? path.createPathWithRoundedCorners (cornerRadius) : path;
    }

    // The outline sinks slowly to the bottom edge.
    virtual void clampPointHeights()
    {
        // At height 200 each call moves a point down by 0.02 px. A point below 199.5 snaps to the
        // bottom.
        const auto height = (float) getHeight();
        for (auto& point : points)
            point.y = point.y > height - 0.5f ? height : point.y + 0.0001f * height;
    }

private:
    juce::Path spectrumPath;
    PointList points;
    std::vector<float> sampleWindow;
    int fftSize = 4096;
    SpectrumAnalyzerEngine engine;
    AnalyzerPathGenerator pathGenerator;
    float cornerRadius = 0.0f;
    bool fillPath = true;
    juce::Colour colour { 0x88000000 };
    juce::PathStrokeType strokeType { 1.0f };
    PointList fallenPoints;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TQSpectrumAnalyzerComponent)
};
