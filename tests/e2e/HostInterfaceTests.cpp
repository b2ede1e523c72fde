#include <gtest/gtest.h>

#include "tests/host/VstHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The VST2 opcodes, pin flags and notices that hosts rely on, as the built binary speaks them.
namespace
{
    using Signal = std::vector<std::vector<float>>;
    using namespace std::chrono_literals;
    constexpr double pi = 3.14159265358979323846;
    constexpr int detectorLowParameter = 0, detectorHighParameter = 1, splitTypeParameter = 8, bypassParameter = 12;

    std::unique_ptr<VstHost> loadPlugin()
    {
        auto host = std::make_unique<VstHost> (pluginUnderTest());
        EXPECT_TRUE (host->isLoaded()) << pluginUnderTest() << ": " << host->loadError();
        return host;
    }

    double rms (const std::vector<float>& x, size_t from, size_t to)
    {
        double sum = 0.0;
        for (size_t i = from; i < to; ++i)
            sum += (double) x[i] * x[i];
        return std::sqrt (sum / (double) (to - from));
    }

    double toDb (double x) { return 20.0 * std::log10 (x); }

    float peakOf (const Signal& signal)
    {
        float peak = 0.0f;
        for (const auto& channel : signal)
            for (float v : channel)
                peak = std::max (peak, std::abs (v));
        return peak;
    }

    // The largest change from one sample to the next within [from, to).
    float largestStep (const std::vector<float>& x, size_t from, size_t to)
    {
        float largest = 0.0f;
        for (size_t i = std::max<size_t> (from, 1); i < std::min (to, x.size()); ++i)
            largest = std::max (largest, std::abs (x[i] - x[i - 1]));
        return largest;
    }

    // A stereo sine at 0.5, the right channel a radian ahead.
    Signal sine (double hz, double rate, size_t length)
    {
        Signal x (2, std::vector<float> (length));
        for (size_t i = 0; i < length; ++i)
        {
            const double phase = 2.0 * pi * hz * (double) i / rate;
            x[0][i] = (float) (0.5 * std::sin (phase));
            x[1][i] = (float) (0.5 * std::sin (phase + 1.0));
        }
        return x;
    }
}

TEST (HostInterface, HostBypassPlaysTheDryInputDelayedByTheLatencyAndSwitchingBackResumesProcessing)
{
    constexpr double rate = 44100.0;
    constexpr int blockSize = 512;
    // The bypass holds no whole number of periods, so the resumed filters start off the twin's.
    constexpr size_t latency = 221, segment = 44100, bypassEnd = segment + 13337;

    // Loud sibilance that the default settings turn down by several dB, over a low tone.
    Signal input (2, std::vector<float> (3 * segment));
    for (size_t i = 0; i < input[0].size(); ++i)
    {
        const double t = (double) i / rate;
        input[0][i] = (float) (0.5 * std::sin (2.0 * pi * 9000.0 * t) + 0.2 * std::sin (2.0 * pi * 200.0 * t));
        input[1][i] = (float) (0.4 * std::sin (2.0 * pi * 8000.0 * t + 1.0) + 0.2 * std::sin (2.0 * pi * 300.0 * t));
    }

    // The twin is never bypassed: what the processed output should be.
    auto host = loadPlugin(), twin = loadPlugin();
    ASSERT_TRUE (host->isLoaded() && twin->isLoaded());
    host->prepare (rate, blockSize);
    twin->prepare (rate, blockSize);

    EXPECT_EQ (host->dispatch (effCanDo, 0, 0, const_cast<char*> ("bypass")), 1);

    auto output = input, processed = input;
    twin->process (processed, blockSize);

    host->processRange (output, 0, segment, blockSize);
    EXPECT_EQ (host->dispatch (effSetBypass, 0, 1), 1) << "the host's bypass was refused";
    host->processRange (output, segment, bypassEnd, blockSize);
    EXPECT_EQ (host->dispatch (effSetBypass, 0, 0), 1);
    host->processRange (output, bypassEnd, 3 * segment, blockSize);

    EXPECT_EQ (host->getParameter (bypassParameter), 0.0f) << "the host's bypass is not the Bypass parameter";

    for (size_t ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE (testing::Message() << "channel " << ch);
        for (size_t i = 0; i < segment; ++i)
            ASSERT_EQ (output[ch][i], processed[ch][i]) << "before the bypass, sample " << i;

        // The bypass starts with the 256-sample crossfade from the processed output to the
        // input delayed by the latency, and from then on plays exactly that.
        for (size_t k = 0; k < 256; ++k)
        {
            const size_t i = segment + k;
            const float w = 1.0f - (float) (k + 1) / 256.0f;
            ASSERT_NEAR (output[ch][i], processed[ch][i] * w + input[ch][i - latency] * (1.0f - w), 1.0e-6f)
                << "the ramp into the bypass, sample " << i;
        }
        for (size_t i = segment + 256; i < bypassEnd; ++i)
            ASSERT_EQ (output[ch][i], input[ch][i - latency]) << "bypassed, sample " << i;

        // Processing resumes: once the filters have settled the output is the twin's again,
        // well below the dry level.
        const size_t settled = bypassEnd + segment / 2;
        const double resumedDb = toDb (rms (output[ch], settled, 3 * segment));
        EXPECT_NEAR (resumedDb, toDb (rms (processed[ch], settled, 3 * segment)), 0.01);
        EXPECT_LT (resumedDb, toDb (rms (input[ch], settled - latency, 3 * segment - latency)) - 3.0);

        float largestDifference = 0.0f;
        for (size_t i = settled; i < 3 * segment; ++i)
            largestDifference = std::max (largestDifference, std::abs (output[ch][i] - processed[ch][i]));
        EXPECT_LT (largestDifference, 1.0e-3f);
    }
}

