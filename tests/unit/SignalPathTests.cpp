/*
 * Tests of the processor's whole signal path, each driven through ProcessorRig, which prepares a
 * processor and feeds it whole signals in blocks. The tests cover latency and analyser block
 * length across sample rates, exact pass-through, band splitting, and silencing when band edges
 * cross. They also cover block-size independence, non-finite and huge input, the bypass
 * crossfades, the meters, the analyser feed and re-preparing. Most checks compare the output
 * either with the input shifted by the latency or with a second rig fed the same material. The
 * material comes from two seeded generators, so separate runs see identical samples.
 */
#include <gtest/gtest.h>

#include "engine/ButterworthBandPass.h"
#include "tests/unit/DspTestSupport.h"
#include "tests/unit/SignalPathTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace
{
    using Signal = ProcessorRig::Signal;
    namespace P = ParameterIndex;

    // Low tone plus noise, quiet enough to stay below a 0 dB threshold after the detector gain.
    Signal quietMaterial (size_t length, double rate = 44100.0, unsigned seed = 7)
    {
        // A fixed seed makes every call with the same arguments return identical samples, which
        // the tests that compare two rigs depend on.
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> noise (-0.05f, 0.05f);
        Signal s (2, std::vector<float> (length));
        for (size_t i = 0; i < length; ++i)
        {
            // Each channel peaks at 0.1 at most: tone 0.05 plus noise 0.05 on the left, 0.025 plus
            // 0.05 on the right.
            const float tone = 0.05f * (float) std::sin (2.0 * DspTest::pi * 220.0 * (double) i / rate);
            s[0][i] = tone + noise (random);
            // Both channels draw from one generator in turn, so their noise differs even though
            // the tone is shared.
            s[1][i] = 0.5f * tone + noise (random);
        }
        return s;
    }

    // Sibilant-like material: a 10 kHz whistle over a low tone, loud enough to be reduced.
    Signal sibilantMaterial (size_t length, double rate = 44100.0)
    {
        Signal s (2, std::vector<float> (length));
        std::mt19937 random (3);
        std::uniform_real_distribution<float> noise (-0.02f, 0.02f);
        for (size_t i = 0; i < length; ++i)
        {
            const double t = (double) i / rate;
            // The whistle switches level every 4410 samples, whatever the rate: for example, i =
            // 5000 gives 5000 / 4410 = 1, an odd tenth, so 0.02; i = 9000 gives 2, so 0.3.
            const float burst = (i / 4410) % 2 == 0 ? 0.3f : 0.02f;
            const float v = 0.2f * (float) std::sin (2.0 * DspTest::pi * 300.0 * t)
                            + burst * (float) std::sin (2.0 * DspTest::pi * 10000.0 * t) + noise (random);
            s[0][i] = v;
            // The right channel is the left inverted and scaled by 0.8, so the channels differ in
            // both sign and level.
            s[1][i] = -0.8f * v;
        }
        return s;
    }

    // Comparing bits separates 0.0 from -0.0 and matches a NaN against the same NaN, neither of
    // which == does.
    bool bitwiseEqual (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }
}

TEST (SignalPath, LatencyFollowsTheRateWithA44100Floor)
{
    struct Case { double rate; int latency; };
    ProcessorRig rig;
    // A default rig is prepared at 44100 Hz.
    EXPECT_EQ (rig.processor.getLatencySamples(), 221);

    // The values are 5 ms of the rate, rounded up where it falls on a half (220.5 becomes 221 at
    // 44100). Rates below 44100, zero and NaN all give the 44100 value. The repeated 44100 after
    // 192000 checks that the latency shrinks again.
    const Case cases[] = { { 22050.0, 221 }, { 44100.0, 221 }, { 48000.0, 240 }, { 96000.0, 480 },
                           { 176400.0, 882 }, { 192000.0, 960 }, { 44100.0, 221 },
                           { 0.0, 221 }, { std::numeric_limits<double>::quiet_NaN(), 221 } };
    for (const auto& c : cases)
    {
        rig.processor.prepareToPlay (c.rate, 512);
        EXPECT_EQ (rig.processor.getLatencySamples(), c.latency) << c.rate << " Hz";
        // The latency reported to the host and the one computed for the current rate must agree at
        // every rate.
        EXPECT_EQ (rig.processor.getLatencyForCurrentRate(), c.latency) << c.rate << " Hz";
    }
}

TEST (SignalPath, AnalyserBlockLengthFollowsTheHostRateInDoublePrecision)
{
    // 44143.06540625 Hz rounds up to a float whose block length would be 1025.
    struct Case { double rate; int blockLength; };
    // The lengths follow floor(1024 · rate / 44100), clamped between 1024 and 4096. For example,
    // 48000 gives 1114.56, which becomes 1114; 96000 gives 2229; 176400 gives exactly 4096; and
    // 1e7 is held at 4096.
    const Case cases[] = { { 22050.0, 1024 }, { 44100.0, 1024 }, { 44143.06540625, 1024 }, { 48000.0, 1114 },
                           { 96000.0, 2229 }, { 176400.0, 4096 }, { 1.0e7, 4096 } };
    ProcessorRig rig;
    for (const auto& c : cases)
    {
        rig.processor.prepareToPlay (c.rate, 512);
        EXPECT_EQ (rig.processor.getAnalyserFifo().getBlockSize(), c.blockLength) << c.rate << " Hz";
    }
}

