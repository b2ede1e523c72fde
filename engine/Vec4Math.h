#pragma once

// Single-precision vector approximations for the four-lane DSP. Logarithm,
// exponential, sine and cosine follow the Cephes single-precision routines
// (range reduction plus minimax polynomials, a few ulps from exact);
// reciprocals and inverse square roots start from the hardware estimate and
// take two Newton-Raphson steps, which brings the 12-bit estimate to full
// single precision.
//
// All but sinCos are written once for any lane type with Vec4's operations
// (Vec4, or Vec8 where the processor has it): per lane the same arithmetic,
// so the same results. They are always inlined, so that on eight lanes they
// become part of their AVX2 caller even in an unoptimised build.

#include "engine/Vec4.h"

#include <utility>

namespace Vec4Math
{
    // The integer lanes that go with a float lane type.
    template <typename V>
    using IntLanes = decltype (bitsAsInt (std::declval<V>()));

    // Newton steps written as r + r·(1 - a·r): the correction is formed from the
    // small residual, so 1/1 comes out as exactly 1.
    template <typename V>
    SORVELA_ALWAYS_INLINE V reciprocal (V a) noexcept
    {
        const auto one = V::broadcast (1.0f);
        auto r = reciprocalEstimate (a);
        r = r + r * (one - a * r);
        r = r + r * (one - a * r);
        return r;
    }

    template <typename V>
    SORVELA_ALWAYS_INLINE V inverseSqrt (V a) noexcept
    {
        const auto half = V::broadcast (0.5f);
        const auto halfA = a * half;
        auto r = inverseSqrtEstimate (a);
        r = r + r * (half - halfA * r * r);
        r = r + r * (half - halfA * r * r);
        return r;
    }

    // a · (1/√a); lanes that are 0 (or negative) give exactly 0 rather than 0 · ∞.
    template <typename V>
    SORVELA_ALWAYS_INLINE V squareRoot (V a) noexcept
    {
        return greaterThan (a, V::zero()) & (a * inverseSqrt (a));
    }

    // floor for lanes within the int32 range.
    template <typename V>
    SORVELA_ALWAYS_INLINE V floor (V a) noexcept
    {
        const auto truncated = toFloat (truncateToInt (a));
        return truncated - (greaterThan (truncated, a) & V::broadcast (1.0f));
    }

    // Natural logarithm for positive, normal lanes.
    template <typename V>
    SORVELA_ALWAYS_INLINE V log (V x) noexcept
    {
        const auto bits = bitsAsInt (x);
        // x = m · 2^e with m in [0.5, 1)
        auto exponent = toFloat (bits.template shiftedRightLogical<23>() - IntLanes<V>::broadcast (126));
        const auto mantissa = bitsAsFloat ((bits & IntLanes<V>::broadcast (0x007FFFFF)) | IntLanes<V>::broadcast (0x3F000000));

        // Centre the polynomial's argument on 1: below √½ use 2m - 1 and one less in the exponent.
        const auto belowRootHalf = lessThan (mantissa, V::broadcast (0.707106781186547524f));
        exponent = exponent - (belowRootHalf & V::broadcast (1.0f));
        const auto t = (mantissa - V::broadcast (1.0f)) + (belowRootHalf & mantissa);

        const auto z = t * t;
        auto y = V::broadcast (7.0376836292e-2f);
        y = y * t + V::broadcast (-1.1514610310e-1f);
        y = y * t + V::broadcast (1.1676998740e-1f);
        y = y * t + V::broadcast (-1.2420140846e-1f);
        y = y * t + V::broadcast (1.4249322787e-1f);
        y = y * t + V::broadcast (-1.6668057665e-1f);
        y = y * t + V::broadcast (2.0000714765e-1f);
        y = y * t + V::broadcast (-2.4999993993e-1f);
        y = y * t + V::broadcast (3.3333331174e-1f);
        y = y * t * z;

        // ln 2 split in two so that exponent · ln 2 adds without rounding loss.
        y = y + exponent * V::broadcast (-2.12194440e-4f);
        y = y - V::broadcast (0.5f) * z;
        return (t + y) + exponent * V::broadcast (0.693359375f);
    }