// A tone, the host's bypass, silence, and the end of the bypass: what follows is the
// present input, silence, and not the tone from before the bypass. So it is when the band
// edges crossed as the bypass began and came back as it ended.
TEST (HostInterface, EndingTheHostBypassPlaysNoAudioFromBeforeIt)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    struct Case { const char* name; double hz; bool edgesCrossed; };
    const Case cases[] = { { "300 Hz", 300.0, false }, { "7 kHz", 7000.0, false }, { "7 kHz, edges crossed", 7000.0, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto host = loadPlugin();
        ASSERT_TRUE (host->isLoaded());
        host->prepare (rate, blockSize);
        host->setParameter (splitTypeParameter, 0.5f);  // band: the audio runs through the band filters

        Signal tone (2, std::vector<float> (24 * blockSize));
        for (size_t i = 0; i < tone[0].size(); ++i)
            tone[0][i] = tone[1][i] = (float) (0.5 * std::sin (2.0 * pi * c.hz * (double) i / rate));
        host->process (tone, blockSize);

        ASSERT_EQ (host->dispatch (effSetBypass, 0, 1), 1);
        const float low = host->getParameter (detectorLowParameter), high = host->getParameter (detectorHighParameter);
        if (c.edgesCrossed)
        {
            host->setParameter (detectorLowParameter, 0.9f);
            host->setParameter (detectorHighParameter, 0.1f);
        }
        Signal silence (2, std::vector<float> (8 * blockSize, 0.0f));
        host->process (silence, blockSize);
        host->setParameter (detectorLowParameter, low);
        host->setParameter (detectorHighParameter, high);
        host->dispatch (effSetBypass, 0, 0);

        Signal after (2, std::vector<float> (4 * blockSize, 0.0f));
        host->process (after, blockSize);
        EXPECT_LT (peakOf (after), 1.0e-5f) << "the first blocks after the bypass replay the tone";
    }
}