// With the threshold at its top normalised value, the quiet material never gets reduced, so the
// output must be the input shifted by the latency, exact to the bit. Blocks of 1 and of 1000
// (above the prepared 512) exercise the block handling.
TEST (SignalPath, ZeroDbThresholdPassesTheInputDelayedBitForBit)
{
    struct Case { double rate; int blockSize; int latency; };
    for (const auto& c : { Case { 44100.0, 512, 221 }, Case { 44100.0, 1, 221 }, Case { 48000.0, 1000, 240 },
                           Case { 96000.0, 64, 480 } })
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, blocks of " << c.blockSize);
        ProcessorRig rig (c.rate, 2, c.blockSize);
        rig.set (P::threshold, 1.0f);

        const auto input = quietMaterial (20000, c.rate);
        auto output = input;
        rig.run (output, { c.blockSize });

        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < output[ch].size(); ++i)
            {
                // The first latency samples come out of the still-empty delay line, so they are
                // zero.
                const float expected = i >= (size_t) c.latency ? input[ch][i - (size_t) c.latency] : 0.0f;
                // The == alternative lets 0.0 and -0.0 count as equal, which a bit comparison
                // alone would reject.
                ASSERT_TRUE (bitwiseEqual (output[ch][i], expected) || output[ch][i] == expected)
                    << "channel " << ch << " sample " << i << ": " << output[ch][i] << " vs " << expected;
            }
    }
}

TEST (SignalPath, SplitTypesAtUnityGainKeepTheMagnitude)
{
    // Split types 1 and 2 add four bands back up: an all-pass, so every sine keeps its level.
    for (float splitValue : { 0.5f, 1.0f })
        for (double frequency : { 300.0, 4714.0, 8000.0, 15000.0 })
        {
            // Each case gets a fresh rig, so no filter state carries over from an earlier
            // frequency.
            ProcessorRig rig;
            rig.set (P::threshold, 1.0f);
            rig.set (P::splitType, splitValue);
            Signal audio (2, DspTest::sine (frequency, 44100.0, 44100, 0.1));
            const auto input = audio;
            rig.run (audio, { 512 });
            // Both amplitudes are measured from sample 22050 on, after the filters have settled
            // and well past the latency. The band sum must then stay within 0.01 dB of the input
            // level.
            const double ratioDb = DspTest::toDb (DspTest::amplitudeAt (audio[0], 22050, 44100, frequency, 44100.0)
                                                  / DspTest::amplitudeAt (input[0], 22050, 44100, frequency, 44100.0));
            EXPECT_NEAR (ratioDb, 0.0, 0.01) << "split value " << splitValue << ", " << frequency << " Hz";
        }
}

TEST (SignalPath, SplitTypeAndLinkChooseWhatIsTurnedDown)
{
    // A loud 10 kHz whistle drives the reduction; the 300 Hz and 19 kHz tones show which bands follow it
    // (19 kHz lies far enough above every high edge that a reduced band barely leaks into it).
    struct Case { const char* what; float splitValue; bool link; bool lowReduced; bool highReduced; };
    const Case cases[] = {
        { "split type 0: everything", 0.0f, false, true, true },
        { "split type 1: the suppressor band only", 0.5f, false, false, false },
        { "split type 2: everything above its low edge", 1.0f, false, false, true },
        { "link: the detector band, up to 14 kHz", 1.0f, true, false, false },
    };

    for (const auto& c : cases)
    {
        ProcessorRig rig;
        // The lowest threshold lets the 0.3 whistle drive reduction, while the link parameter
        // picks which band is detected and reduced.
        rig.set (P::threshold, 0.0f);
        rig.set (P::ratio, 1.0f);
        rig.set (P::splitType, c.splitValue);
        rig.set (P::link, c.link ? 1.0f : 0.0f);

        const size_t length = 44100;
        Signal audio (2, std::vector<float> (length));
        for (size_t i = 0; i < length; ++i)
        {
            const double t = (double) i / 44100.0;
            // Both channels get the same three tones, so only channel 0 needs measuring.
            audio[0][i] = audio[1][i] = (float) (0.05 * std::sin (2.0 * DspTest::pi * 300.0 * t)
                                                 + 0.05 * std::sin (2.0 * DspTest::pi * 19000.0 * t)
                                                 + 0.3 * std::sin (2.0 * DspTest::pi * 10000.0 * t));
        }
        rig.run (audio, { 512 });

        // Each tone's output level is taken relative to its own input amplitude (0.05 or 0.3) over
        // the second half of the signal.
        const double lowDb = DspTest::toDb (DspTest::amplitudeAt (audio[0], 22050, length, 300.0, 44100.0) / 0.05);
        const double highDb = DspTest::toDb (DspTest::amplitudeAt (audio[0], 22050, length, 19000.0, 44100.0) / 0.05);
        const double whistleDb = DspTest::toDb (DspTest::amplitudeAt (audio[0], 22050, length, 10000.0, 44100.0) / 0.3);

        SCOPED_TRACE (c.what);
        // The whistle must fall by more than 10 dB in every case. A tone outside the reduced
        // region must stay within 0.25 dB of its input level.
        EXPECT_LT (whistleDb, -10.0);
        if (c.lowReduced) EXPECT_LT (lowDb, -10.0); else EXPECT_NEAR (lowDb, 0.0, 0.25);
        if (c.highReduced) EXPECT_LT (highDb, -10.0); else EXPECT_NEAR (highDb, 0.0, 0.25);
    }
}

