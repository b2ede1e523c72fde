#pragma once

#include <array>
#include <cstddef>

// Digital Butterworth band-pass by the bilinear transform: four cascaded
// fourth-order sections, one per pole pair of an eighth-order low-pass
// prototype mapped to the band. 0 dB mid-band, -3.01 dB at both edges.
// Runs in double precision: the band is narrow and the order high, and single
// precision lets the poles near the unit circle drift audibly.
struct ButterworthBandPass
{
    static constexpr int maxSections = 4;

    int sections = maxSections;
    double sampleRate = 44100.0;

    std::array<double, maxSections> A {}, d1 {}, d2 {}, d3 {}, d4 {};
    std::array<double, maxSections> w0 {}, w1 {}, w2 {}, w3 {}, w4 {};

    // The A each section's state last ran with. The state runs at about the
    // input divided by A, so a redesign that raises A rescales it by the old
    // A over the new one; otherwise widening a narrow band would play the old
    // state out up to 70 dB too loud.
    std::array<double, maxSections> stateGain {};

    // 1 when the last design had its low edge at or above its high edge; the filter then outputs 0.
    int invalid = 0;
};

// Four sections at 44.1 kHz, zeroed state, designed for 2 kHz to 10 kHz.
void initBandPass (ButterworthBandPass& filter) noexcept;

// Redesigns at the stored sample rate. Keeps the state, so a stream carries on
// through a redesign; a section whose gain A rises has its state scaled down to
// match, as if the gain had moved to the section's input at that moment.
void designBandPass (ButterworthBandPass& filter, double low, double high) noexcept;

void clearBandPass (ButterworthBandPass& filter) noexcept;

inline double processBandPass (ButterworthBandPass& f, double x) noexcept
{
    if (f.invalid != 0)
        return 0.0;

    for (size_t k = 0; k < (size_t) ButterworthBandPass::maxSections; ++k)
    {
        const double w = x + (((f.d1[k] * f.w1[k] + f.d2[k] * f.w2[k]) + f.d3[k] * f.w3[k]) + f.d4[k] * f.w4[k]);
        x = f.A[k] * (f.w4[k] + (w - 2.0 * f.w2[k]));
        f.w4[k] = f.w3[k];
        f.w3[k] = f.w2[k];
        f.w2[k] = f.w1[k];
        f.w1[k] = w;
        f.w0[k] = w;
    }
    return x;
}