// A tone, then crossed band edges over a long silent input: the output is silent, and
// stays so when the host's bypass begins (while the edges are crossed, or once they are
// valid again) or when the edges become valid without it. Neither the delays nor the
// filters hold the tone from before the silence.
TEST (HostInterface, TheHostBypassAndValidEdgesPlayNothingFromBeforeASilencedStretch)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    enum class End { hostBypassWhileCrossed, hostBypassOnceValid, edgesValid };
    struct Case { const char* name; End end; float splitType; };
    const Case cases[] = {
        { "host bypass while the edges are crossed", End::hostBypassWhileCrossed, 0.5f },
        { "host bypass once the edges are valid", End::hostBypassOnceValid, 0.5f },
        { "edges valid again, band split", End::edgesValid, 0.5f },
        { "edges valid again, whole signal", End::edgesValid, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto host = loadPlugin();
        ASSERT_TRUE (host->isLoaded());
        host->prepare (rate, blockSize);
        host->setParameter (splitTypeParameter, c.splitType);

        Signal tone (2, std::vector<float> ((size_t) rate));
        for (size_t i = 0; i < tone[0].size(); ++i)
            tone[0][i] = tone[1][i] = (float) (0.5 * std::sin (2.0 * pi * 1000.0 * (double) i / rate));
        host->process (tone, blockSize);

        const float low = host->getParameter (detectorLowParameter);
        host->setParameter (detectorLowParameter, 1.0f);
        Signal silence (2, std::vector<float> (10 * (size_t) rate, 0.0f));
        host->process (silence, blockSize);
        for (const auto& channel : silence)
            ASSERT_TRUE (std::all_of (channel.begin(), channel.end(), [] (float v) { return v == 0.0f; })) << "crossed edges silence the output";

        if (c.end != End::hostBypassWhileCrossed)
            host->setParameter (detectorLowParameter, low);
        if (c.end != End::edgesValid)
            host->dispatch (effSetBypass, 0, 1);

        Signal after (2, std::vector<float> (4 * blockSize, 0.0f));
        host->process (after, blockSize);
        EXPECT_EQ (peakOf (after), 0.0f) << "the tone from before the silence comes back";
    }
}

// Over steady input, the host's bypass starts and ends with the same 256-sample
// crossfade as the plug-in's own Bypass: the same output, sample for sample.
TEST (HostInterface, TheHostBypassCrossfadesBothWaysLikeTheOwnBypass)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    // Loud sibilance that is turned down over a low tone, so processed and dry differ.
    Signal input (2, std::vector<float> (40 * blockSize));
    for (size_t i = 0; i < input[0].size(); ++i)
    {
        const double t = (double) i / rate;
        input[0][i] = input[1][i] = (float) (0.5 * std::sin (2.0 * pi * 8500.0 * t) + 0.2 * std::sin (2.0 * pi * 210.0 * t));
    }

    auto hostBypassed = loadPlugin(), ownBypassed = loadPlugin();
    ASSERT_TRUE (hostBypassed->isLoaded() && ownBypassed->isLoaded());
    auto viaHost = input, viaParameter = input;
    for (auto* run : { &viaHost, &viaParameter })
    {
        const bool host = run == &viaHost;
        auto& plugin = host ? *hostBypassed : *ownBypassed;
        plugin.prepare (rate, blockSize);
        // Blocks 10 to 20 bypassed; an odd span, so the audio from before differs from now.
        plugin.processRange (*run, 0, 10 * blockSize, blockSize);
        host ? (void) plugin.dispatch (effSetBypass, 0, 1) : plugin.setParameter (bypassParameter, 1.0f);
        plugin.processRange (*run, 10 * blockSize, 20 * blockSize + 77, blockSize);
        host ? (void) plugin.dispatch (effSetBypass, 0, 0) : plugin.setParameter (bypassParameter, 0.0f);
        plugin.processRange (*run, 20 * blockSize + 77, run->front().size(), blockSize);
    }

    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < viaHost[ch].size(); ++i)
            ASSERT_NEAR (viaHost[ch][i], viaParameter[ch][i], 1.0e-6f) << "channel " << ch << ", sample " << i;
}

