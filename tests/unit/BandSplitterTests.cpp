/*
 * Checks the four-band crossover. designBandSplit sets each channel's filter-stage coefficients
 * from a low edge, a high edge and the sample rate. splitFrame turns one sample into four band
 * samples held in a Vec4, and the packed runners process blocks for both channels at once.
 * Coefficients are compared with a double-precision bilinear design and band levels are measured
 * with sines. The packed paths must match splitFrame bit for bit across several block lengths and
 * a redesign between blocks.
 */
#include <gtest/gtest.h>

#include "engine/BandSplitter.h"
#include "tests/unit/DspTestSupport.h"

#include <cmath>
#include <utility>

namespace
{
    // Returns a splitter designed at low and high, at 44100 Hz unless another rate is given.
    BandSplitter designedSplitter (float low, float high, float sampleRate = 44100.0f)
    {
        BandSplitter s;
        designBandSplit (s, low, high, sampleRate);
        return s;
    }

    // Exact double-precision second-order sections of the bilinear transform, Q = 1/√2.
    struct Coefficients { double b0, b1, b2, a1, a2; };

    // Prewarps with k = tan(π f / fs) and scales by n so that a0 is 1. 'L' and 'H' give
    // Butterworth low- and high-pass sections, and any other kind gives the all-pass whose
    // numerator a2, a1, 1 mirrors the denominator. At f = fs / 4, k = 1 and n = 1 / (2 + √2).
    Coefficients exactSection (char kind, double f, double fs)
    {
        const double q = 1.0 / std::sqrt (2.0);
        const double k = std::tan (DspTest::pi * f / fs);
        const double n = 1.0 / (1.0 + k / q + k * k);
        const double a1 = 2.0 * (k * k - 1.0) * n, a2 = (1.0 - k / q + k * k) * n;
        switch (kind)
        {
            case 'L': return { k * k * n, 2.0 * k * k * n, k * k * n, a1, a2 };
            case 'H': return { n, -2.0 * n, n, a1, a2 };
            default:  return { a2, a1, 1.0, a1, a2 };
        }
    }
}

TEST (BandSplitter, CoefficientsAtTheDefaultSuppressorBand)
{
    const auto s = designedSplitter (4714.0f, 11796.0f);
    // Lane 0 of lowSplitA is the low-pass and lane 1 the high-pass, both at the 4714 Hz edge, so
    // they share a1 and a2.
    const auto& c = s.channels[0];

    struct Case { const char* name; float actual, expected; };
    const Case cases[] = {
        { "low-pass b0",  c.lowSplitA.b0.lane (0), 0.0754136f },
        { "low-pass b1",  c.lowSplitA.b1.lane (0), 0.1508273f },
        { "low-pass a1",  c.lowSplitA.a1.lane (0), -1.0872277f },
        { "low-pass a2",  c.lowSplitA.a2.lane (0), 0.3888822f },
        { "high-pass b0", c.lowSplitA.b0.lane (1), 0.6190275f },
        { "high-pass b1", c.lowSplitA.b1.lane (1), -1.2380549f },
        { "all-pass b0",  c.phaseAllPass.b0.lane (0), 0.1745051f },
        { "all-pass b1",  c.phaseAllPass.b1.lane (0), 0.1287588f },
    };
    for (const auto& k : cases)
        EXPECT_NEAR (k.actual, k.expected, 1.0e-6f) << k.name;
}

