#pragma once

#include "engine/Vec4Math.h"
#include "engine/Vec8.h"

#include <cmath>

// Side-chain downward compressor: level of the detector pair in dB, a static
// curve with threshold, ratio and a 3 dB soft knee, and one-pole smoothing of
// the squared gain change. Smoothing the square makes the attack coefficient
// act while the reduction deepens and the release coefficient while it
// recovers, without tracking the sign of the change.
//
// Every field is four lanes; callers load the same value into all of them,
// so lane 0 is the result and the lanes never differ.
struct SidechainCompressor
{
    Vec4 sampleRate     = Vec4::broadcast (44100.0f);
    // Times are time constants: a 10 %-90 % rise time in ms / 2197 (2.197 is ln 9).
    Vec4 attackTime     = Vec4::broadcast (0.5f / 2197.0f);
    Vec4 releaseTime    = Vec4::broadcast (5.0f / 2197.0f);
    Vec4 attackCoef     = Vec4::zero();
    Vec4 releaseCoef    = Vec4::zero();
    Vec4 smoothedSquare = Vec4::zero();
    Vec4 ratio          = Vec4::broadcast (100.0f);
    Vec4 inverseRatio   = Vec4::broadcast (0.01f);
    Vec4 slope          = Vec4::broadcast (-0.99f);
    Vec4 threshold      = Vec4::broadcast (-50.0f);
    Vec4 kneeWidth      = Vec4::broadcast (3.0f);
    Vec4 halfKnee       = Vec4::broadcast (1.5f);
    Vec4 doubleKnee     = Vec4::broadcast (6.0f);
    // A mean detector level below which the level in dB lies below the knee
    // for certain, so the curve gives 0 without taking the logarithm.
    Vec4 surelyBelowKnee = Vec4::zero();

    SidechainCompressor() noexcept;
};

// 1 - e^(-1 / (fs · tau)): the one-pole coefficient for time constant tau at rate fs.
Vec4 smoothingCoefficient (Vec4 sampleRate, Vec4 timeConstant) noexcept;

void updateEnvelopeCoefficients (SidechainCompressor& c, Vec4 sampleRates) noexcept;
void setThresholdDb (SidechainCompressor& c, float thresholdDb) noexcept;
void setRatio (SidechainCompressor& c, float ratio) noexcept;
void setAttackMs (SidechainCompressor& c, float milliseconds) noexcept;
void setReleaseMs (SidechainCompressor& c, float milliseconds) noexcept;

// The four-lane field `field` on the lanes of V (all its lanes hold one value).
inline Vec4 onLanesOf (Vec4, Vec4 field) noexcept { return field; }
#if SORVELA_HAS_VEC8
SORVELA_VEC8_OPERATION Vec8 onLanesOf (Vec8, Vec4 field) noexcept { return Vec8::broadcast (field.first()); }
#endif

// Gain change in dB (0 or negative) of the static curve for a level x in dB.
template <typename V>
SORVELA_ALWAYS_INLINE V staticCurveDb (const SidechainCompressor& c, V x) noexcept
{
    const auto threshold = onLanesOf (x, c.threshold), halfKnee = onLanesOf (x, c.halfKnee), slope = onLanesOf (x, c.slope);
    const auto kneeStart = threshold - halfKnee;
    const auto kneeEnd = threshold + halfKnee;
    const auto intoKnee = x - threshold + halfKnee;
    const auto kneeGain = slope * (intoKnee * intoKnee) / onLanesOf (x, c.doubleKnee);
    const auto aboveGain = slope * (x - threshold);
    const auto r = select (lessThan (x, kneeEnd), kneeGain, aboveGain);
    return andNot (r, lessThan (x, kneeStart));
}

// Squared gain change of the static curve for the detector pair of each lane.
template <typename V>
SORVELA_ALWAYS_INLINE V squaredGainChange (const SidechainCompressor& c, V detectorLeft, V detectorRight) noexcept
{
    const auto mean = (abs (detectorLeft) + abs (detectorRight)) * V::broadcast (0.5f);
    // Silence reads as -500 dB. Subnormal means are treated the same: they lie
    // hundreds of dB below any threshold, and the log's bit tricks need normal floats.
    const auto audible = greaterOrEqual (mean, V::broadcast (1.17549435e-38f));
    const auto level = select (audible,
                               V::broadcast (20.0f) * Vec4Math::log10 (mean),
                               V::broadcast (-500.0f));
    const auto r = staticCurveDb (c, level);
    return r * r;
}

// Linear gain from the smoothed square: 10^(-√s / 20).
template <typename V>
SORVELA_ALWAYS_INLINE V gainFromSmoothedSquare (V smoothedSquare) noexcept
{
    const auto attenuationDb = Vec4Math::squareRoot (smoothedSquare);
    return Vec4Math::pow10 (-attenuationDb / V::broadcast (20.0f));
}

// Advances the smoothing by one frame and returns the linear gain (0 to 1) for it.
inline float computeGain (SidechainCompressor& c, float detectorLeft, float detectorRight) noexcept
{
    const auto q = squaredGainChange (c, Vec4::broadcast (detectorLeft), Vec4::broadcast (detectorRight));
    const auto coef = select (greaterThan (q, c.smoothedSquare), c.attackCoef, c.releaseCoef);
    c.smoothedSquare = coef * q + (Vec4::broadcast (1.0f) - coef) * c.smoothedSquare;
    return gainFromSmoothedSquare (c.smoothedSquare).first();
}

// computeGain for a run of consecutive frames, with the same result for every
// frame bit for bit. The level, the curve, the square root and the exponential
// do not depend on the frame before, so they run a group of frames to the
// lanes of V; only the one-pole smoothing runs frame by frame. Groups whose
// levels are all surely below the knee skip the logarithm: their squared
// changes are exactly 0. The arrays hold `frames` values, rounded up to a
// whole group (the extra lanes are ignored).
template <typename V = Vec4>
SORVELA_ALWAYS_INLINE void computeGains (SidechainCompressor& c, const float* detectorLeft, const float* detectorRight,
                                         float* gains, int frames) noexcept
{
    constexpr int group = V::lanes;
    const auto surelyBelowKnee = onLanesOf (V::zero(), c.surelyBelowKnee);
    for (int i = 0; i < frames; i += group)
    {
        const auto left = V::loadUnaligned (detectorLeft + i), right = V::loadUnaligned (detectorRight + i);
        const auto mean = (abs (left) + abs (right)) * V::broadcast (0.5f);
        (allLanes (lessThan (mean, surelyBelowKnee)) ? V::zero() : squaredGainChange (c, left, right)).storeUnaligned (gains + i);
    }

    const float attack = c.attackCoef.first(), release = c.releaseCoef.first();
    float smoothed = c.smoothedSquare.first();
    for (int i = 0; i < frames; ++i)
    {
        const float q = gains[i];
        const float coef = q > smoothed ? attack : release;
        smoothed = coef * q + (1.0f - coef) * smoothed;
        gains[i] = smoothed;
    }
    for (int i = frames; i % group != 0; ++i)
        gains[i] = smoothed;

    c.smoothedSquare = Vec4::broadcast (smoothed);
    for (int i = 0; i < frames; i += group)
        gainFromSmoothedSquare (V::loadUnaligned (gains + i)).storeUnaligned (gains + i);
}

// computeGains on the widest lanes this processor has: eight with AVX2, four
// otherwise, with the same results. The arrays hold `frames` values, rounded
// up to a multiple of eight.
void computeGainsOnWidestLanes (SidechainCompressor& c, const float* detectorLeft, const float* detectorRight,
                                float* gains, int frames) noexcept;
