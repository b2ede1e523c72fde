/*
 * Designs, resets and clears the filter that processBandPass runs. designBandPass turns the band
 * edges into per-section coefficients at the stored sample rate. For a valid band it also rescales
 * the state of each section whose gain rose. initBandPass designs a zeroed filter, and
 * clearBandPass zeroes only the history.
 */
#include "engine/ButterworthBandPass.h"

#include <cmath>

void initBandPass (ButterworthBandPass& filter) noexcept
{
    filter = ButterworthBandPass {};
    filter.sections = ButterworthBandPass::maxSections;
    filter.sampleRate = 44100.0;
    const auto invalid = filter.invalid;
    // stateGain is still zero here, so the rescale multiplies the zeroed state by 0 and changes
    // nothing.
    designBandPass (filter, 2000.0, 10000.0);
    filter.invalid = invalid;
    filter.stateGain = filter.A;
}

void designBandPass (ButterworthBandPass& f, double low, double high) noexcept
{
    constexpr double pi = 3.141592653589793;

    // Coefficients are computed even for crossed edges; processBandPass outputs 0 while this is
    // set.
    f.invalid = low >= high ? 1 : 0;

    const double fs = f.sampleRate;
    const double a = std::cos (pi * (low + high) / fs) / std::cos (pi * (high - low) / fs);
    const double b = std::tan (pi * (high - low) / fs);
    const double b2 = b * b;
    const int n = ButterworthBandPass::maxSections;

    for (size_t k = 0; k < (size_t) n; ++k)
    {
        // Pole term of section k: with four sections, k = 0 gives sin(pi/16), about 0.195.
        const double r = std::sin (pi * (2.0 * (double) k + 1.0) / (4.0 * n));
        const double s = b2 + 2.0 * b * r + 1.0;
        f.A[k] = b2 / s;
        f.d1[k] = 4.0 * a * (1.0 + b * r) / s;
        f.d2[k] = 2.0 * (b2 - 2.0 * a * a - 1.0) / s;
        f.d3[k] = 4.0 * a * (1.0 - b * r) / s;
        f.d4[k] = -(b2 - 2.0 * b * r + 1.0) / s;
    }

    // Crossed edges freeze the state, so it keeps the gain it last ran with.
    if (f.invalid != 0)
        return;

    for (size_t k = 0; k < (size_t) n; ++k)
    {
        if (f.A[k] > f.stateGain[k])
        {
            const double scale = f.stateGain[k] / f.A[k];
            f.w0[k] *= scale;
            f.w1[k] *= scale;
            f.w2[k] *= scale;
            f.w3[k] *= scale;
            f.w4[k] *= scale;
        }
        f.stateGain[k] = f.A[k];
    }
}

void clearBandPass (ButterworthBandPass& f) noexcept
{
    f.w0.fill (0.0);
    f.w1.fill (0.0);
    f.w2.fill (0.0);
    f.w3.fill (0.0);
    f.w4.fill (0.0);
}
