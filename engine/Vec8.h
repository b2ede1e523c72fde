#pragma once

// Eight single-precision lanes on AVX2, for loops whose iterations are
// independent. Each operation is Vec4's on twice the lanes, so a formula
// written for both gives the same value in every lane.
//
// The library is built for plain x86-64: code on these lanes only runs in a
// function marked SORVELA_FOR_AVX2, and only where processorHasAvx2() says so.

#include "engine/Vec4.h"

#if SORVELA_VEC4_SSE2 && defined(__x86_64__) && defined(__GNUC__)
    #define SORVELA_HAS_VEC8 1
#else
    #define SORVELA_HAS_VEC8 0
#endif

#if SORVELA_HAS_VEC8

#include <immintrin.h>

// The lanes' own operations carry the AVX2 target and are inlined into a
// function marked SORVELA_FOR_AVX2; `flatten` pulls in the generic formulas
// between them, so none of it stays a call. No FMA: products and sums must
// round as they do on four lanes.
//
// Eight-lane values may only pass between functions that both have AVX2
// (marked SORVELA_VEC8_OPERATION or SORVELA_FOR_AVX2), or into an always-inline
// template: elsewhere they are passed in memory, and an unoptimised build,
// which does not flatten, would mix the two conventions.
#define SORVELA_VEC8_OPERATION __attribute__ ((target ("avx2"))) inline
#define SORVELA_FOR_AVX2 __attribute__ ((target ("avx2"), flatten))

struct Int8
{
    __m256i v;

    SORVELA_VEC8_OPERATION static Int8 broadcast (int32_t x) noexcept      { return { _mm256_set1_epi32 (x) }; }

    SORVELA_VEC8_OPERATION friend Int8 operator+ (Int8 a, Int8 b) noexcept { return { _mm256_add_epi32 (a.v, b.v) }; }
    SORVELA_VEC8_OPERATION friend Int8 operator- (Int8 a, Int8 b) noexcept { return { _mm256_sub_epi32 (a.v, b.v) }; }
    SORVELA_VEC8_OPERATION friend Int8 operator& (Int8 a, Int8 b) noexcept { return { _mm256_and_si256 (a.v, b.v) }; }
    SORVELA_VEC8_OPERATION friend Int8 operator| (Int8 a, Int8 b) noexcept { return { _mm256_or_si256 (a.v, b.v) }; }
    SORVELA_VEC8_OPERATION friend Int8 operator~ (Int8 a) noexcept         { return { _mm256_xor_si256 (a.v, _mm256_set1_epi32 (-1)) }; }

    template <int bits> SORVELA_VEC8_OPERATION Int8 shiftedLeft() const noexcept         { return { _mm256_slli_epi32 (v, bits) }; }
    template <int bits> SORVELA_VEC8_OPERATION Int8 shiftedRightLogical() const noexcept { return { _mm256_srli_epi32 (v, bits) }; }

    SORVELA_VEC8_OPERATION friend Int8 equalMask (Int8 a, Int8 b) noexcept { return { _mm256_cmpeq_epi32 (a.v, b.v) }; }
};

struct Vec8
{
    __m256 v;

    static constexpr int lanes = 8;

    SORVELA_VEC8_OPERATION static Vec8 broadcast (float x) noexcept                  { return { _mm256_set1_ps (x) }; }
    SORVELA_VEC8_OPERATION static Vec8 zero() noexcept                               { return { _mm256_setzero_ps() }; }
    SORVELA_VEC8_OPERATION static Vec8 loadUnaligned (const float* source) noexcept  { return { _mm256_loadu_ps (source) }; }
    SORVELA_VEC8_OPERATION void storeUnaligned (float* destination) const noexcept   { _mm256_storeu_ps (destination, v); }

    // (low lanes 0 to 3, high lanes 0 to 3)
    SORVELA_VEC8_OPERATION static Vec8 fromHalves (Vec4 low, Vec4 high) noexcept
    {
        return { _mm256_insertf128_ps (_mm256_castps128_ps256 (low.v), high.v, 1) };
    }
    SORVELA_VEC8_OPERATION Vec4 lowHalf() const noexcept  { return { _mm256_castps256_ps128 (v) }; }
    SORVELA_VEC8_OPERATION Vec4 highHalf() const noexcept { return { _mm256_extractf128_ps (v, 1) }; }
    // Lanes 0 to 3 to `low`, 4 to 7 to `high`, each unaligned.
    SORVELA_VEC8_OPERATION void storeHalves (float* low, float* high) const noexcept
    {
        _mm_storeu_ps (low, _mm256_castps256_ps128 (v));
        _mm_storeu_ps (high, _mm256_extractf128_ps (v, 1));
    }