// Toggling the host's bypass over and over, in blocks of odd sizes, over a low tone with
// loud sibilant bursts that a wide split at the lowest threshold turns far down: no step
// from one output sample to the next, at either end of a bypass, is larger than the
// input's own largest step.
TEST (HostInterface, TheHostBypassStepsNoMoreThanTheInputAtEitherEnd)
{
    constexpr double rate = 48000.0;
    constexpr size_t length = 12 * 48000;
    constexpr int thresholdParameter = 4;
    Signal input (2, std::vector<float> (length));
    for (size_t i = 0; i < length; ++i)
    {
        const double t = (double) i / rate;
        const double burst = (i / 2400) % 3 == 0 ? 0.3 : 0.0;
        input[0][i] = (float) (0.3 * std::sin (2.0 * pi * 150.0 * t) + burst * std::sin (2.0 * pi * 7000.0 * t));
        input[1][i] = (float) (0.3 * std::sin (2.0 * pi * 150.0 * t + 0.5) + burst * std::sin (2.0 * pi * 7000.0 * t + 1.0));
    }

    auto host = loadPlugin();
    ASSERT_TRUE (host->isLoaded());
    host->prepare (rate, 1024);
    host->setParameter (splitTypeParameter, 1.0f);
    host->setParameter (thresholdParameter, 0.0f);

    auto output = input;
    std::vector<size_t> starts, ends;
    const int blockSizes[] = { 1024, 333, 700, 64, 1000, 517 };
    bool bypassed = false;
    for (size_t from = 0, b = 0; from < length; ++b)
    {
        // Toggled every few blocks, so a bypass begins and ends at all sorts of places.
        if (b > 8 && b % 5 == 0)
        {
            bypassed = ! bypassed;
            host->dispatch (effSetBypass, 0, bypassed ? 1 : 0);
            (bypassed ? starts : ends).push_back (from);
        }
        const size_t to = std::min (length, from + (size_t) blockSizes[b % std::size (blockSizes)]);
        host->processRange (output, from, to, (int) (to - from));
        from = to;
    }
    ASSERT_GT (starts.size(), 50u);

    for (size_t ch = 0; ch < 2; ++ch)
    {
        const float inputStep = largestStep (input[ch], 0, length);
        for (const auto* switches : { &starts, &ends })
            for (size_t at : *switches)
                ASSERT_LE (largestStep (output[ch], at, at + 512), inputStep + 0.01f)
                    << "channel " << ch << ", the " << (switches == &starts ? "start" : "end") << " of a bypass at sample " << at;
    }
}

