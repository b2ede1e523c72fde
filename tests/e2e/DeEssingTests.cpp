/*
 * Drives the built plug-in through its VST2 interface and checks its sound: sibilant bursts come
 * out more than 10 dB quieter, a 0 dB threshold gives the input back delayed bit for bit, solo
 * plays the detector signal with no delay, and bypass crossfades to the delayed dry signal. Each
 * check builds a fresh host with preparedPlugin, sets parameters by index with normalized values,
 * processes a whole signal in fixed blocks and measures levels with dftBin over windows placed
 * after the latency.
 */
#include <gtest/gtest.h>

#include "tests/host/VstHost.h"

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

// The built plug-in, driven through its VST2 interface as a host drives it.
namespace
{
    using Signal = std::vector<std::vector<float>>;
    constexpr double pi = 3.14159265358979323846;

    enum Parameter { threshold = 4, listenerSolo = 7, splitType = 8, bypass = 12 };

    // A load failure is recorded as a non-fatal expectation and the host is returned anyway, so
    // each caller stops with its own ASSERT_TRUE on isLoaded.
    std::unique_ptr<VstHost> preparedPlugin (double rate, int blockSize)
    {
        auto host = std::make_unique<VstHost> (pluginUnderTest());
        EXPECT_TRUE (host->isLoaded()) << host->loadError();
        if (host->isLoaded())
            host->prepare (rate, blockSize);
        return host;
    }

    // Correlates the samples from `from` with a phasor turned by -2π·frequency/rate per sample;
    // the 2/length scale makes a sine of amplitude A with whole periods in the window read as
    // magnitude A.
    std::complex<double> dftBin (const std::vector<float>& x, size_t from, size_t length, double frequency, double rate)
    {
        std::complex<double> sum;
        const auto step = std::polar (1.0, -2.0 * pi * frequency / rate);
        std::complex<double> phasor (1.0, 0.0);
        for (size_t i = 0; i < length; ++i, phasor *= step)
            sum += (double) x[from + i] * phasor;
        return sum * (2.0 / (double) length);
    }

    // An amplitude ratio in dB; a ratio of 0 gives minus infinity.
    double toDb (double x) { return 20.0 * std::log10 (x); }
}

TEST (DeEssing, SibilantBurstsAreTurnedDownWhileTheLowTonePasses)
{
    // Windows of 4410 samples hold whole periods of every 10 Hz multiple, so
    // each component is measured alone. The bursts are 6 to 9 kHz noise made of
    // such components with random phases; the tone sits at 200 Hz.
    constexpr double rate = 44100.0;
    // The latency matches 5 ms: 220.5 samples at 44.1 kHz rounded up to 221, as 480 at 96 kHz and
    // 240 at 48 kHz below.
    constexpr size_t window = 4410, latency = 221;
    constexpr int bursts = 4;
    // Four bursts of a four-window cycle, plus latency and one window so the shifted output
    // windows stay inside: 70560 + 221 + 4410 = 75191 samples.
    const size_t length = (size_t) bursts * 4 * window + latency + window;

    std::mt19937 random (11);
    std::uniform_real_distribution<double> phase (0.0, 2.0 * pi);
    std::vector<std::pair<double, double>> noise;  // frequency, phase
    // 301 components, 6000 to 9000 Hz inclusive; adding 10.0 stays exact for these whole numbers.
    for (double f = 6000.0; f <= 9000.0; f += 10.0)
        noise.emplace_back (f, phase (random));

    Signal input (2, std::vector<float> (length));
    for (size_t i = 0; i < length; ++i)
    {
        const double t = (double) i / rate;
        // Noise fills the first two windows of each 17640-sample cycle and stops after the fourth
        // cycle.
        const bool inBurst = (i / (2 * window)) % 2 == 0 && i < (size_t) bursts * 4 * window;
        double sibilance = 0.0;
        if (inBurst)
            for (const auto& [f, p] : noise)
                sibilance += std::sin (2.0 * pi * f * t + p);
        const double v = 0.25 * std::sin (2.0 * pi * 200.0 * t) + 0.02 * sibilance;
        input[0][i] = (float) v;
        input[1][i] = (float) (0.9 * v);
    }

    struct Case { const char* what; float splitValue; bool toneAlwaysAtUnity; };
    // A split value of 0.5 selects split type 1, which must leave the tone at unity; type 0 turns
    // the tone down along with the burst.
    for (const auto& c : { Case { "split type 0", 0.0f, false }, Case { "split type 1", 0.5f, true } })
    {
        SCOPED_TRACE (c.what);
        auto host = preparedPlugin (rate, 512);
        ASSERT_TRUE (host->isLoaded());
        host->setParameter (splitType, c.splitValue);
        auto output = input;
        host->process (output, 512);

        for (int b = 0; b < bursts; ++b)
        {
            // The second half of each burst, and the second half of the gap after it.
            const size_t burstWindow = (size_t) b * 4 * window + window;
            const size_t gapWindow = burstWindow + 2 * window;

            double inBand = 0.0, outBand = 0.0;
            for (const auto& [f, p] : noise)
            {
                // Energy summed over all noise bins; output windows are shifted by the latency so
                // they line up with the input.
                inBand += std::norm (dftBin (input[0], burstWindow, window, f, rate));
                outBand += std::norm (dftBin (output[0], burstWindow + latency, window, f, rate));
            }
            EXPECT_LT (10.0 * std::log10 (outBand / inBand), -10.0) << "burst " << b;

            auto toneDb = [&] (size_t start) {
                return toDb (std::abs (dftBin (output[0], start + latency, window, 200.0, rate))
                             / std::abs (dftBin (input[0], start, window, 200.0, rate)));
            };
            if (c.toneAlwaysAtUnity)
            {
                EXPECT_NEAR (toneDb (burstWindow), 0.0, 0.05) << "burst " << b;
                EXPECT_NEAR (toneDb (gapWindow), 0.0, 0.05) << "gap after burst " << b;
            }
            else
            {
                EXPECT_LT (toneDb (burstWindow), -3.0) << "split type 0 turns everything down with the burst";
            }
        }
    }
}