    SORVELA_VEC8_OPERATION friend Vec8 operator+ (Vec8 a, Vec8 b) noexcept { return { _mm256_add_ps (a.v, b.v) }; }
    SORVELA_VEC8_OPERATION friend Vec8 operator- (Vec8 a, Vec8 b) noexcept { return { _mm256_sub_ps (a.v, b.v) }; }
    SORVELA_VEC8_OPERATION friend Vec8 operator* (Vec8 a, Vec8 b) noexcept { return { _mm256_mul_ps (a.v, b.v) }; }
    SORVELA_VEC8_OPERATION friend Vec8 operator/ (Vec8 a, Vec8 b) noexcept { return { _mm256_div_ps (a.v, b.v) }; }
    SORVELA_VEC8_OPERATION friend Vec8 operator- (Vec8 a) noexcept         { return { _mm256_xor_ps (a.v, _mm256_set1_ps (-0.0f)) }; }

    SORVELA_VEC8_OPERATION friend Vec8 operator& (Vec8 a, Vec8 b) noexcept { return { _mm256_and_ps (a.v, b.v) }; }
    SORVELA_VEC8_OPERATION friend Vec8 operator| (Vec8 a, Vec8 b) noexcept { return { _mm256_or_ps (a.v, b.v) }; }
    SORVELA_VEC8_OPERATION friend Vec8 operator^ (Vec8 a, Vec8 b) noexcept { return { _mm256_xor_ps (a.v, b.v) }; }
    // a & ~b
    SORVELA_VEC8_OPERATION friend Vec8 andNot (Vec8 a, Vec8 b) noexcept    { return { _mm256_andnot_ps (b.v, a.v) }; }

    // The ordered, signalling predicates of SSE's cmpltps and its kin.
    SORVELA_VEC8_OPERATION friend Vec8 lessThan (Vec8 a, Vec8 b) noexcept       { return { _mm256_cmp_ps (a.v, b.v, _CMP_LT_OS) }; }
    SORVELA_VEC8_OPERATION friend Vec8 greaterThan (Vec8 a, Vec8 b) noexcept    { return { _mm256_cmp_ps (a.v, b.v, _CMP_GT_OS) }; }
    SORVELA_VEC8_OPERATION friend Vec8 greaterOrEqual (Vec8 a, Vec8 b) noexcept { return { _mm256_cmp_ps (a.v, b.v, _CMP_GE_OS) }; }

    SORVELA_VEC8_OPERATION friend Vec8 min (Vec8 a, Vec8 b) noexcept { return { _mm256_min_ps (a.v, b.v) }; }
    SORVELA_VEC8_OPERATION friend Vec8 max (Vec8 a, Vec8 b) noexcept { return { _mm256_max_ps (a.v, b.v) }; }

    // The same hardware estimates as Vec4's, lane for lane.
    SORVELA_VEC8_OPERATION friend Vec8 reciprocalEstimate (Vec8 a) noexcept  { return { _mm256_rcp_ps (a.v) }; }
    SORVELA_VEC8_OPERATION friend Vec8 inverseSqrtEstimate (Vec8 a) noexcept { return { _mm256_rsqrt_ps (a.v) }; }

    // For masks: every lane set.
    SORVELA_VEC8_OPERATION friend bool allLanes (Vec8 mask) noexcept { return _mm256_movemask_ps (mask.v) == 0xFF; }
};

SORVELA_VEC8_OPERATION Int8 truncateToInt (Vec8 a) noexcept { return { _mm256_cvttps_epi32 (a.v) }; }
SORVELA_VEC8_OPERATION Vec8 toFloat (Int8 a) noexcept       { return { _mm256_cvtepi32_ps (a.v) }; }
SORVELA_VEC8_OPERATION Int8 bitsAsInt (Vec8 a) noexcept     { return { _mm256_castps_si256 (a.v) }; }
SORVELA_VEC8_OPERATION Vec8 bitsAsFloat (Int8 a) noexcept   { return { _mm256_castsi256_ps (a.v) }; }

SORVELA_VEC8_OPERATION Vec8 select (Vec8 mask, Vec8 whenTrue, Vec8 whenFalse) noexcept
{
    return (mask & whenTrue) | andNot (whenFalse, mask);
}

SORVELA_VEC8_OPERATION Vec8 abs (Vec8 a) noexcept
{
    return andNot (a, Vec8::broadcast (-0.0f));
}

// Whether the processor and the system both support AVX2; read once, when the
// library loads.
bool processorHasAvx2() noexcept;

#endif