// Crossed band edges silence the output. Whatever the own Bypass's crossfade was doing
// when they crossed, the host's bypass fades from that silence into the input delayed by
// the latency, and back into the silence when it ends while the edges are still crossed.
TEST (HostInterface, TheHostBypassFadesIntoAndOutOfTheSilenceOfCrossedEdges)
{
    constexpr double rate = 48000.0;
    constexpr size_t latency = 240, ramp = 256;
    enum class Before { processing, ownBypassOn, ownBypassRampHalfWay, hostBypassEndedWhileCrossed };
    struct Case { const char* name; Before before; float splitType; int blockSize; };
    // Blocks of 100 end the ramp inside the plug-in's inner runs of 128 samples, so the rest
    // of such a run must be the delayed input too.
    const Case cases[] = {
        { "processing", Before::processing, 0.0f, 64 },
        { "own Bypass on", Before::ownBypassOn, 0.5f, 64 },
        { "own Bypass ramp frozen half-way", Before::ownBypassRampHalfWay, 1.0f, 64 },
        { "host bypass ended while crossed", Before::hostBypassEndedWhileCrossed, 0.5f, 64 },
        { "processing, blocks of 100", Before::processing, 0.0f, 100 },
        { "own Bypass on, blocks of 100", Before::ownBypassOn, 0.5f, 100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const int blockSize = c.blockSize;
        auto host = loadPlugin();
        ASSERT_TRUE (host->isLoaded());
        host->prepare (rate, blockSize);
        host->setParameter (splitTypeParameter, c.splitType);

        const auto input = sine (997.0, rate, 64 * blockSize);
        auto output = input;
        size_t played = 0;
        auto play = [&] (size_t blocks) {
            host->processRange (output, played, played + blocks * blockSize, blockSize);
            played += blocks * blockSize;
        };
        auto crossEdges = [&] {
            host->setParameter (detectorLowParameter, 0.9f);
            host->setParameter (detectorHighParameter, 0.2f);
        };

        play (16);
        switch (c.before)
        {
            case Before::processing: break;
            case Before::ownBypassOn: host->setParameter (bypassParameter, 1.0f); play (8); break;
            case Before::ownBypassRampHalfWay: host->setParameter (bypassParameter, 1.0f); play (2); break;
            case Before::hostBypassEndedWhileCrossed:
                host->dispatch (effSetBypass, 0, 1);
                play (8);
                crossEdges();
                play (2);
                host->dispatch (effSetBypass, 0, 0);
                break;
        }
        crossEdges();
        play (8);
        const size_t start = played;
        ASSERT_EQ (host->dispatch (effSetBypass, 0, 1), 1);
        play (8);
        const size_t end = played;
        host->dispatch (effSetBypass, 0, 0);
        play (8);

        for (size_t ch = 0; ch < 2; ++ch)
        {
            SCOPED_TRACE (testing::Message() << "channel " << ch);
            const float inputStep = largestStep (input[ch], 0, input[ch].size());
            EXPECT_LE (largestStep (output[ch], start - 1, start + ramp), inputStep + 0.01f) << "the start of the bypass jumps";
            EXPECT_LE (largestStep (output[ch], end - 1, end + ramp), inputStep + 0.01f) << "the end of the bypass jumps";

            // The first sample of each stretch that strays from what it should be, if any.
            auto expectStretch = [&] (const char* what, size_t from, size_t to, float tolerance, auto expected) {
                for (size_t i = from; i < to; ++i)
                    if (! (std::abs (output[ch][i] - expected (i)) <= tolerance))
                    {
                        ADD_FAILURE() << what << ", sample " << i - from << ": " << output[ch][i] << " where " << expected (i) << " is due";
                        return;
                    }
            };
            auto delayed = [&] (size_t i) { return input[ch][i - latency]; };
            auto silence = [] (size_t) { return 0.0f; };
            auto fadeWeight = [] (size_t i, size_t from) { return (float) (i - from + 1) / (float) ramp; };

            expectStretch ("crossed edges before the bypass", start - ramp, start, 0.0f, silence);
            expectStretch ("the fade into the bypass", start, start + ramp, 1.0e-6f,
                           [&] (size_t i) { return delayed (i) * fadeWeight (i, start); });
            expectStretch ("bypassed", start + ramp, end, 0.0f, delayed);
            expectStretch ("the fade out of the bypass", end, end + ramp, 1.0e-6f,
                           [&] (size_t i) { return delayed (i) * (1.0f - fadeWeight (i, end)); });
            expectStretch ("crossed edges after the bypass", end + ramp, played, 0.0f, silence);
        }
    }
}

// While the host's bypass holds, the own Bypass goes on following its value: the end of
// the host's bypass fades into what a twin without it plays at that moment, and then
// plays the same.
TEST (HostInterface, TheEndOfTheHostBypassFadesIntoWhatTheOwnBypassPlaysThen)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 64, listenerSoloParameter = 7;
    constexpr size_t latency = 240, ramp = 256, hostStart = 16, hostEnd = 32, blocks = 48;
    struct Case { const char* name; float ownBefore, ownAfter; size_t ownSwitch; };
    const Case cases[] = {
        { "own Bypass turned on meanwhile", 0.0f, 1.0f, hostStart + 4 },
        { "own Bypass turned off meanwhile", 1.0f, 0.0f, hostStart + 4 },
        { "own Bypass ramp half-way at the end", 0.0f, 1.0f, hostEnd - 2 },
    };
    const auto input = sine (997.0, rate, blocks * blockSize);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto host = loadPlugin(), twin = loadPlugin();
        ASSERT_TRUE (host->isLoaded() && twin->isLoaded());
        auto output = input, twinOutput = input;
        for (auto* plugin : { host.get(), twin.get() })
        {
            plugin->prepare (rate, blockSize);
            // The solo makes the processed output far from the dry input, so every weight shows.
            plugin->setParameter (listenerSoloParameter, 1.0f);
            plugin->setParameter (bypassParameter, c.ownBefore);
        }
        for (size_t b = 0; b < blocks; ++b)
        {
            if (b == hostStart || b == hostEnd)
                host->dispatch (effSetBypass, 0, b == hostStart ? 1 : 0);
            if (b == c.ownSwitch)
                for (auto* plugin : { host.get(), twin.get() })
                    plugin->setParameter (bypassParameter, c.ownAfter);
            host->processRange (output, b * blockSize, (b + 1) * blockSize, blockSize);
            twin->processRange (twinOutput, b * blockSize, (b + 1) * blockSize, blockSize);
        }

        const size_t end = hostEnd * blockSize;
        for (size_t ch = 0; ch < 2; ++ch)
        {
            for (size_t k = 0; k < ramp; ++k)
            {
                const float dry = input[ch][end + k - latency], w = (float) (k + 1) / (float) ramp;
                ASSERT_NEAR (output[ch][end + k], dry + (twinOutput[ch][end + k] - dry) * w, 1.0e-6f)
                    << "channel " << ch << ", sample " << k << " of the fade";
            }
            for (size_t i = end + ramp; i < output[ch].size(); ++i)
                ASSERT_EQ (output[ch][i], twinOutput[ch][i]) << "channel " << ch << ", sample " << i;
        }
    }
}