TEST (SignalPath, CrossedBandEdgesSilenceTheOutput)
{
    struct Case { const char* what; float detectorLow, detectorHigh, suppressorLow, suppressorHigh, splitValue, link; bool silenced; };
    // A band counts as crossed when its low edge is at or above its high edge, as the equal-edges
    // row shows. The last two rows check that crossed suppressor edges do not silence the output
    // once split type 2 or link stops using them.
    const Case cases[] = {
        { "defaults", 0.6546537f, 0.9636241f, 0.51508f, 0.878148f, 0.0f, 0.0f, false },
        { "detector crossed", 0.9f, 0.5f, 0.51508f, 0.878148f, 0.0f, 0.0f, true },
        { "detector edges equal", 0.7f, 0.7f, 0.51508f, 0.878148f, 0.0f, 0.0f, true },
        { "suppressor crossed", 0.6546537f, 0.9636241f, 0.9f, 0.5f, 0.0f, 0.0f, true },
        { "suppressor crossed, split type 2 uses 17 kHz", 0.6546537f, 0.9636241f, 0.9f, 0.5f, 1.0f, 0.0f, false },
        { "suppressor crossed, link uses the detector band", 0.6546537f, 0.9636241f, 0.9f, 0.5f, 0.0f, 1.0f, false },
    };
    for (const auto& c : cases)
    {
        ProcessorRig rig;
        rig.set (P::detectorLow, c.detectorLow);
        rig.set (P::detectorHigh, c.detectorHigh);
        rig.set (P::suppressorLow, c.suppressorLow);
        rig.set (P::suppressorHigh, c.suppressorHigh);
        rig.set (P::splitType, c.splitValue);
        // The float c.link is passed on directly as the normalised value, so 1.0 turns link on.
        rig.set (P::link, c.link);

        // The first latency samples are zero in every case because of the delay. A case counts as
        // not silenced only when some later sample of the constant 0.25 input comes through.
        Signal audio (2, std::vector<float> (2000, 0.25f));
        rig.run (audio, { 512 });
        const bool silent = std::all_of (audio[0].begin(), audio[0].end(), [] (float v) { return v == 0.0f; })
                         && std::all_of (audio[1].begin(), audio[1].end(), [] (float v) { return v == 0.0f; });
        EXPECT_EQ (silent, c.silenced) << c.what;
    }
}

// A tone, then crossed edges over a long silent input: whatever ends the silence, the
// output holds nothing of the tone afterwards, neither from the delays nor rung out of
// the filters. The spectrum shows none of it either.
TEST (SignalPath, NothingFromBeforeASilencedStretchIsPlayedAfterIt)
{
    // End picks how the silenced stretch finishes: with valid edges and normal processing, or
    // under host bypass, either before or after the edges become valid again.
    enum class End { edgesValid, hostBypassWhileCrossed, hostBypassAfterEdgesValid };
    struct Case { const char* what; End end; float splitType, solo, bypass; };
    const Case cases[] = {
        { "edges valid again, band split", End::edgesValid, 0.5f, 0.0f, 0.0f },
        { "edges valid again, whole signal", End::edgesValid, 0.0f, 0.0f, 0.0f },
        { "edges valid again, solo", End::edgesValid, 0.5f, 1.0f, 0.0f },
        { "edges valid again, own Bypass on", End::edgesValid, 0.5f, 0.0f, 1.0f },
        { "host bypass while the edges are crossed", End::hostBypassWhileCrossed, 0.5f, 0.0f, 0.0f },
        { "host bypass once the edges are valid", End::hostBypassAfterEdgesValid, 0.5f, 0.0f, 0.0f },
    };
    constexpr double rate = 48000.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProcessorRig rig (rate);
        rig.set (P::splitType, c.splitType);
        rig.set (P::listenerSolo, c.solo);
        rig.set (P::bypass, c.bypass);

        Signal tone (2, std::vector<float> ((size_t) rate));
        for (size_t i = 0; i < tone[0].size(); ++i)
            tone[0][i] = tone[1][i] = 0.5f * (float) std::sin (2.0 * DspTest::pi * 1000.0 * (double) i / rate);
        // A second of 0.5 tone fills the delays, the filters and the analyser with audio that must
        // never show up again.
        rig.run (tone, { 512 });
        auto& fifo = rig.processor.getAnalyserFifo();
        std::vector<float> block (AnalyserFifo::maxBlockLength);
        // Draining the analyser here means that only blocks pushed from now on are counted at the
        // end.
        while (fifo.popBlock (block.data(), (int) block.size()) > 0) {}

        const float detectorLow = rig.processor.getParameterValue (P::detectorLow);
        // A normalised low edge of 1 sits above the detector's high edge, which crosses the band
        // and silences the output.
        rig.set (P::detectorLow, 1.0f);
        Signal silence (2, std::vector<float> (2 * (size_t) rate, 0.0f));
        rig.run (silence, { 512 });

        if (c.end != End::hostBypassWhileCrossed)
            rig.set (P::detectorLow, detectorLow);
        Signal after (2, std::vector<float> (8192, 0.0f));
        // The first stretch is host-bypassed in the two bypass cases. In hostBypassWhileCrossed
        // the edges are still crossed throughout that stretch.
        rig.run (after, { 512 }, c.end != End::edgesValid);
        if (c.end == End::hostBypassWhileCrossed)
            rig.set (P::detectorLow, detectorLow);
        Signal afterThat (2, std::vector<float> (8192, 0.0f));
        rig.run (afterThat, { 512 });

        for (const auto* played : { &after, &afterThat })
            for (const auto& channel : *played)
            {
                // The sample with the largest magnitude must be exactly zero, so no trace of the
                // tone may remain, however small.
                const auto loudest = std::max_element (channel.begin(), channel.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
                EXPECT_EQ (*loudest, 0.0f) << "sample " << (loudest - channel.begin()) << (played == &after ? " of the first" : " of the second")
                                           << " stretch after the silence";
            }

        int shown = 0;
        // Any nonzero sample pushed to the analyser after the silence would be tone audio, because
        // every input since then has been zero.
        for (int n; (n = fifo.popBlock (block.data(), (int) block.size())) > 0;)
            shown += (int) std::count_if (block.begin(), block.begin() + n, [] (float v) { return v != 0.0f; });
        EXPECT_EQ (shown, 0) << "samples of the tone shown after the silence";
    }
}