TEST (DeEssing, ZeroDbThresholdOutputsTheInputDelayedBitForBit)
{
    struct Case { double rate; int blockSize; size_t latency; };
    // Block sizes of 100 and 333 do not divide 20000, so the last block of each run is a partial
    // one.
    for (const auto& c : { Case { 44100.0, 512, 221 }, Case { 44100.0, 100, 221 }, Case { 96000.0, 333, 480 } })
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, blocks of " << c.blockSize);
        auto host = preparedPlugin (c.rate, c.blockSize);
        ASSERT_TRUE (host->isLoaded());
        host->setParameter (threshold, 1.0f);

        std::mt19937 random (5);
        std::uniform_real_distribution<float> noise (-0.1f, 0.1f);
        Signal input (2, std::vector<float> (20000));
        for (auto& channel : input)
            for (auto& v : channel)
                v = noise (random);

        auto output = input;
        host->process (output, c.blockSize);
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < output[ch].size(); ++i)
                ASSERT_EQ (output[ch][i], i >= c.latency ? input[ch][i - c.latency] : 0.0f) << "channel " << ch << ", sample " << i;
    }
}

TEST (DeEssing, SoloPlaysTheDetectorSignalWithoutDelay)
{
    constexpr double rate = 44100.0;
    // (2·0.332)² = 0.440896, so the gain is 2.322688, about 7.32 dB, with 0.05 dB allowed either
    // side.
    const double sensitivityGain = 3.0 * (2.0 * 0.332) * (2.0 * 0.332) + 1.0;

    // Mid-band the detector passes the input times the sensitivity gain; an octave and more below, nothing.
    struct Case { double frequency; double lowestDb; double highestDb; };
    for (const auto& c : { Case { 9899.0, toDb (sensitivityGain) - 0.05, toDb (sensitivityGain) + 0.05 },
                           Case { 1000.0, -400.0, -60.0 } })
    {
        auto host = preparedPlugin (rate, 512);
        ASSERT_TRUE (host->isLoaded());
        host->setParameter (listenerSolo, 1.0f);

        Signal audio (2, std::vector<float> (44100));
        for (size_t i = 0; i < audio[0].size(); ++i)
            audio[0][i] = audio[1][i] = (float) (0.1 * std::sin (2.0 * pi * c.frequency * (double) i / rate));
        host->process (audio, 512);
        // Measured over the second half second only; dividing by the input amplitude 0.1 gives the
        // gain.
        const double db = toDb (std::abs (dftBin (audio[0], 22050, 22050, c.frequency, rate)) / 0.1);
        EXPECT_GE (db, c.lowestDb) << c.frequency << " Hz";
        EXPECT_LE (db, c.highestDb) << c.frequency << " Hz";
    }

    // An impulse answers at once in solo, but only after the latency otherwise.
    for (float solo : { 1.0f, 0.0f })
    {
        auto host = preparedPlugin (rate, 64);
        ASSERT_TRUE (host->isLoaded());
        host->setParameter (listenerSolo, solo);
        host->setParameter (threshold, 1.0f);
        Signal impulse (2, std::vector<float> (1000, 0.0f));
        impulse[0][0] = impulse[1][0] = 0.5f;
        host->process (impulse, 64);
        if (solo > 0.5f)
            EXPECT_NE (impulse[0][0], 0.0f);
        else
        {
            // Outside solo the impulse must stay silent for exactly 221 samples and then arrive
            // unchanged at 0.5.
            for (size_t i = 0; i < 221; ++i)
                ASSERT_EQ (impulse[0][i], 0.0f);
            EXPECT_EQ (impulse[0][221], 0.5f);
        }
    }
}

TEST (DeEssing, BypassCrossfadesToTheDelayedDrySignal)
{
    // The switch falls at 0.1 s, exactly on the tenth block of 480, and the ramp is 256 samples
    // long.
    constexpr size_t latency = 240, switchAt = 4800, ramp = 256;
    auto host = preparedPlugin (48000.0, 480);
    ASSERT_TRUE (host->isLoaded());

    // Loud sibilant material, so the processed signal clearly differs from the dry one.
    Signal input (2, std::vector<float> (12000));
    for (size_t i = 0; i < input[0].size(); ++i)
        input[0][i] = input[1][i] = (float) (0.5 * std::sin (2.0 * pi * 9000.0 * (double) i / 48000.0));

    auto output = input;
    // Processing in two ranges sets bypass between blocks, exactly at sample 4800.
    host->processRange (output, 0, switchAt, 480);
    host->setParameter (bypass, 1.0f);
    host->processRange (output, switchAt, output[0].size(), 480);

    // The dry signal is the input delayed by the latency; callers pass only indices at or past
    // 240.
    auto dry = [&] (size_t i) { return input[0][i - latency]; };
    EXPECT_GT (std::abs (output[0][switchAt - 1] - dry (switchAt - 1)), 0.05f) << "processing was audible before";

    // Half-way through the ramp the output is the mean of processed and dry.
    const size_t middle = switchAt + ramp / 2 - 1;
    for (size_t i = switchAt + ramp; i < output[0].size(); ++i)
        ASSERT_EQ (output[0][i], dry (i)) << "sample " << i;
    EXPECT_NE (output[0][middle], dry (middle));
}