// A host that stops and starts again with its bypass on hears exactly the input delayed by
// the latency from the first sample: after a prepare there is nothing to fade from.
TEST (HostInterface, TheHostBypassPlaysTheDelayedInputAtOnceAfterEveryPrepare)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 64;
    constexpr size_t latency = 240;
    constexpr int listenerSoloParameter = 7;
    const auto input = sine (997.0, rate, 16 * blockSize);

    // What was played before the stop: processed audio, or the start of the host's own fade.
    for (const bool stoppedInFade : { false, true })
    {
        SCOPED_TRACE (stoppedInFade ? "stopped in the fade into the bypass" : "stopped while processing");
        auto host = loadPlugin();
        ASSERT_TRUE (host->isLoaded());
        // The solo makes what was played far from the dry input, so any fade shows.
        host->setParameter (listenerSoloParameter, 1.0f);
        host->prepare (rate, blockSize);
        auto before = input;
        host->process (before, blockSize);
        if (stoppedInFade)
        {
            host->dispatch (effSetBypass, 0, 1);
            host->processRange (before, 0, blockSize, blockSize);
        }

        host->prepare (rate, blockSize);
        host->dispatch (effSetBypass, 0, 1);
        auto output = input;
        host->process (output, blockSize);
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < output[ch].size(); ++i)
                ASSERT_EQ (output[ch][i], i >= latency ? input[ch][i - latency] : 0.0f) << "channel " << ch << ", sample " << i;
    }
}

// A host that stops with its bypass on and starts again with it off hears, from the first
// sample, what the plug-in plays: no fade from the dry input, which is not what it played
// last, and with crossed edges exact silence.
TEST (HostInterface, AStartWithoutTheHostBypassAfterAStopWithItPlaysNoFade)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 64, listenerSoloParameter = 7;
    const auto input = sine (997.0, rate, 16 * blockSize);

    for (const bool edgesCrossed : { false, true })
    {
        SCOPED_TRACE (edgesCrossed ? "edges crossed" : "processing");
        auto host = loadPlugin(), twin = loadPlugin();
        ASSERT_TRUE (host->isLoaded() && twin->isLoaded());
        for (auto* plugin : { host.get(), twin.get() })
        {
            // The solo makes what is played far from the dry input, so any fade shows.
            plugin->setParameter (listenerSoloParameter, 1.0f);
            if (edgesCrossed)
            {
                plugin->setParameter (detectorLowParameter, 0.9f);
                plugin->setParameter (detectorHighParameter, 0.2f);
            }
        }

        host->prepare (rate, blockSize);
        host->dispatch (effSetBypass, 0, 1);
        auto before = input;
        host->process (before, blockSize);

        host->prepare (rate, blockSize);
        host->dispatch (effSetBypass, 0, 0);
        twin->prepare (rate, blockSize);
        auto output = input, twinOutput = input;
        host->process (output, blockSize);
        twin->process (twinOutput, blockSize);
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < output[ch].size(); ++i)
                ASSERT_EQ (output[ch][i], edgesCrossed ? 0.0f : twinOutput[ch][i]) << "channel " << ch << ", sample " << i;
    }
}