// Time runs on in the delays while the edges are crossed: the input of the silenced
// blocks comes out, a latency later, as soon as something is played again.
TEST (SignalPath, TheDelaysTakeTheInputWhileTheOutputIsSilenced)
{
    // crossedAt is not a multiple of the 300-sample chunks, so the crossing takes effect at the
    // chunk starting at 3900. validAt is exactly chunk 20, so the restore lines up with a chunk
    // start.
    constexpr size_t latency = 221, crossedAt = 4096, validAt = 6000;
    const auto input = sibilantMaterial (9000);

    for (bool byHost : { false, true })
    {
        SCOPED_TRACE (byHost ? "host bypass after the silence" : "own Bypass on");
        ProcessorRig rig;
        rig.set (P::bypass, 1.0f);  // the delayed dry path alone, with no filters in the way
        auto audio = input;
        const float detectorLow = rig.processor.getParameterValue (P::detectorLow);
        Signal part (2);
        for (size_t from = 0; from < audio[0].size(); from += 300)
        {
            const size_t to = std::min (from + 300, audio[0].size());
            // Edges cross at the chunk holding sample 4096 (4096 - 4096 % 300 = 3900) and stay
            // crossed until validAt.
            if (from == crossedAt - crossedAt % 300) rig.set (P::detectorLow, 1.0f);
            if (from == validAt) rig.set (P::detectorLow, detectorLow);
            for (size_t ch = 0; ch < 2; ++ch)
                part[ch].assign (audio[ch].begin() + (long) from, audio[ch].begin() + (long) to);
            // In the host case, every chunk from validAt on goes through processBlockBypassed
            // instead of processBlock.
            rig.run (part, { 300 }, byHost && from >= validAt);
            for (size_t ch = 0; ch < 2; ++ch)
                std::copy (part[ch].begin(), part[ch].end(), audio[ch].begin() + (long) from);
        }

        // From validAt on, each output sample is the input from 221 samples earlier. Samples 5779
        // to 5999 were fed while the output was silenced, so the delay line must have kept taking
        // input through the silence.
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = validAt; i < audio[ch].size(); ++i)
                ASSERT_EQ (audio[ch][i], input[ch][i - latency]) << "channel " << ch << ", sample " << i;
    }
}

TEST (SignalPath, BlockSizesDoNotChangeTheOutput)
{
    const auto input = sibilantMaterial (30000);
    // The reference output comes from blocks of 64. Every other block pattern must reproduce it
    // exactly.
    ProcessorRig reference;
    auto expected = input;
    reference.run (expected, { 64 });

    // 0, 1, odd sizes and blocks larger than the prepared 512.
    for (const auto& sizes : std::vector<std::vector<int>> { { 1 }, { 0, 7, 0, 1 }, { 4096, 513 }, { 30000 } })
    {
        ProcessorRig rig;
        auto actual = input;
        // The sizes cycle: { 0, 7, 0, 1 } keeps passing empty blocks between short ones, and {
        // 30000 } passes the whole signal as one block, far above the prepared size.
        rig.run (actual, sizes);
        // Vector equality is exact, so any dependence on block boundaries, even in the last bit,
        // fails here.
        EXPECT_EQ (actual, expected) << "first block size " << sizes[0];
    }
}

TEST (SignalPath, NonFiniteInputSamplesCountAsSilence)
{
    auto input = sibilantMaterial (20000);
    auto cleaned = input;
    struct Poison { size_t channel, index; float value; };
    const Poison poisons[] = { { 0, 1000, std::numeric_limits<float>::quiet_NaN() },
                               { 1, 1500, std::numeric_limits<float>::infinity() },
                               { 0, 3000, -std::numeric_limits<float>::infinity() },
                               { 1, 3000, std::numeric_limits<float>::quiet_NaN() } };
    for (const auto& p : poisons)
    {
        // The clean copy has 0.0 exactly where the poisoned copy has NaN or an infinity, so both
        // rigs should behave identically.
        input[p.channel][p.index] = p.value;
        cleaned[p.channel][p.index] = 0.0f;
    }

    // Split values 0 and 0.5 run the whole-signal path and the band-split path.
    for (float split : { 0.0f, 0.5f })
    {
        ProcessorRig poisoned, clean;
        poisoned.set (P::splitType, split);
        clean.set (P::splitType, split);
        auto a = input, b = cleaned;
        poisoned.run (a, { 512 });
        clean.run (b, { 512 });
        // Identical output shows that each non-finite sample acts as a zero everywhere, including
        // the filter and detector states that shape later samples.
        EXPECT_EQ (a, b);
        EXPECT_TRUE (std::all_of (a[0].begin(), a[0].end(), [] (float v) { return std::isfinite (v); }));
        // The meters must also stay finite, so a NaN may not reach the input peak or the gain
        // either.
        const auto meters = poisoned.processor.takeMeterReadings();
        EXPECT_TRUE (std::isfinite (meters.inputPeak) && std::isfinite (meters.gain));
    }
}

TEST (SignalPath, HugeFiniteSamplesDoNotLeaveTheFiltersNaN)
{
    // Near the float limit the split filters' states overflow; inf - inf would then stay in them for good.
    constexpr float largest = std::numeric_limits<float>::max();
    for (float split : { 0.0f, 0.5f, 1.0f })
    {
        ProcessorRig rig;
        rig.set (P::splitType, split);
        auto audio = sibilantMaterial (20000);
        // Sixty-four samples alternate between plus and minus the float maximum, the loudest
        // signal at the highest frequency, with channel 1 the negation of channel 0.
        for (size_t i = 1000; i < 1064; ++i)
        {
            audio[0][i] = (i & 1) != 0 ? largest : -largest;
            audio[1][i] = -audio[0][i];
        }
        // A single near-maximum sample well after the burst checks that the filters still respond
        // normally once it has passed.
        audio[0][3000] = 3.0e38f;
        rig.run (audio, { 512 });

        // Every output sample in every split mode must be finite: a NaN left in a filter state
        // would carry on to the end of the signal.
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < audio[ch].size(); ++i)
                ASSERT_TRUE (std::isfinite (audio[ch][i])) << "split value " << split << ", channel " << ch << " at " << i;
        const auto meters = rig.processor.takeMeterReadings();
        EXPECT_TRUE (std::isfinite (meters.inputPeak) && std::isfinite (meters.gain));
    }
}

