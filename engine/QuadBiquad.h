#pragma once

#include "engine/Vec4Math.h"

// Four independent second-order sections computed together, one per lane, in
// transposed direct form II.
struct QuadBiquad
{
    Vec4 sampleRate = Vec4::zero();
    Vec4 q = Vec4::zero();
    Vec4 frequency = Vec4::zero();
    Vec4 a1 = Vec4::zero(), a2 = Vec4::zero();
    Vec4 b0 = Vec4::zero(), b1 = Vec4::zero(), b2 = Vec4::zero();
    Vec4 s1 = Vec4::zero(), s2 = Vec4::zero();
};

// Butterworth (Q = 1/√2) low-pass in lanes 0 and 2, high-pass in lanes 1 and 3,
// at the given per-lane frequencies and the stage's sample rate.
void designQuadBiquad (QuadBiquad& stage, Vec4 frequencies) noexcept;

// Second-order all-pass (Q = 1/√2) in every lane at the given frequencies.
void designQuadAllPass (QuadBiquad& stage, Vec4 frequencies) noexcept;

inline void clearQuadBiquad (QuadBiquad& stage) noexcept
{
    stage.s1 = Vec4::zero();
    stage.s2 = Vec4::zero();
}

inline Vec4 processQuadBiquad (QuadBiquad& f, Vec4 x) noexcept
{
    const auto y = f.b0 * x + f.s1;
    f.s1 = f.s2 + (f.b1 * x - f.a1 * y);
    f.s2 = f.b2 * x - f.a2 * y;
    return y;
}
