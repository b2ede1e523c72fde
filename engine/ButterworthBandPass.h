#pragma once

#include "engine/Vec4.h"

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

// The left and right filters run together, one per lane of a double pair, with
// their state held in locals across a run of samples: per lane the same
// arithmetic, in the same order, as processBandPass. Both filters must hold
// valid designs (the processor silences its output otherwise).
struct BandPassPair
{
    static constexpr size_t sections = (size_t) ButterworthBandPass::maxSections;

    Double2 A[sections], d1[sections], d2[sections], d3[sections], d4[sections];
    Double2 w1[sections], w2[sections], w3[sections], w4[sections];

    BandPassPair (const ButterworthBandPass& left, const ButterworthBandPass& right) noexcept
    {
        for (size_t k = 0; k < sections; ++k)
        {
            A[k] = Double2::fromLanes (left.A[k], right.A[k]);
            d1[k] = Double2::fromLanes (left.d1[k], right.d1[k]);
            d2[k] = Double2::fromLanes (left.d2[k], right.d2[k]);
            d3[k] = Double2::fromLanes (left.d3[k], right.d3[k]);
            d4[k] = Double2::fromLanes (left.d4[k], right.d4[k]);
            w1[k] = Double2::fromLanes (left.w1[k], right.w1[k]);
            w2[k] = Double2::fromLanes (left.w2[k], right.w2[k]);
            w3[k] = Double2::fromLanes (left.w3[k], right.w3[k]);
            w4[k] = Double2::fromLanes (left.w4[k], right.w4[k]);
        }
    }

    void storeState (ButterworthBandPass& left, ButterworthBandPass& right) const noexcept
    {
        for (size_t k = 0; k < sections; ++k)
        {
            left.w0[k] = left.w1[k] = w1[k].lane0();
            left.w2[k] = w2[k].lane0();
            left.w3[k] = w3[k].lane0();
            left.w4[k] = w4[k].lane0();
            right.w0[k] = right.w1[k] = w1[k].lane1();
            right.w2[k] = w2[k].lane1();
            right.w3[k] = w3[k].lane1();
            right.w4[k] = w4[k].lane1();
        }
    }

    SORVELA_ALWAYS_INLINE Double2 process (Double2 x) noexcept
    {
        for (size_t k = 0; k < sections; ++k)
        {
            x = section (k, x, w1[k], w2[k], w3[k], w4[k]);
            // The slot of w4 now holds the newest value: rename the slots by age.
            const auto newest = w4[k];
            w4[k] = w3[k];
            w3[k] = w2[k];
            w2[k] = w1[k];
            w1[k] = newest;
        }
        return x;
    }

    // Four samples in a row. The slots rotate instead of the values: each
    // sample overwrites its oldest slot, and after four the names fit again.
    SORVELA_ALWAYS_INLINE void process4 (Double2 (&x)[4]) noexcept
    {
        for (size_t k = 0; k < sections; ++k)
        {
            x[0] = section (k, x[0], w1[k], w2[k], w3[k], w4[k]);
            x[1] = section (k, x[1], w4[k], w1[k], w2[k], w3[k]);
            x[2] = section (k, x[2], w3[k], w4[k], w1[k], w2[k]);
            x[3] = section (k, x[3], w2[k], w3[k], w4[k], w1[k]);
        }
    }

private:
    // One section for one sample, given its state slots from the newest (w1)
    // to the oldest (w4); the oldest is replaced by the new intermediate value.
    SORVELA_ALWAYS_INLINE Double2 section (size_t k, Double2 x, Double2 newest, Double2 second, Double2 third, Double2& oldest) const noexcept
    {
        const auto w = x + (((d1[k] * newest + d2[k] * second) + d3[k] * third) + d4[k] * oldest);
        const auto y = A[k] * (oldest + (w - Double2::broadcast (2.0) * second));
        oldest = w;
        return y;
    }
};