TEST (SignalPath, MonoBufferMatchesStereoWithEqualChannels)
{
    const auto material = sibilantMaterial (20000);
    // The stereo signal carries the left material on both channels, so a correct mono path must
    // produce the same channel 0.
    Signal stereo { material[0], material[0] };
    Signal mono { material[0] };

    // The mono rig is prepared with one input and one output channel.
    ProcessorRig stereoRig, monoRig (44100.0, 1);
    stereoRig.run (stereo, { 512 });
    monoRig.run (mono, { 512 });
    // The comparison is exact, so mono processing may not differ even in rounding from stereo with
    // equal channels.
    EXPECT_EQ (mono[0], stereo[0]);
}

TEST (SignalPath, SoloPlaysTheScaledDetectorWithoutTheLookahead)
{
    ProcessorRig rig;
    rig.set (P::listenerSolo, 1.0f);
    const auto input = sibilantMaterial (5000);
    auto output = input;
    rig.run (output, { 256 });

    // The solo output is scaled by the gain that the sensitivity default maps to.
    const float gain = ParameterMapping::sensitivityGain (kParameterSpecs[P::sensitivity].normalisedDefault());
    for (size_t ch = 0; ch < 2; ++ch)
    {
        // A fresh reference filter for each channel is designed from the default detector edges
        // and run on the input without any delay.
        ButterworthBandPass detector;
        initBandPass (detector);
        designBandPass (detector, ParameterMapping::bandEdgeHz (kParameterSpecs[P::detectorLow].normalisedDefault()),
                        ParameterMapping::bandEdgeHz (kParameterSpecs[P::detectorHigh].normalisedDefault()));
        for (size_t i = 0; i < input[ch].size(); ++i)
            ASSERT_EQ (output[ch][i], gain * (float) processBandPass (detector, input[ch][i])) << "channel " << ch << " at " << i;
    }
}

TEST (SignalPath, BypassCrossfadesAlongAStraightLineAndBackWithHundredSampleBlocks)
{
    // Solo makes the processed signal differ from the dry one, so the mix shows.
    const auto input = sibilantMaterial (1000);
    // runWith calls perBlock once with -1 before any audio, then with each block index before
    // processing ten 100-sample blocks. This lets a caller change settings at chosen block
    // boundaries.
    auto runWith = [&] (std::function<void (ProcessorRig&, int)> perBlock) {
        ProcessorRig rig;
        rig.set (P::listenerSolo, 1.0f);
        perBlock (rig, -1);
        auto audio = input;
        Signal out (2);
        for (int b = 0; b < 10; ++b)
        {
            perBlock (rig, b);
            Signal s { { audio[0].begin() + b * 100, audio[0].begin() + (b + 1) * 100 },
                       { audio[1].begin() + b * 100, audio[1].begin() + (b + 1) * 100 } };
            rig.run (s, { 100 });
            for (size_t ch = 0; ch < 2; ++ch)
                out[ch].insert (out[ch].end(), s[ch].begin(), s[ch].end());
            // While its own Bypass is on, the gain meter reads exactly 1.
            if (b == 1 && ParameterMapping::isOn (rig.processor.getParameterValue (P::bypass)))
            {
                EXPECT_EQ (rig.processor.takeMeterReadings().gain, 1.0f) << "gain meter while bypassed";
            }
        }
        return out;
    };

    const auto wet = runWith ([] (ProcessorRig&, int) {});
    // Setting bypass and then preparing again makes the rig start fully bypassed. The dry check
    // below shows there is no ramp from the wet path.
    const auto dry = runWith ([] (ProcessorRig& rig, int b) { if (b < 0) { rig.set (P::bypass, 1.0f); rig.processor.prepareToPlay (44100.0, 100); } });
    // Bypass turns on at sample 100 and off again at sample 200, before the first 256-sample ramp
    // has finished.
    const auto mixed = runWith ([] (ProcessorRig& rig, int b) {
        if (b == 1) rig.set (P::bypass, 1.0f);
        if (b == 2) rig.set (P::bypass, 0.0f);
    });

    // Dry alone is the input delayed by the latency.
    for (size_t i = 0; i < 1000; ++i)
        ASSERT_EQ (dry[0][i], i >= 221 ? input[0][i - 221] : 0.0f);

    // This models the crossfade. The weight starts at 1 (fully wet), and each change starts a
    // 256-sample straight-line ramp from wherever the weight is, toward the new target, in steps
    // of the distance divided by 256 (0.00390625 = 1/256).
    float mix = 1.0f, step = 0.0f;
    int countdown = 0;
    for (size_t i = 0; i < 1000; ++i)
    {
        // At sample 100 the step is -1/256. It is applied before use, so sample 100 already has
        // weight 255/256.
        if (i == 100) { countdown = 256; step = (0.0f - mix) * 0.00390625f; }
        if (i == 200)
        {
            // After 100 steps the weight is 1 - 100/256 = 156/256. The ramp back then covers the
            // remaining 100/256 in 256 steps, so it runs to sample 455.
            EXPECT_FLOAT_EQ (mix, 156.0f / 256.0f);
            countdown = 256;
            step = (1.0f - mix) * 0.00390625f;
        }
        const float target = (i >= 100 && i < 200) ? 0.0f : 1.0f;
        float w = target;
        // Outside a ramp the weight is the target: 0 while bypass is on, 1 otherwise.
        if (countdown > 0) { --countdown; mix += step; w = mix; }

        for (size_t ch = 0; ch < 2; ++ch)
            ASSERT_NEAR (mixed[ch][i], wet[ch][i] * w + dry[ch][i] * (1.0f - w), 1.0e-6f) << "sample " << i;
    }
    // By the last sample the ramp back has ended, so the output must be the wet path exactly.
    EXPECT_EQ (mixed[0][999], wet[0][999]);
}

