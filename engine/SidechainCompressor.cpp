/*
 * Derives the compressor's internal fields from its settings. The envelope coefficients come from
 * the sample rate and the time constants. The below-knee shortcut level comes from the threshold,
 * and the inverse ratio and slope come from the ratio. At run time, gain computation is sent to
 * eight-lane or four-lane code.
 */
#include "engine/SidechainCompressor.h"

SidechainCompressor::SidechainCompressor() noexcept
{
    // attackCoef, releaseCoef and surelyBelowKnee start at zero, so the defaults must be derived
    // here before any gain is computed.
    updateEnvelopeCoefficients (*this, sampleRate);
    setThresholdDb (*this, threshold.first());
}

Vec4 smoothingCoefficient (Vec4 sampleRate, Vec4 timeConstant) noexcept
{
    const auto one = Vec4::broadcast (1.0f);
    // Example: at 44100 Hz with 0.5 ms (tau = 0.5/2197 s), fs·tau ≈ 10.04, so the coefficient ≈ 1
    // - e^(-0.0996) ≈ 0.0948.
    return one - Vec4Math::exp (-(one / (sampleRate * timeConstant)));
}

void updateEnvelopeCoefficients (SidechainCompressor& c, Vec4 sampleRates) noexcept
{
    c.sampleRate = sampleRates;
    c.attackCoef = smoothingCoefficient (c.sampleRate, c.attackTime);
    c.releaseCoef = smoothingCoefficient (c.sampleRate, c.releaseTime);
}

void setThresholdDb (SidechainCompressor& c, float thresholdDb) noexcept
{
    c.threshold = Vec4::broadcast (thresholdDb);

    // The knee's lower edge as a linear mean, lowered by 0.001 dB: far more
    // than the few ulps by which the vector logarithm may miss.
    const double kneeStartDb = (double) thresholdDb - (double) c.halfKnee.first();
    // Example: threshold -50 dB with half knee 1.5 gives 10^(-51.501/20) ≈ 0.00266.
    c.surelyBelowKnee = Vec4::broadcast ((float) (std::pow (10.0, (kneeStartDb - 0.001) / 20.0)));
}

void setRatio (SidechainCompressor& c, float ratio) noexcept
{
    c.ratio = Vec4::broadcast (ratio);
    c.inverseRatio = Vec4Math::reciprocal (c.ratio);
    // At ratio 100 the slope is -0.99, so 10 dB above the knee's end gives -9.9 dB.
    c.slope = c.inverseRatio - Vec4::broadcast (1.0f);
}

void setAttackMs (SidechainCompressor& c, float milliseconds) noexcept
{
    c.attackTime = Vec4::broadcast (milliseconds) / Vec4::broadcast (2197.0f);
    // Uses the stored sample rate, so a new rate needs updateEnvelopeCoefficients to refresh this.
    c.attackCoef = smoothingCoefficient (c.sampleRate, c.attackTime);
}

void setReleaseMs (SidechainCompressor& c, float milliseconds) noexcept
{
    c.releaseTime = Vec4::broadcast (milliseconds) / Vec4::broadcast (2197.0f);
    c.releaseCoef = smoothingCoefficient (c.sampleRate, c.releaseTime);
}

namespace
{
    SORVELA_ALSO_FOR_AVX
    void computeGainsOnFourLanes (SidechainCompressor& c, const float* detectorLeft, const float* detectorRight,
                                  float* gains, int frames) noexcept
    {
        computeGains<Vec4> (c, detectorLeft, detectorRight, gains, frames);
    }

   #if SORVELA_HAS_VEC8
    SORVELA_FOR_AVX2
    void computeGainsOnEightLanes (SidechainCompressor& c, const float* detectorLeft, const float* detectorRight,
                                   float* gains, int frames) noexcept
    {
        computeGains<Vec8> (c, detectorLeft, detectorRight, gains, frames);
    }
   #endif
}

void computeGainsOnWidestLanes (SidechainCompressor& c, const float* detectorLeft, const float* detectorRight,
                                float* gains, int frames) noexcept
{
   #if SORVELA_HAS_VEC8
    // Checked on every call; both widths give the same gains.
    if (processorHasAvx2())
        return computeGainsOnEightLanes (c, detectorLeft, detectorRight, gains, frames);
   #endif
    computeGainsOnFourLanes (c, detectorLeft, detectorRight, gains, frames);
}
