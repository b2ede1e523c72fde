/*
 * Tests the sidechain compressor's free functions on lane 0: the static curve, the envelope
 * coefficients, the smoothed frame-by-frame gain, the split between attack and release, exact
 * unity at rest, and that the grouped paths match single frames bit for bit. Each test builds its
 * compressor through compressorAt and broadcasts scalar inputs to all lanes before reading the
 * first one back.
 */
#include <gtest/gtest.h>

#include "engine/SidechainCompressor.h"

#include <cmath>

namespace
{
    // Sets the coefficients for the rate before threshold, ratio and times; the defaults are 5 ms
    // attack and 50 ms release at 44.1 kHz.
    SidechainCompressor compressorAt (float thresholdDb, float ratio, float attackMs = 5.0f, float releaseMs = 50.0f,
                                      float sampleRate = 44100.0f)
    {
        SidechainCompressor c;
        updateEnvelopeCoefficients (c, Vec4::broadcast (sampleRate));
        setThresholdDb (c, thresholdDb);
        setRatio (c, ratio);
        setAttackMs (c, attackMs);
        setReleaseMs (c, releaseMs);
        return c;
    }

    float amplitudeForDb (float db) { return std::pow (10.0f, db / 20.0f); }
}

TEST (SidechainCompressor, StaticCurveWithSoftKnee)
{
    const auto c = compressorAt (-30.0f, 4.0f);
    // Matches 1/ratio - 1: 1/4 - 1 = -0.75.
    EXPECT_FLOAT_EQ (c.slope.first(), -0.75f);

    struct Case { float levelDb; float expectedDb; };
    // The values fit a 3 dB knee centred on the threshold: 0 below it, slope·(level - threshold +
    // 1.5)²/6 inside it, slope·(level - threshold) above it; at -30 dB that is -0.75·2.25/6 =
    // -0.28125, at -20 dB -0.75·10 = -7.5.
    const Case cases[] = {
        { -40.0f, 0.0f },
        { -31.5f, 0.0f },      // the knee's lower edge already takes the knee branch, which is 0 there
        { -30.0f, -0.28125f },
        { -28.5f, -1.125f },   // both pieces meet at the upper edge
        { -20.0f, -7.5f },
        { 0.0f, -22.5f },
    };
    for (const auto& k : cases)
        EXPECT_FLOAT_EQ (staticCurveDb (c, Vec4::broadcast (k.levelDb)).first(), k.expectedDb) << k.levelDb << " dB";
}

TEST (SidechainCompressor, CoefficientsFromMilliseconds)
{
    struct Case { float ms; float expected; };
    // Attack and release get the same time, so the two coefficients must be equal; ten times the
    // time gives about a tenth of the coefficient, 0.0099 at 5 ms against 0.00100 at 50 ms.
    for (const auto& k : { Case { 5.0f, 0.0099142f }, Case { 50.0f, 0.00099588f }, Case { 1.0f, 0.048598f },
                           Case { 250.0f, 0.00019925f } })
    {
        const auto c = compressorAt (-30.0f, 4.0f, k.ms, k.ms);
        // 1 - e^-x in single precision is exact to about one ulp of 1, not of the small result.
        EXPECT_NEAR (c.attackCoef.first(), k.expected, 2.0e-7f) << k.ms << " ms";
        EXPECT_EQ (c.attackCoef.first(), c.releaseCoef.first());
    }
}

TEST (SidechainCompressor, SmoothsTheSquaredGainChangeFrameByFrame)
{
    auto c = compressorAt (-30.0f, 4.0f);
    const float detector = amplitudeForDb (-20.0f);

    struct Frame { float smoothedSquare; float gain; };
    // The values fit a smoothed square of the dB reduction: -20 dB is 10 dB over the threshold, so
    // -7.5 dB, squared 56.25; times the 5 ms coefficient 0.0099142 this gives 0.55768, whose root
    // 0.7468 dB is a gain of 0.9176; the next frame adds 0.0099142·(56.25 - 0.55768).
    for (const auto& expected : { Frame { 0.55768f, 0.91762f }, Frame { 1.10982f, 0.88578f }, Frame { 1.65650f, 0.86228f } })
    {
        const float gain = computeGain (c, detector, detector);
        EXPECT_NEAR (c.smoothedSquare.first(), expected.smoothedSquare, 2.0e-5f);
        EXPECT_NEAR (gain, expected.gain, 2.0e-5f);
    }

    // The level is the mean of both sides: one silent side is 6 dB down.
    auto oneSided = compressorAt (-30.0f, 4.0f);
    // The mean of 2·detector and 0 is detector, so the first smoothed value matches the two-sided
    // case.
    computeGain (oneSided, 2.0f * detector, 0.0f);
    EXPECT_NEAR (oneSided.smoothedSquare.first(), 0.55768f, 2.0e-5f);
}