TEST (SignalPath, HostBypassPlaysTheDelayedDryPath)
{
    for (int channels : { 1, 2 })
    {
        ProcessorRig rig (48000.0, channels);
        // Each sample holds its index plus half the channel number, so any misplaced or swapped
        // sample shows.
        Signal audio ((size_t) channels, std::vector<float> (3000));
        for (int ch = 0; ch < channels; ++ch)
            for (size_t i = 0; i < 3000; ++i)
                audio[(size_t) ch][i] = (float) i + 0.5f * (float) ch;
        const auto input = audio;
        // Host bypass with 333-sample blocks, which do not divide 3000, at 48000 Hz, where the
        // latency is 240.
        rig.run (audio, { 333 }, true);
        for (int ch = 0; ch < channels; ++ch)
            for (size_t i = 0; i < 3000; ++i)
                ASSERT_EQ (audio[(size_t) ch][i], i >= 240 ? input[(size_t) ch][i - 240] : 0.0f) << channels << " channels";
        // Under host bypass the gain meter reads 0, unlike the 1 shown while the processor's own
        // Bypass is on.
        EXPECT_TRUE (rig.processor.takeMeterReadings().gain == 0.0f);
    }
}

TEST (SignalPath, MetersRiseInBlocksAndKeepTheirTakenFlags)
{
    ProcessorRig rig;
    auto& p = rig.processor;
    juce::MidiBuffer midi;

    // Each take sets the flag, so a second take with no processed block in between reports stale.
    auto first = p.takeMeterReadings();
    EXPECT_FALSE (first.stale);  // flags start false
    EXPECT_TRUE (p.takeMeterReadings().stale);

    juce::AudioBuffer<float> empty (2, 0);
    p.processBlock (empty, midi);
    // Even a zero-length block clears the stale flag.
    EXPECT_FALSE (p.takeMeterReadings().stale) << "an empty block still counts as processed";

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    // The input peak is the largest magnitude on any channel, here the -0.7 on channel 1.
    buffer.setSample (1, 100, -0.7f);
    buffer.setSample (0, 200, 0.4f);
    p.processBlock (buffer, midi);
    auto readings = p.takeMeterReadings();
    EXPECT_FALSE (readings.stale);
    EXPECT_FLOAT_EQ (readings.inputPeak, 0.7f);
    EXPECT_GT (readings.gain, 0.0f);
    EXPECT_LE (readings.gain, 1.0f);

    // A silenced block leaves meters and flags as they were.
    rig.set (P::detectorLow, 1.0f);
    buffer.setSample (0, 10, 0.9f);
    p.processBlock (buffer, midi);
    readings = p.takeMeterReadings();
    EXPECT_TRUE (readings.stale);
    // The earlier take returned the values and left zeros behind. The silenced block's 0.9 is not
    // counted, so both meters read 0.
    EXPECT_EQ (readings.inputPeak, 0.0f);
    EXPECT_EQ (readings.gain, 0.0f);
}

TEST (SignalPath, AnalyserFeedIsTheScaledInputSumDelayedByTheLatency)
{
    ProcessorRig rig;
    // With 1025 samples at 44100 the feed completes exactly one 1024-sample block and has started
    // the next.
    Signal audio { std::vector<float> (1025, 0.25f), std::vector<float> (1025, 0.5f) };
    rig.run (audio, { 512 });

    auto& fifo = rig.processor.getAnalyserFifo();
    ASSERT_EQ (fifo.getNumReady(), 1);
    std::vector<float> block (AnalyserFifo::maxBlockLength);
    ASSERT_EQ (fifo.popBlock (block.data(), (int) block.size()), 1024);
    // The feed is the sum of the two channels, not their mean, scaled by the default sensitivity
    // gain: (0.25 + 0.5) times that gain.
    const float expected = (0.25f + 0.5f) * ParameterMapping::sensitivityGain (kParameterSpecs[P::sensitivity].normalisedDefault());
    for (size_t i = 0; i < 1024; ++i)
        ASSERT_EQ (block[i], i < 221 ? 0.0f : expected) << i;
}

// The display shows no audio from before the host's bypass once it ends: the block the
// feed was filling when the bypass began is not handed on afterwards, whether the tone
// ended mid-block or with a block just filled.
TEST (SignalPath, AnalyserShowsNoAudioFromBeforeTheHostBypass)
{
    // 1500 samples end the tone partway through the second 1024-sample block; 2048 ends it with
    // that block just full.
    for (size_t toneLength : { (size_t) 1500, (size_t) 2048 })
    {
        SCOPED_TRACE (testing::Message() << toneLength << " samples of tone");
        ProcessorRig rig;
        Signal audio (2, std::vector<float> (toneLength, 0.5f));
        rig.run (audio, { 512 });
        auto& fifo = rig.processor.getAnalyserFifo();
        std::vector<float> block (AnalyserFifo::maxBlockLength);
        // Draining the analyser leaves only blocks pushed during or after the bypass to be
        // inspected.
        while (fifo.popBlock (block.data(), (int) block.size()) > 0) {}

        Signal silence (2, std::vector<float> (4096, 0.0f));
        // 4096 samples of silence under host bypass, followed by 4096 more processed normally.
        rig.run (silence, { 512 }, true);
        silence = Signal (2, std::vector<float> (4096, 0.0f));
        rig.run (silence, { 512 });

        // At least one block must have been pushed after the bypass; otherwise the zero count
        // below would prove nothing.
        ASSERT_GT (fifo.getNumReady(), 0);
        int oldSamples = 0;
        for (int n; (n = fifo.popBlock (block.data(), (int) block.size())) > 0;)
            oldSamples += (int) std::count_if (block.begin(), block.begin() + n, [] (float v) { return v != 0.0f; });
        EXPECT_EQ (oldSamples, 0) << "samples of the tone shown after the bypass";
    }
}