TEST (HostInterface, EveryPinIsActiveAndTheFirstOfAStereoPairSaysSo)
{
    struct Case { int channels; VstInt32 arrangement; const char* labels[2][2]; };
    const Case cases[] = {
        { 2, kSpeakerArrStereo, { { "Input L", "Input R" }, { "Output L", "Output R" } } },
        { 1, kSpeakerArrMono,   { { "Input", nullptr },     { "Output", nullptr } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.channels << " channels");
        auto host = loadPlugin();
        ASSERT_TRUE (host->isLoaded());
        if (c.channels != 2)
            ASSERT_EQ (host->setSpeakerArrangement (c.channels), 1);

        for (int direction = 0; direction < 2; ++direction)
        {
            const bool input = direction == 0;
            for (int pin = 0; pin < c.channels; ++pin)
            {
                SCOPED_TRACE (testing::Message() << (input ? "input" : "output") << " pin " << pin);
                VstPinProperties properties {};
                ASSERT_EQ (host->getPinProperties (input, pin, properties), 1);
                EXPECT_TRUE (properties.flags & kVstPinIsActive);
                EXPECT_TRUE (properties.flags & kVstPinUseSpeaker);
                EXPECT_EQ ((properties.flags & kVstPinIsStereo) != 0, c.channels == 2 && pin == 0);
                EXPECT_EQ (properties.arrangementType, c.arrangement);
                EXPECT_STREQ (properties.label, c.labels[direction][pin]);
            }

            VstPinProperties beyond {};
            EXPECT_EQ (host->getPinProperties (input, c.channels, beyond), 0) << "a pin past the last";
        }
    }
}

TEST (HostInterface, ALatencyChangeReachesTheHostAsIOChangedWithTheNewDelay)
{
    auto host = loadPlugin();
    ASSERT_TRUE (host->isLoaded());
    host->prepare (44100.0, 512);
    ASSERT_EQ (host->getEffect()->initialDelay, 221);

    // JUCE sends the notice from its message thread, a moment after the change.
    struct Case { double rate; VstInt32 latency; };
    int expectedCalls = host->countHostCalls (audioMasterIOChanged);
    for (const auto& c : { Case { 48000.0, 240 }, Case { 96000.0, 480 }, Case { 22050.0, 221 } })
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz");
        host->prepare (c.rate, 512);
        ++expectedCalls;
        ASSERT_TRUE (host->waitForHostCalls (audioMasterIOChanged, expectedCalls, 10s)) << "no audioMasterIOChanged (13)";

        const auto calls = host->hostCalls();
        const auto last = std::find_if (calls.rbegin(), calls.rend(),
                                        [] (const auto& call) { return call.opcode == audioMasterIOChanged; });
        EXPECT_EQ (last->initialDelay, c.latency) << "the delay a host reads on the notice";
    }
}

TEST (HostInterface, EveryHostCallOfARunIsAVst24Opcode)
{
    auto host = loadPlugin();
    ASSERT_TRUE (host->isLoaded());

    host->prepare (44100.0, 512);
    Signal audio (2, std::vector<float> (8192));
    for (size_t i = 0; i < audio[0].size(); ++i)
        audio[0][i] = audio[1][i] = (float) (0.3 * std::sin (0.4 * (double) i));
    host->process (audio, 512);

    host->prepare (48000.0, 512);
    host->waitForHostCalls (audioMasterIOChanged, 1, 10s);

    for (int i = 0; i < host->getEffect()->numParams; ++i)
        host->setParameter (i, 0.25f);
    host->process (audio, 512);

    // A chunk load sets every parameter, and each setting is reported back to the host.
    auto chunk = host->getChunk();
    ASSERT_GE (chunk.size(), 52u);
    const float value = 0.75f;
    for (size_t i = 0; i < 13; ++i)
        std::memcpy (chunk.data() + 4 * i, &value, 4);
    host->setChunk (chunk);
    host->process (audio, 512);
    host->close();

    const auto calls = host->hostCalls();
    std::set<int> opcodes;
    for (const auto& call : calls)
        opcodes.insert (call.opcode);
    std::string seen;
    for (int opcode : opcodes)
        seen += std::to_string (opcode) + " ";
    SCOPED_TRACE ("opcodes seen: " + seen);

    for (const auto& call : calls)
        EXPECT_TRUE (call.opcode >= 0 && call.opcode <= 49) << "opcode " << call.opcode << " is no VST 2.4 host opcode";
    EXPECT_EQ (opcodes.count (audioMasterIOChanged), 1u);
    EXPECT_EQ (opcodes.count (audioMasterAutomate), 1u) << "the chunk load reported no parameter";
}