    template <typename V>
    SORVELA_ALWAYS_INLINE V exp (V x) noexcept
    {
        x = min (max (x, V::broadcast (-88.3762589f)), V::broadcast (88.3762589f));

        // x = n ln 2 + r with |r| ≤ ½ ln 2; n stays below 128 so 2^n is a normal float.
        auto n = floor (x * V::broadcast (1.44269504088896341f) + V::broadcast (0.5f));
        n = min (n, V::broadcast (127.0f));
        x = x - n * V::broadcast (0.693359375f);
        x = x - n * V::broadcast (-2.12194440e-4f);

        const auto z = x * x;
        auto y = V::broadcast (1.9875691500e-4f);
        y = y * x + V::broadcast (1.3981999507e-3f);
        y = y * x + V::broadcast (8.3334519073e-3f);
        y = y * x + V::broadcast (4.1665795894e-2f);
        y = y * x + V::broadcast (1.6666665459e-1f);
        y = y * x + V::broadcast (5.0000001201e-1f);
        y = y * z + x + V::broadcast (1.0f);

        // n = -127 builds the bit pattern of +0, which is what e^x rounds to there.
        const auto twoToN = bitsAsFloat ((truncateToInt (n) + IntLanes<V>::broadcast (127)).template shiftedLeft<23>());
        return y * twoToN;
    }

    template <typename V>
    SORVELA_ALWAYS_INLINE V log10 (V x) noexcept
    {
        return log (x) / V::broadcast (2.30258509299404568402f);
    }

    template <typename V>
    SORVELA_ALWAYS_INLINE V pow10 (V y) noexcept
    {
        return exp (y * V::broadcast (2.30258509299404568402f));
    }

    struct SinCos { Vec4 sin, cos; };

    inline SinCos sinCos (Vec4 x) noexcept
    {
        const auto signMask = Vec4::broadcast (-0.0f);
        auto sinSign = x & signMask;
        x = abs (x);

        // Octant index rounded up to even: j · π/4 is the nearest multiple of π/2 below or at the octant.
        auto j = truncateToInt (x * Vec4::broadcast (1.27323954473516f));
        j = (j + Int4::broadcast (1)) & Int4::broadcast (~1);
        const auto y = toFloat (j);

        // Lanes in quadrants 0 and 2 take the sine polynomial for sin; 1 and 3 swap the polynomials.
        const auto sinPolynomialForSin = bitsAsFloat (equalMask (j & Int4::broadcast (2), Int4::broadcast (0)));
        sinSign = sinSign ^ bitsAsFloat ((j & Int4::broadcast (4)).shiftedLeft<29>());
        const auto cosSign = bitsAsFloat ((~(j - Int4::broadcast (2)) & Int4::broadcast (4)).shiftedLeft<29>());

        // π/4 in three parts, each exact against y, so the reduction loses nothing.
        x = ((x - y * Vec4::broadcast (0.78515625f))
               - y * Vec4::broadcast (2.4187564849853515625e-4f))
               - y * Vec4::broadcast (3.77489497744594108e-8f);

        const auto z = x * x;
        auto cosPoly = Vec4::broadcast (2.443315711809948e-5f);
        cosPoly = cosPoly * z + Vec4::broadcast (-1.388731625493765e-3f);
        cosPoly = cosPoly * z + Vec4::broadcast (4.166664568298827e-2f);
        cosPoly = cosPoly * z * z - Vec4::broadcast (0.5f) * z + Vec4::broadcast (1.0f);

        auto sinPoly = Vec4::broadcast (-1.9515295891e-4f);
        sinPoly = sinPoly * z + Vec4::broadcast (8.3321608736e-3f);
        sinPoly = sinPoly * z + Vec4::broadcast (-1.6666654611e-1f);
        sinPoly = sinPoly * z * x + x;

        return { select (sinPolynomialForSin, sinPoly, cosPoly) ^ sinSign,
                 select (sinPolynomialForSin, cosPoly, sinPoly) ^ cosSign };
    }
}