TEST (SidechainCompressor, AttackActsWhileReductionGrowsAndReleaseWhileItRecovers)
{
    const float loud = amplitudeForDb (-10.0f);
    auto run = [loud] (float attackMs, float releaseMs)
    {
        auto c = compressorAt (-30.0f, 4.0f, attackMs, releaseMs);
        std::vector<float> gains;
        for (int i = 0; i < 2000; ++i)
            gains.push_back (computeGain (c, loud, loud));
        for (int i = 0; i < 20000; ++i)
            gains.push_back (computeGain (c, 0.0f, 0.0f));
        return gains;
    };

    const auto reference = run (5.0f, 50.0f);
    const auto otherRelease = run (5.0f, 200.0f);
    const auto otherAttack = run (20.0f, 50.0f);

    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ (reference[(size_t) i], otherRelease[(size_t) i]) << "release changed the attack phase at " << i;
    EXPECT_NE (reference[1000], otherAttack[1000]);
    EXPECT_GT (reference[2500], otherRelease[2500]);  // slower release: still more reduction

    // Silence after a reduction: the gain recovers monotonically towards 1 and never passes it.
    for (size_t i = 2001; i < reference.size(); ++i)
    {
        ASSERT_GE (reference[i], reference[i - 1]);
        ASSERT_LE (reference[i], 1.0f);
    }
    EXPECT_GT (reference.back(), 0.999f);
}

TEST (SidechainCompressor, RestingAndNeutralSettingsGiveExactlyUnityGain)
{
    struct Case { const char* what; float thresholdDb, ratio, detector; };
    // Silence and a subnormal level give no reduction even at ratio 31, ratio 1 gives a zero
    // slope, and -1.6 dB lies just under the knee's lower edge at -1.5 dB for a 0 dB threshold;
    // each must give exactly 1.
    const Case cases[] = {
        { "silence", -48.0f, 31.0f, 0.0f },
        { "subnormal detector", -48.0f, 31.0f, 1.0e-40f },
        { "ratio 1", -48.0f, 1.0f, 4.0f },
        { "below a 0 dB threshold", 0.0f, 31.0f, amplitudeForDb (-1.6f) },
    };
    for (const auto& k : cases)
    {
        auto neutral = compressorAt (k.thresholdDb, k.ratio);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ (computeGain (neutral, k.detector, k.detector), 1.0f) << k.what;
    }
}

TEST (SidechainCompressor, GroupsOfFramesGiveTheSameGainsAsFrameByFrame)
{
    using Compute = void (*) (SidechainCompressor&, const float*, const float*, float*, int);
    struct Variant { const char* lanes; Compute compute; };
    // The widest lanes are eight on a processor with AVX2, and must agree bit for bit.
    const Variant variants[] = { { "four", computeGains<Vec4> }, { "widest", computeGainsOnWidestLanes } };

    // Blocks of 500 frames alternate between a 0.5-amplitude sine and a small stepped level.
    float detector[4000];
    for (int i = 0; i < 4000; ++i)
        detector[i] = (i / 500) % 2 == 0 ? 0.5f * std::sin (0.7f * (float) i) : 0.001f * (float) (i % 7);
    // Silence, subnormal and huge levels among the ordinary ones.
    for (int i : { 1001, 1002, 1003, 2500, 3001 })
        detector[i] = 0.0f;
    detector[1500] = 1.0e-40f;
    detector[2001] = 1.0e30f;

    for (const auto& variant : variants)
    {
        SCOPED_TRACE (variant.lanes);
        auto single = compressorAt (-40.0f, 8.0f, 1.0f, 20.0f);
        // The copy starts from the same state; one is driven frame by frame, the other in groups,
        // and they must stay identical.
        auto grouped = single;

        // Runs of 1 to 67 frames, including lengths that are not whole groups.
        for (int start = 0, group = 1; start < 4000 - 72; start += group, group = group % 67 + 1)
        {
            // Group lengths cycle 1, 2, ..., 67, 1, and start stays below 3928, so all 72 copied
            // frames lie within the 4000; 32 bytes hold the eight floats of the widest lanes.
            alignas (32) float left[72], right[72], gains[72];
            for (int k = 0; k < 72; ++k)
            {
                left[k] = detector[start + k];
                // The right side is the left scaled by -0.5, so the two sides differ in sign and
                // size.
                right[k] = -0.5f * detector[start + k];
            }
            variant.compute (grouped, left, right, gains, group);
            for (int k = 0; k < group; ++k)
                ASSERT_EQ (gains[k], computeGain (single, left[k], right[k])) << "frame " << start + k;
            // The carried smoothing state must match after every run as well, so a difference
            // cannot hide between runs.
            ASSERT_EQ (grouped.smoothedSquare.first(), single.smoothedSquare.first());
        }
    }
}