TEST (BandSplitter, EveryStageMatchesTheExactDesignAcrossRates)
{
    // For each lane, usesLow picks the low edge; otherwise usesSplit picks 500 Hz, and any
    // remaining lane uses the high edge. kinds gives each lane's section type.
    struct Stage { const char* name; const QuadBiquad* stage; const char* kinds; bool usesLow[4]; bool usesSplit[4]; };

    for (float rate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
        for (float low : { 1000.0f, 4714.0f, 9000.0f })
        {
            const float high = 17000.0f;
            const auto s = designedSplitter (low, high, rate);
            // Channel 1 is checked, so the second channel is shown to be designed as well.
            const auto& c = s.channels[1];

            const Stage stages[] = {
                { "lowSplitA", &c.lowSplitA, "LHLH", { true, true, true, true }, {} },
                { "upperSplitB", &c.upperSplitB, "LHLH", {}, { true, true, false, false } },
                { "phaseAllPass", &c.phaseAllPass, "AAAA", {}, { false, true, false, true } },
            };

            for (const auto& st : stages)
                for (int lane = 0; lane < 4; ++lane)
                {
                    // For example, phaseAllPass lane 1 is an all-pass at 500 Hz, and lane 0 an
                    // all-pass at the high edge.
                    const double f = st.usesLow[lane] ? low : (st.usesSplit[lane] ? 500.0 : high);
                    const auto exact = exactSection (st.kinds[lane], f, rate);
                    SCOPED_TRACE (testing::Message() << st.name << " lane " << lane << ", " << f << " Hz at " << rate);
                    // The tolerance is relative for coefficients above 1 in magnitude, such as a1
                    // near −2 at low frequencies, and absolute below that.
                    const double tolerance = 2.0e-6;
                    EXPECT_NEAR (st.stage->b0.lane (lane), exact.b0, tolerance * std::max (1.0, std::fabs (exact.b0)));
                    EXPECT_NEAR (st.stage->b1.lane (lane), exact.b1, tolerance * std::max (1.0, std::fabs (exact.b1)));
                    EXPECT_NEAR (st.stage->b2.lane (lane), exact.b2, tolerance * std::max (1.0, std::fabs (exact.b2)));
                    EXPECT_NEAR (st.stage->a1.lane (lane), exact.a1, tolerance * std::max (1.0, std::fabs (exact.a1)));
                    EXPECT_NEAR (st.stage->a2.lane (lane), exact.a2, tolerance * std::max (1.0, std::fabs (exact.a2)));
                }
        }
}

TEST (BandSplitter, BandMagnitudesMeasuredWithSines)
{
    // Weights of the bands B0..B3 that are summed before measuring.
    struct Case { const char* what; float weights[4]; double frequency; double expectedDb; };
    // The summed bands stay within 0.02 dB of flat from 100 Hz to 16 kHz. B0 and B1 each sit at
    // −6.02 dB at 500 Hz, where they cross. B2 alone is −6.10 dB at both edges and −1.63 dB at
    // 8000 Hz between them.
    const Case cases[] = {
        { "sum", { 1, 1, 1, 1 }, 100.0, 0.0 },
        { "sum", { 1, 1, 1, 1 }, 500.0, 0.0 },
        { "sum", { 1, 1, 1, 1 }, 4714.0, 0.0 },
        { "sum", { 1, 1, 1, 1 }, 8000.0, 0.0 },
        { "sum", { 1, 1, 1, 1 }, 16000.0, 0.0 },
        { "B0", { 1, 0, 0, 0 }, 500.0, -6.02 },
        { "B1", { 0, 1, 0, 0 }, 500.0, -6.02 },
        { "B2", { 0, 0, 1, 0 }, 4714.0, -6.10 },
        { "B2", { 0, 0, 1, 0 }, 11796.0, -6.10 },
        { "B2", { 0, 0, 1, 0 }, 8000.0, -1.63 },
        { "B2 + B3", { 0, 0, 1, 1 }, 4714.0, -6.02 },
        { "B2 + B3", { 0, 0, 1, 1 }, 11796.0, -0.08 },
    };

    for (const auto& c : cases)
    {
        auto s = designedSplitter (4714.0f, 11796.0f);
        const auto weights = Vec4::loadUnaligned (c.weights);
        const double db = DspTest::gainDbAt ([&] (float x) {
            alignas (16) float lanes[4];
            (splitFrame (s.channels[0], x) * weights).store (lanes);
            // The lanes are added in a fixed order, so the sum does not depend on how the compiler
            // groups the additions.
            return ((lanes[0] + lanes[1]) + lanes[2]) + lanes[3];
        }, c.frequency, 44100.0);
        EXPECT_NEAR (db, c.expectedDb, 0.02) << c.what << " at " << c.frequency << " Hz";
    }
}

TEST (BandSplitter, CrossedEdgesAreInvalidAndRedesignKeepsState)
{
    struct Case { float low, high; bool invalid; };
    // Equal or crossed edges mark the design invalid; only low below high is valid.
    for (const auto& c : { Case { 5000.0f, 5000.0f, true }, Case { 9000.0f, 5000.0f, true }, Case { 5000.0f, 9000.0f, false } })
        EXPECT_EQ (designedSplitter (c.low, c.high).invalid, c.invalid) << c.low << " to " << c.high;

    auto s = designedSplitter (4714.0f, 11796.0f);
    for (int i = 0; i < 100; ++i)
        splitFrame (s.channels[0], std::sin (0.3f * (float) i));
    const float s1 = s.channels[0].upperSplitB.s1.lane (2);
    // Redesign replaces the coefficients and leaves the stored state s1 as it was.
    designBandSplit (s, 3000.0f, 9000.0f, 44100.0f);
    EXPECT_EQ (s.channels[0].upperSplitB.s1.lane (2), s1);

    clearBandSplit (s);
    for (const auto& channel : s.channels)
        for (const auto* stage : { &channel.lowSplitA, &channel.lowSplitB, &channel.upperSplitA, &channel.upperSplitB, &channel.phaseAllPass })
            for (int lane = 0; lane < 4; ++lane)
                ASSERT_EQ (stage->s1.lane (lane) + stage->s2.lane (lane), 0.0f);
}

namespace
{
    using SplitRun = void (*) (PackedBandSplit&, const float*, const float*, float*, float*, int);

    // Runs of several lengths, with a redesign between them, against each
    // channel's own ten stages; the states stored back must carry on the same.
    void expectEachChannelsOwnBands (SplitRun splitRun)
    {
        // Both splitters start out identical, so any later difference comes from the packed path.
        auto reference = designedSplitter (3000.0f, 9000.0f, 48000.0f);
        auto packed = reference;

        int frame = 0;
        // The runs cover a single frame, odd counts and the full 128-frame buffer. Both splitters
        // are redesigned before the three-frame run, so state must carry across a coefficient
        // change.
        for (const int count : { 1, 7, 128, 3, 64 })
        {
            if (count == 3)
            {
                designBandSplit (reference, 5000.0f, 12000.0f, 48000.0f);
                designBandSplit (packed, 5000.0f, 12000.0f, 48000.0f);
            }

            // Bands are stored four per frame, so the bands for frame k start at 4 × k.
            float left[128], right[128], bandsLeft[4 * 128], bandsRight[4 * 128];
            for (int k = 0; k < count; ++k, ++frame)
            {
                // frame keeps counting across runs, so the signal continues where the last run
                // stopped; every 17th left sample adds a step of 0.25.
                left[k] = 0.5f * std::sin (0.31f * (float) frame) + (frame % 17 == 0 ? 0.25f : 0.0f);
                right[k] = 0.4f * std::sin (1.7f * (float) frame);
            }

            // The packed state is loaded from packed, run, then written back by storeState, so the
            // next run continues from it.
            PackedBandSplit split (packed);
            splitRun (split, left, right, bandsLeft, bandsRight, count);
            split.storeState (packed);

            for (int k = 0; k < count; ++k)
            {
                const Vec4 expected[2] = { splitFrame (reference.channels[0], left[k]), splitFrame (reference.channels[1], right[k]) };
                const float* bands[2] = { bandsLeft + 4 * k, bandsRight + 4 * k };
                for (int ch = 0; ch < 2; ++ch)
                    for (int lane = 0; lane < 4; ++lane)
                        ASSERT_EQ (bands[ch][lane], expected[ch].lane (lane)) << "run of " << count << ", frame " << k << ", channel " << ch;
            }
        }
    }
}

// The packed split, on four lanes and on the widest (eight where the processor
// has AVX2), gives each channel's bands bit for bit.
TEST (BandSplitter, PackedSplitGivesEachChannelsOwnBandsBitForBit)
{
    // Both runners go through the same check, and each must match splitFrame on its own.
    for (const auto& [lanes, splitRun] : { std::pair<const char*, SplitRun> { "four", splitOnFourLanes },
                                           std::pair<const char*, SplitRun> { "widest", splitOnWidestLanes } })
    {
        SCOPED_TRACE (lanes);
        expectEachChannelsOwnBands (splitRun);
    }
}