TEST (SignalPath, WideningTheDetectorBandKeepsTheSoloOutputNearTheInputLevel)
{
    // A 10 Hz band's filter state runs some 60 dB above its input; a wider band
    // must not play it out at its own, much larger, gain.
    auto edge = [] (double hz) { return (float) std::sqrt ((hz - 1000.0) / 14000.0); };
    const float narrowLow = edge (6000.0), narrowHigh = edge (6010.0);
    const float wideLow = edge (2000.0), wideHigh = edge (12000.0);
    constexpr double rate = 48000.0;

    struct Case { const char* what; int blockSize; double rampMs; bool crossedFirst; };
    const Case cases[] = {
        { "step in one block", 512, 0.0, false },
        { "50 ms ramp, 512-sample blocks", 512, 50.0, false },
        { "50 ms ramp, 64-sample blocks", 64, 50.0, false },
        { "crossed edges for 100 ms, then wide", 64, 0.0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProcessorRig rig (rate, 2, c.blockSize);
        rig.set (P::listenerSolo, 1.0f);
        rig.set (P::sensitivity, 0.0f);  // detector gain 1
        rig.set (P::detectorLow, narrowLow);
        rig.set (P::detectorHigh, narrowHigh);

        // Noise at -20 dBFS RMS.
        const size_t length = (size_t) (rate * 0.9);
        std::mt19937 random (11);
        // A uniform distribution over ±a has an RMS of a / √3, so a = 0.1√3 gives an RMS of 0.1,
        // which is -20 dBFS.
        std::uniform_real_distribution<float> noise (-0.1f * std::sqrt (3.0f), 0.1f * std::sqrt (3.0f));
        Signal audio (2, std::vector<float> (length));
        float inputPeak = 0.0f;
        for (auto& channel : audio)
            for (auto& v : channel)
                inputPeak = std::max (inputPeak, std::abs (v = noise (random)));

        // The band changes 0.3 s in, at sample 14400, once the narrow filter's state has built up.
        const size_t changeAt = (size_t) (rate * 0.3);
        const size_t crossedFor = c.crossedFirst ? (size_t) (rate * 0.1) : 0;
        // A 50 ms ramp at 48000 Hz lasts 2400 samples. Zero means an immediate step.
        const size_t rampLength = (size_t) (rate * c.rampMs / 1000.0);
        float outputPeak = 0.0f;

        for (size_t start = 0; start < length; start += (size_t) c.blockSize)
        {
            if (start >= changeAt)
            {
                const size_t since = start - changeAt;
                // In the crossed case the edges are swapped for 4800 samples (100 ms), which
                // silences the output, and then jump straight to the wide band.
                if (since < crossedFor)
                {
                    rig.set (P::detectorLow, narrowHigh);
                    rig.set (P::detectorHigh, narrowLow);
                }
                else
                {
                    // Adding one block makes the first changed block already move. For example,
                    // with 512-sample blocks and since = 0, t = 512 / 2400 ≈ 0.21, reaching 1 once
                    // since + 512 ≥ 2400.
                    const float t = rampLength == 0 ? 1.0f
                                                    : std::min (1.0f, (float) (since - crossedFor + (size_t) c.blockSize) / (float) rampLength);
                    rig.set (P::detectorLow, narrowLow + t * (wideLow - narrowLow));
                    rig.set (P::detectorHigh, narrowHigh + t * (wideHigh - narrowHigh));
                }
            }

            const size_t n = std::min ((size_t) c.blockSize, length - start);
            Signal block { { audio[0].begin() + (long) start, audio[0].begin() + (long) (start + n) },
                           { audio[1].begin() + (long) start, audio[1].begin() + (long) (start + n) } };
            rig.run (block, { c.blockSize });
            // Only output after the change counts, since that is where a stored narrow-band state
            // could be played out at the wider band's gain.
            if (start >= changeAt)
                for (const auto& channel : block)
                    for (float v : channel)
                        outputPeak = std::max (outputPeak, std::abs (v));
        }

        // The output peak must stay under +10 dB relative to the input peak, yet above -20 dB, so
        // the wide band really does pass the noise.
        EXPECT_LT (DspTest::toDb (outputPeak / inputPeak), 10.0) << "peak " << outputPeak << " against " << inputPeak;
        EXPECT_GT (DspTest::toDb (outputPeak / inputPeak), -20.0) << "the wide band must pass the noise";
    }

    // Settings that never change: the filter as designed once, bit for bit, whatever the block size.
    for (int blockSize : { 64, 512 })
    {
        ProcessorRig rig (rate, 1, blockSize);
        rig.set (P::listenerSolo, 1.0f);
        rig.set (P::sensitivity, 0.0f);
        rig.set (P::detectorLow, narrowLow);
        rig.set (P::detectorHigh, narrowHigh);
        auto audio = sibilantMaterial (9600, rate);
        // Keeping only channel 0 matches the single-channel rig.
        audio.resize (1);
        const auto input = audio;
        rig.run (audio, { blockSize });

        ButterworthBandPass detector;
        initBandPass (detector);
        // The reference filter is set to the rig's 48000 Hz before design, so that both use the
        // same coefficients.
        detector.sampleRate = rate;
        designBandPass (detector, ParameterMapping::bandEdgeHz (narrowLow), ParameterMapping::bandEdgeHz (narrowHigh));
        // Samples must match bit for bit, so while the edges stay fixed the filter is never
        // redesigned or reset partway through.
        for (size_t i = 0; i < input[0].size(); ++i)
            ASSERT_TRUE (bitwiseEqual (audio[0][i], (float) processBandPass (detector, input[0][i])))
                << "blocks of " << blockSize << ", sample " << i;
    }
}

TEST (SignalPath, PrepareAgainLeavesNothingOfEarlierAudio)
{
    struct Case { float splitValue; double firstRate, secondRate; };
    const Case cases[] = { { 0.0f, 44100.0, 44100.0 }, { 0.5f, 44100.0, 44100.0 }, { 1.0f, 44100.0, 44100.0 },
                           { 0.5f, 96000.0, 48000.0 }, { 1.0f, 48000.0, 96000.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "split value " << c.splitValue << ", " << c.firstRate << " Hz then " << c.secondRate);
        // The used rig starts at the first rate. The fresh rig is prepared directly at the second
        // rate and never hears the earlier audio.
        ProcessorRig used (c.firstRate), fresh (c.secondRate);
        for (auto* rig : { &used, &fresh })
            rig->set (P::splitType, c.splitValue);

        auto loud = sibilantMaterial (20000, c.firstRate);
        // Tripling the material fills every delay and filter state with large values that would be
        // easy to spot.
        for (auto& channel : loud)
            for (auto& v : channel)
                v *= 3.0f;
        used.run (loud, { 512 });
        // Re-preparing the used rig, possibly at a different rate, must return it to the fresh
        // rig's state.
        used.processor.prepareToPlay (c.secondRate, 512);

        // Silence first: anything old that comes out shows at once.
        auto signal = sibilantMaterial (12000, c.secondRate);
        for (auto& channel : signal)
            std::fill (channel.begin(), channel.begin() + 2000, 0.0f);
        // The rigs get identical input: 2000 zeros, then new sibilant material.
        auto expected = signal, actual = signal;
        fresh.run (expected, { 512 });
        used.run (actual, { 512 });
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < actual[ch].size(); ++i)
                ASSERT_TRUE (bitwiseEqual (actual[ch][i], expected[ch][i]))
                    << "channel " << ch << " sample " << i << ": " << actual[ch][i] << " vs " << expected[ch][i];
    }
}

