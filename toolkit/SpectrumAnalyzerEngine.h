#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <memory>
#include <vector>

// Window, transform and decibel conversion of the analyser, with a small queue of
// finished spectra (frames). All buffers are sized at set-up and reused per block.
class SpectrumAnalyzerEngine
{
public:
    explicit SpectrumAnalyzerEngine (int numFramesToQueue)
        : numFrames (juce::jmax (1, numFramesToQueue)),
          frames ((size_t) numFrames),
          frameFifo (numFrames)
    {
        setFftOrder (fftOrder);
    }

    void setFftOrder (int order)
    {
        fftOrder = order;
        fft = std::make_unique<juce::dsp::FFT> (order);
        window = std::make_unique<juce::dsp::WindowingFunction<float>> ((size_t) getFftSize(), windowType, true);

        // resize() keeps what was there and zeroes the new part.
        fftDataSize = 2 << order;
        fftData.resize ((size_t) fftDataSize, 0.0f);
        for (auto& frame : frames)
            frame.resize ((size_t) fftDataSize, 0.0f);
    }

    int getFftOrder() const noexcept          { return fftOrder; }
    int getFftSize() const noexcept           { return 1 << fftOrder; }
    int getFrameSize() const noexcept         { return fftDataSize; }
    void setFloorDecibels (float decibels)    { floorDecibels = decibels; }
    float getFloorDecibels() const noexcept   { return floorDecibels; }

    // Turns the newest getFftSize() samples, oldest first, into one frame of decibel
    // levels. Returns false when the frame queue was full and the frame was dropped.
    bool processWindow (const float* samples)
    {
        const auto fftSize = getFftSize();
        std::fill (fftData.begin(), fftData.end(), 0.0f);
        std::copy (samples, samples + fftSize, fftData.begin());

        window->multiplyWithWindowingTable (fftData.data(), (size_t) fftSize);
        fft->performFrequencyOnlyForwardTransform (fftData.data(), false);

        // A full-scale sine centred on a bin reads 0 dB: the normalised window keeps
        // its amplitude and a real transform puts half of it into each sign of frequency.
        const auto halfSize = (float) fftSize * 0.5f;
        for (int i = 0; i < fftSize / 2; ++i)
        {
            const auto magnitude = fftData[(size_t) i];
            if (! std::isfinite (magnitude) || ! (magnitude > 0.0f))
                fftData[(size_t) i] = floorDecibels;
            else
                fftData[(size_t) i] = juce::jmax (floorDecibels, 20.0f * std::log10 (magnitude / halfSize));
        }

        int start1, size1, start2, size2;
        frameFifo.prepareToWrite (1, start1, size1, start2, size2);
        if (size1 < 1)
            return false;

        std::copy (fftData.begin(), fftData.end(), frames[(size_t) start1].begin());
        frameFifo.finishedWrite (1);
        return true;
    }

    // Hands every queued frame, oldest first, to consume (const float* frame).
    template <typename Consumer>
    void drainFrames (Consumer&& consume)
    {
        while (frameFifo.getNumReady() > 0)
        {
            int start1, size1, start2, size2;
            frameFifo.prepareToRead (1, start1, size1, start2, size2);
            if (size1 < 1)
                return;

            consume (static_cast<const float*> (frames[(size_t) start1].data()));
            frameFifo.finishedRead (1);
        }
    }

private:
    int fftOrder = 12;
    int numFrames;
    std::vector<std::vector<float>> frames;
    int fftDataSize = 8192;
    std::vector<float> fftData;
    float floorDecibels = -78.0f;
    std::unique_ptr<juce::dsp::FFT> fft;
    juce::dsp::WindowingFunction<float>::WindowingMethod windowType = juce::dsp::WindowingFunction<float>::blackmanHarris;
    std::unique_ptr<juce::dsp::WindowingFunction<float>> window;
    juce::AbstractFifo frameFifo;
};
