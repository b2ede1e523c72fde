#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <vector>

// Turns decibel frames into point lists on a square-root frequency axis, holding each
// bin's level so that it falls slowly, and queues the lists for the display.
class AnalyzerPathGenerator
{
public:
    using PointList = juce::Array<juce::Point<float>>;

    explicit AnalyzerPathGenerator (int numListsToQueue)
        : numLists (juce::jmax (1, numListsToQueue)),
          lists ((size_t) numLists),
          listFifo (numLists)
    {
        heldLevels.assign ((size_t) numBins, -80.0f);
        setNumBins (numBins);
    }

    virtual ~AnalyzerPathGenerator() = default;

    void setNumBins (int bins)
    {
        numBins = juce::jmax (0, bins);
        binPositions.resize ((size_t) numBins, 0.0f);
        heldLevels.resize ((size_t) numBins, minDecibels);
        for (auto& list : lists)
            list.ensureStorageAllocated (maxPointsPerList());
        computeBinPositions();
    }

    // The bin width follows the transform length as well as the rate.
    void setSampleRate (double rate, int fftSize)
    {
        sampleRate = rate;
        binWidth = (float) (rate / (double) fftSize);
        computeBinPositions();
    }

    void setFrequencyRange (float minimum, float maximum)
    {
        minFrequency = minimum;
        maxFrequency = maximum;
        computeBinPositions();
    }

    void setDecibelRange (float minimum, float maximum)
    {
        minDecibels = minimum;
        maxDecibels = maximum;
    }

    int getNumBins() const noexcept          { return numBins; }
    int maxPointsPerList() const noexcept    { return (numBins + binStep - 1) / binStep; }
    double getSampleRate() const noexcept    { return sampleRate; }
    float getBinWidth() const noexcept       { return binWidth; }
    float getBinPosition (int bin) const     { return binPositions[(size_t) bin]; }
    float getHeldLevel (int bin) const       { return heldLevels[(size_t) bin]; }

    // One frame of decibel levels (at least numBins values) becomes a queued point list;
    // with the list queue full the frame is dropped and the held levels stay as they are.
    bool addFrame (const float* frame, float width, float height)
    {
        int start1, size1, start2, size2;
        listFifo.prepareToWrite (1, start1, size1, start2, size2);
        if (size1 < 1)
            return false;

        auto& list = lists[(size_t) start1];
        list.clearQuick();

        for (int i = 0; i < numBins; i += binStep)
        {
            auto level = juce::jlimit (minDecibels, maxDecibels, frame[i]);
            if (level < heldLevels[(size_t) i])
                level = juce::jmax (heldLevels[(size_t) i] - fallPerUpdate, minDecibels);
            heldLevels[(size_t) i] = level;
            appendPoint (list, i, level, width, height);
        }

        listFifo.finishedWrite (1);
        return true;
    }

    // Takes every queued list and returns the newest, or nullptr when none was queued.
    // The list stays valid until the next addFrame.
    const PointList* takeNewestList()
    {
        const PointList* newest = nullptr;
        while (listFifo.getNumReady() > 0)
        {
            int start1, size1, start2, size2;
            listFifo.prepareToRead (1, start1, size1, start2, size2);
            if (size1 < 1)
                break;
            newest = &lists[(size_t) start1];
            listFifo.finishedRead (1);
        }
        return newest;
    }

    // No new frame: every shown bin sinks a step towards the bottom.
    void fallAndBuild (PointList& into, float width, float height)
    {
        into.clearQuick();
        for (int i = 0; i < numBins; i += binStep)
        {
            auto& held = heldLevels[(size_t) i];
            held = juce::jmax (held - fallPerUpdate, minDecibels);
            appendPoint (into, i, held, width, height);
        }
    }

    // After a resize the queued lists belong to the old size; pinning their first point
    // to the new bottom-left corner keeps the outline's closing edge inside the view.
    void moveQueuedListsToHeight (float height)
    {
        const auto ready = listFifo.getNumReady();
        int start1, size1, start2, size2;
        listFifo.prepareToRead (ready, start1, size1, start2, size2);
        for (int k = 0; k < size1 + size2; ++k)
        {
            auto& list = lists[(size_t) (k < size1 ? start1 + k : start2 + k - size1)];
            if (! list.isEmpty())
                list.getReference (0) = { 0.0f, height };
        }
    }

private:
    void appendPoint (PointList& list, int bin, float level, float width, float height) const
    {
        auto y = height - height * (level - minDecibels) / (maxDecibels - minDecibels);
        if (! std::isfinite (y))
            y = height;

        const auto x = std::floor (binPositions[(size_t) bin] * width);
        if (std::isfinite (x) && x >= 0.0f)
            list.add ({ x, y });
    }

    void computeBinPositions()
    {
        const auto span = maxFrequency - minFrequency;
        for (int i = 0; i < numBins; ++i)
        {
            if (binWidth < 0.0f)
            {
                binPositions[(size_t) i] = 0.0f;
                continue;
            }

            // Bins below the left edge get no point; that includes DC whenever the axis
            // does not start at 0 Hz.
            const auto fraction = ((float) i * binWidth - minFrequency) / span;
            binPositions[(size_t) i] = fraction >= 0.0f ? std::sqrt (fraction) : -1.0f;
        }
    }

    int numLists;
    std::vector<PointList> lists;
    std::vector<float> binPositions;
    std::vector<float> heldLevels;
    int numBins = 2048;
    float binWidth = 44100.0f / 4096.0f;
    int binStep = 2;
    float fallPerUpdate = 0.35f;
    juce::AbstractFifo listFifo;
    float minDecibels = -78.0f, maxDecibels = -18.0f;
    float minFrequency = 20.0f, maxFrequency = 20000.0f;
    double sampleRate = 44100.0;
};