TEST (SignalPath, HostBypassTurnsNonFiniteInputIntoZeros)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    for (int channels : { 1, 2 })
    {
        ProcessorRig rig (44100.0, channels);
        Signal audio ((size_t) channels, std::vector<float> (2000, 0.5f));
        const size_t poisoned[] = { 0, 300, 301, 1200, 1778 };
        // -nan has its sign bit set, so it checks that negative NaNs are caught as well.
        const float values[] = { nan, inf, -inf, -nan, inf };
        for (size_t p = 0; p < std::size (poisoned); ++p)
            for (size_t ch = 0; ch < audio.size(); ++ch)
                audio[ch][poisoned[p]] = values[(p + ch) % std::size (values)];
        const auto input = audio;
        // Host bypass at 44100 Hz in 300-sample blocks: the output should be the input delayed by
        // 221.
        rig.run (audio, { 300 }, true);

        for (size_t ch = 0; ch < audio.size(); ++ch)
            for (size_t i = 0; i < audio[ch].size(); ++i)
            {
                const float in = i >= 221 ? input[ch][i - 221] : 0.0f;
                // A non-finite sample must come out as +0.0, matched by bits, after the latency.
                const float expected = std::isfinite (in) ? in : 0.0f;
                ASSERT_TRUE (bitwiseEqual (audio[ch][i], expected))
                    << channels << " channels, channel " << ch << " sample " << i << ": " << audio[ch][i];
            }
    }
}

TEST (SignalPath, BypassRampsRunTheirFullLengthSampleBySample)
{
    // Solo makes the processed signal differ from the dry one, so every weight shows.
    const auto input = sibilantMaterial (1200);
    auto runWith = [&] (std::function<void (ProcessorRig&, int)> perBlock) {
        // Unlike the earlier crossfade test, this rig is prepared with a block size of 100, the
        // size it is fed.
        ProcessorRig rig (44100.0, 2, 100);
        rig.set (P::listenerSolo, 1.0f);
        perBlock (rig, -1);
        Signal out (2);
        for (int b = 0; b < 12; ++b)
        {
            perBlock (rig, b);
            Signal s { { input[0].begin() + b * 100, input[0].begin() + (b + 1) * 100 },
                       { input[1].begin() + b * 100, input[1].begin() + (b + 1) * 100 } };
            rig.run (s, { 100 });
            for (size_t ch = 0; ch < 2; ++ch)
                out[ch].insert (out[ch].end(), s[ch].begin(), s[ch].end());
        }
        return out;
    };

    const auto wet = runWith ([] (ProcessorRig&, int) {});
    const auto dry = runWith ([] (ProcessorRig& rig, int b) { if (b < 0) { rig.set (P::bypass, 1.0f); rig.processor.prepareToPlay (44100.0, 100); } });
    // Off at sample 100, a ramp that ends at 356; on again at 500, a ramp that ends at 756.
    const auto mixed = runWith ([] (ProcessorRig& rig, int b) {
        // Bypass turns on at sample 100 and off at sample 500. By then the first ramp has long
        // finished, so the second one starts from a weight of exactly 0.
        if (b == 1) rig.set (P::bypass, 1.0f);
        if (b == 5) rig.set (P::bypass, 0.0f);
    });

    // Steps of 1/256 add up exactly in float, so every weight is a whole number of 256ths.
    for (size_t i = 0; i < 1200; ++i)
    {
        float w = 1.0f;
        // The first ramped sample has already taken one step: sample 100 has weight 255/256 and
        // sample 355 reaches 0. Sample 500 has 1/256 and sample 755 reaches 1.
        if (i >= 100 && i < 356) w = 1.0f - (float) (i - 100 + 1) / 256.0f;
        else if (i >= 356 && i < 500) w = 0.0f;
        else if (i >= 500 && i < 756) w = (float) (i - 500 + 1) / 256.0f;

        for (size_t ch = 0; ch < 2; ++ch)
            ASSERT_TRUE (bitwiseEqual (mixed[ch][i], wet[ch][i] * w + dry[ch][i] * (1.0f - w)))
                << "channel " << ch << " sample " << i << ", weight " << w << ": " << mixed[ch][i];
    }
}
