/*
 * Defines two layouts of three small value types: Int4, with four 32-bit integer lanes; Vec4, with
 * four float lanes; and Double2, with two double lanes. The preprocessor picks one layout per
 * build. Both layouts expose the same member names and free functions, so DSP code compiles
 * unchanged against either. Vec4 comparisons yield masks that feed the bitwise operators, select
 * and allLanes. bitsAsInt and bitsAsFloat move a lane's bit pattern between Vec4 and Int4
 * unchanged, so integer shifts and masks can work on float bits. The two macros at the end only
 * change how loops are compiled, not what they compute.
 */
#pragma once

// Four single-precision lanes (and two double-precision ones) computed
// together: SSE2 on x86_64, plain arrays elsewhere. Both backends do the same IEEE operations in the same order, so a
// formula gives the same lanes on either (only the hardware reciprocal
// estimates differ, and Newton steps refine those to the same few ulps).
//
// Comparisons return masks (all bits set in a true lane) for `select`, so the
// DSP can take both sides of a branch and pick per lane without branching.

#include <cstdint>
#include <cstring>

// SORVELA_VEC4_PORTABLE forces the portable lanes, to check them on x86_64 too.
#if ! defined(SORVELA_VEC4_PORTABLE) && (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
    #define SORVELA_VEC4_SSE2 1
    #include <emmintrin.h>
#else
    // The portable lanes need <cmath> only for std::sqrt in inverseSqrtEstimate.
    #define SORVELA_VEC4_SSE2 0
    #include <cmath>
#endif

#if SORVELA_VEC4_SSE2

// Four 32-bit integer lanes in one SSE2 register, mostly reached through bitsAsInt on a Vec4.
struct Int4
{
    __m128i v;

    static Int4 broadcast (int32_t x) noexcept            { return { _mm_set1_epi32 (x) }; }

    // Integer lane arithmetic wraps modulo 2^32 and never saturates; the portable operators copy
    // this by going through uint32_t.
    friend Int4 operator+ (Int4 a, Int4 b) noexcept       { return { _mm_add_epi32 (a.v, b.v) }; }
    friend Int4 operator- (Int4 a, Int4 b) noexcept       { return { _mm_sub_epi32 (a.v, b.v) }; }
    friend Int4 operator& (Int4 a, Int4 b) noexcept       { return { _mm_and_si128 (a.v, b.v) }; }
    friend Int4 operator| (Int4 a, Int4 b) noexcept       { return { _mm_or_si128 (a.v, b.v) }; }
    // SSE2 has no bitwise NOT instruction, so every bit is flipped by XOR with an all-ones lane.
    friend Int4 operator~ (Int4 a) noexcept               { return { _mm_xor_si128 (a.v, _mm_set1_epi32 (-1)) }; }

    // The shift count is a template argument because _mm_slli_epi32 and _mm_srli_epi32 are called
    // with a compile-time count here.
    template <int bits> Int4 shiftedLeft() const noexcept          { return { _mm_slli_epi32 (v, bits) }; }
    template <int bits> Int4 shiftedRightLogical() const noexcept  { return { _mm_srli_epi32 (v, bits) }; }

    // A lane is -1 (all bits set) where the two integers match and 0 elsewhere, the same mask form
    // as the Vec4 comparisons.
    friend Int4 equalMask (Int4 a, Int4 b) noexcept        { return { _mm_cmpeq_epi32 (a.v, b.v) }; }
};

struct Vec4
{
    __m128 v;

    static constexpr int lanes = 4;

    static Vec4 broadcast (float x) noexcept              { return { _mm_set1_ps (x) }; }
    static Vec4 zero() noexcept                           { return { _mm_setzero_ps() }; }
    // _mm_setr_ps takes lanes lowest first, so a becomes lane 0 and the value that first()
    // returns.
    static Vec4 fromLanes (float a, float b, float c, float d) noexcept { return { _mm_setr_ps (a, b, c, d) }; }
    // `source` must be 16-byte aligned.
    static Vec4 load (const float* source) noexcept       { return { _mm_load_ps (source) }; }
    static Vec4 loadUnaligned (const float* source) noexcept { return { _mm_loadu_ps (source) }; }
    // Like load, store needs a 16-byte aligned pointer; storeUnaligned takes any address.
    void store (float* destination) const noexcept        { _mm_store_ps (destination, v); }
    void storeUnaligned (float* destination) const noexcept { _mm_storeu_ps (destination, v); }

    float first() const noexcept                          { return _mm_cvtss_f32 (v); }
    // The index is masked to two bits, so it wraps instead of reading outside the array: 5 reads
    // lane 1, and -1 becomes 0xFFFFFFFF and reads lane 3.
    float lane (int index) const noexcept
    {
        alignas (16) float values[4];
        _mm_store_ps (values, v);
        return values[(unsigned) index & 3u];
    }

    friend Vec4 operator+ (Vec4 a, Vec4 b) noexcept       { return { _mm_add_ps (a.v, b.v) }; }
    friend Vec4 operator- (Vec4 a, Vec4 b) noexcept       { return { _mm_sub_ps (a.v, b.v) }; }
    friend Vec4 operator* (Vec4 a, Vec4 b) noexcept       { return { _mm_mul_ps (a.v, b.v) }; }
    friend Vec4 operator/ (Vec4 a, Vec4 b) noexcept       { return { _mm_div_ps (a.v, b.v) }; }
    // Negation flips only the sign bit (XOR with -0.0f) instead of subtracting from zero, so 0.0
    // becomes -0.0 and a NaN keeps its payload.
    friend Vec4 operator- (Vec4 a) noexcept               { return { _mm_xor_ps (a.v, _mm_set1_ps (-0.0f)) }; }
    Vec4& operator+= (Vec4 b) noexcept                    { v = _mm_add_ps (v, b.v); return *this; }
    Vec4& operator-= (Vec4 b) noexcept                    { v = _mm_sub_ps (v, b.v); return *this; }
    Vec4& operator*= (Vec4 b) noexcept                    { v = _mm_mul_ps (v, b.v); return *this; }

    // Bitwise operators on float lanes are meant for masks and sign-bit work; on ordinary values
    // they combine raw IEEE bits.
    friend Vec4 operator& (Vec4 a, Vec4 b) noexcept       { return { _mm_and_ps (a.v, b.v) }; }
    friend Vec4 operator| (Vec4 a, Vec4 b) noexcept       { return { _mm_or_ps (a.v, b.v) }; }
    friend Vec4 operator^ (Vec4 a, Vec4 b) noexcept       { return { _mm_xor_ps (a.v, b.v) }; }
    // a & ~b
    friend Vec4 andNot (Vec4 a, Vec4 b) noexcept          { return { _mm_andnot_ps (b.v, a.v) }; }

    // These are ordered comparisons: a lane holding a NaN in either operand always gives a clear
    // mask lane, in both layouts.
    friend Vec4 lessThan (Vec4 a, Vec4 b) noexcept        { return { _mm_cmplt_ps (a.v, b.v) }; }
    friend Vec4 lessOrEqual (Vec4 a, Vec4 b) noexcept     { return { _mm_cmple_ps (a.v, b.v) }; }
    friend Vec4 greaterThan (Vec4 a, Vec4 b) noexcept     { return { _mm_cmpgt_ps (a.v, b.v) }; }
    friend Vec4 greaterOrEqual (Vec4 a, Vec4 b) noexcept  { return { _mm_cmpge_ps (a.v, b.v) }; }
    friend Vec4 equal (Vec4 a, Vec4 b) noexcept           { return { _mm_cmpeq_ps (a.v, b.v) }; }

    // When the two lanes compare equal, such as -0.0 and +0.0, minps and maxps return the second
    // operand.
    friend Vec4 min (Vec4 a, Vec4 b) noexcept             { return { _mm_min_ps (a.v, b.v) }; }
    friend Vec4 max (Vec4 a, Vec4 b) noexcept             { return { _mm_max_ps (a.v, b.v) }; }

    // Low-precision hardware estimates (about 12 bits); refine before use.
    friend Vec4 reciprocalEstimate (Vec4 a) noexcept      { return { _mm_rcp_ps (a.v) }; }
    friend Vec4 inverseSqrtEstimate (Vec4 a) noexcept     { return { _mm_rsqrt_ps (a.v) }; }

    // (lane 0, lane 0, lane 1, lane 1)
    Vec4 spreadLowPair() const noexcept                   { return { _mm_unpacklo_ps (v, v) }; }
    // (lane 2, lane 2, lane 3, lane 3)
    Vec4 spreadHighPair() const noexcept                  { return { _mm_unpackhi_ps (v, v) }; }
    // (a0, a1, b0, b1)
    friend Vec4 lowHalves (Vec4 a, Vec4 b) noexcept       { return { _mm_movelh_ps (a.v, b.v) }; }
    // (a2, a3, b2, b3)
    friend Vec4 highHalves (Vec4 a, Vec4 b) noexcept      { return { _mm_movehl_ps (b.v, a.v) }; }
    // For masks: every lane set.
    friend bool allLanes (Vec4 mask) noexcept             { return _mm_movemask_ps (mask.v) == 0xF; }
    // (a0, b0, a1, b1) and (a2, b2, a3, b3)
    friend Vec4 interleaveLow (Vec4 a, Vec4 b) noexcept   { return { _mm_unpacklo_ps (a.v, b.v) }; }
    // interleaveLow and interleaveHigh together turn separate left and right vectors into
    // alternating sample pairs, with no loss of lanes.
    friend Vec4 interleaveHigh (Vec4 a, Vec4 b) noexcept  { return { _mm_unpackhi_ps (a.v, b.v) }; }
};

// Two double-precision lanes.
struct Double2
{
    __m128d v;

    static Double2 broadcast (double x) noexcept          { return { _mm_set1_pd (x) }; }
    static Double2 fromLanes (double a, double b) noexcept { return { _mm_setr_pd (a, b) }; }
    static Double2 fromFloats (float a, float b) noexcept { return fromLanes ((double) a, (double) b); }
    double lane0() const noexcept                         { return _mm_cvtsd_f64 (v); }
    // _mm_unpackhi_pd copies the high double into the low slot, where _mm_cvtsd_f64 can read it.
    double lane1() const noexcept                         { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }
    // Both lanes rounded to float, as a float cast rounds each.
    void storeAsFloats (float& a, float& b) const noexcept
    {
        // _mm_cvtpd_ps writes the two rounded floats to lanes 0 and 1 and zeros the upper lanes;
        // the shuffle then brings lane 1 down to lane 0 to extract it.
        const __m128 f = _mm_cvtpd_ps (v);
        a = _mm_cvtss_f32 (f);
        b = _mm_cvtss_f32 (_mm_shuffle_ps (f, f, _MM_SHUFFLE (1, 1, 1, 1)));
    }

    // Double2 has only add, subtract and multiply; any other operation must go through lane0 and
    // lane1.
    friend Double2 operator+ (Double2 a, Double2 b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
    friend Double2 operator- (Double2 a, Double2 b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
    friend Double2 operator* (Double2 a, Double2 b) noexcept { return { _mm_mul_pd (a.v, b.v) }; }
};

// Truncates toward zero: 2.7 gives 2 and -2.7 gives -2. NaN and values outside the int32 range
// give INT32_MIN.
inline Int4 truncateToInt (Vec4 a) noexcept           { return { _mm_cvttps_epi32 (a.v) }; }
// An integer above 2^24 in magnitude is rounded to the nearest representable float: 16777217
// becomes 16777216.
inline Vec4 toFloat (Int4 a) noexcept                 { return { _mm_cvtepi32_ps (a.v) }; }
// Reinterprets the bits without converting: a lane holding 1.0f reads as 0x3F800000.
inline Int4 bitsAsInt (Vec4 a) noexcept               { return { _mm_castps_si128 (a.v) }; }
inline Vec4 bitsAsFloat (Int4 a) noexcept             { return { _mm_castsi128_ps (a.v) }; }

#else

// Plain four-integer array; each operation loops over the lanes or applies a lambda per lane
// through map.
struct Int4
{
    int32_t x[4];

    static Int4 broadcast (int32_t s) noexcept            { return { { s, s, s, s } }; }

    template <typename Op> static Int4 map (Int4 a, Int4 b, Op op) noexcept
    {
        return { { op (a.x[0], b.x[0]), op (a.x[1], b.x[1]), op (a.x[2], b.x[2]), op (a.x[3], b.x[3]) } };
    }

    // Wrapping arithmetic, as the SSE2 integer lanes do.
    friend Int4 operator+ (Int4 a, Int4 b) noexcept { return map (a, b, [] (int32_t p, int32_t q) { return (int32_t) ((uint32_t) p + (uint32_t) q); }); }
    friend Int4 operator- (Int4 a, Int4 b) noexcept { return map (a, b, [] (int32_t p, int32_t q) { return (int32_t) ((uint32_t) p - (uint32_t) q); }); }
    friend Int4 operator& (Int4 a, Int4 b) noexcept { return map (a, b, [] (int32_t p, int32_t q) { return p & q; }); }
    friend Int4 operator| (Int4 a, Int4 b) noexcept { return map (a, b, [] (int32_t p, int32_t q) { return p | q; }); }
    friend Int4 operator~ (Int4 a) noexcept         { return { { ~a.x[0], ~a.x[1], ~a.x[2], ~a.x[3] } }; }

    // The shift is done on uint32_t because left-shifting a negative signed value is undefined in
    // C++, and a right shift of an unsigned value fills with zeros, as a logical shift must.
    template <int bits> Int4 shiftedLeft() const noexcept
    {
        Int4 r;
        for (int i = 0; i < 4; ++i) r.x[i] = (int32_t) ((uint32_t) x[i] << bits);
        return r;
    }
    template <int bits> Int4 shiftedRightLogical() const noexcept
    {
        Int4 r;
        for (int i = 0; i < 4; ++i) r.x[i] = (int32_t) ((uint32_t) x[i] >> bits);
        return r;
    }

    friend Int4 equalMask (Int4 a, Int4 b) noexcept { return map (a, b, [] (int32_t p, int32_t q) { return p == q ? -1 : 0; }); }
};

// The alignas keeps this type's size and alignment equal to the SSE layout, although its own loads
// and stores use memcpy and need no alignment.
struct Vec4
{
    alignas (16) float x[4];

    static constexpr int lanes = 4;

    static Vec4 broadcast (float s) noexcept              { return { { s, s, s, s } }; }
    static Vec4 zero() noexcept                           { return broadcast (0.0f); }
    static Vec4 fromLanes (float a, float b, float c, float d) noexcept { return { { a, b, c, d } }; }
    // Unlike the SSE layout, an unaligned pointer works here, so a misaligned load can pass
    // portable checks and still fail under SSE2.
    static Vec4 load (const float* source) noexcept       { return loadUnaligned (source); }
    static Vec4 loadUnaligned (const float* source) noexcept { Vec4 r; std::memcpy (r.x, source, sizeof (r.x)); return r; }
    void store (float* destination) const noexcept        { storeUnaligned (destination); }
    void storeUnaligned (float* destination) const noexcept { std::memcpy (destination, x, sizeof (x)); }

    float first() const noexcept                          { return x[0]; }
    float lane (int index) const noexcept                 { return x[(unsigned) index & 3u]; }

    template <typename Op> static Vec4 map (Vec4 a, Vec4 b, Op op) noexcept
    {
        return { { op (a.x[0], b.x[0]), op (a.x[1], b.x[1]), op (a.x[2], b.x[2]), op (a.x[3], b.x[3]) } };
    }
    // Lanes are copied through memcpy into int32_t arrays, so their bits are read and written
    // without breaking C++ aliasing rules.
    template <typename Op> static Vec4 mapBits (Vec4 a, Vec4 b, Op op) noexcept
    {
        int32_t p[4], q[4];
        std::memcpy (p, a.x, sizeof p);
        std::memcpy (q, b.x, sizeof q);
        for (int i = 0; i < 4; ++i) p[i] = op (p[i], q[i]);
        Vec4 r;
        std::memcpy (r.x, p, sizeof p);
        return r;
    }
    // Writing -1 sets all 32 bits of a lane. The resulting float is a NaN bit pattern, but it
    // matches the SSE mask bit for bit, so select and the bitwise operators act the same on both
    // layouts.
    template <typename Op> static Vec4 compare (Vec4 a, Vec4 b, Op op) noexcept
    {
        int32_t m[4];
        for (int i = 0; i < 4; ++i) m[i] = op (a.x[i], b.x[i]) ? -1 : 0;
        Vec4 r;
        std::memcpy (r.x, m, sizeof m);
        return r;
    }

    friend Vec4 operator+ (Vec4 a, Vec4 b) noexcept       { return map (a, b, [] (float p, float q) { return p + q; }); }
    friend Vec4 operator- (Vec4 a, Vec4 b) noexcept       { return map (a, b, [] (float p, float q) { return p - q; }); }
    friend Vec4 operator* (Vec4 a, Vec4 b) noexcept       { return map (a, b, [] (float p, float q) { return p * q; }); }
    friend Vec4 operator/ (Vec4 a, Vec4 b) noexcept       { return map (a, b, [] (float p, float q) { return p / q; }); }
    friend Vec4 operator- (Vec4 a) noexcept               { return a ^ broadcast (-0.0f); }
    Vec4& operator+= (Vec4 b) noexcept                    { return *this = *this + b; }
    Vec4& operator-= (Vec4 b) noexcept                    { return *this = *this - b; }
    Vec4& operator*= (Vec4 b) noexcept                    { return *this = *this * b; }

    friend Vec4 operator& (Vec4 a, Vec4 b) noexcept       { return mapBits (a, b, [] (int32_t p, int32_t q) { return p & q; }); }
    friend Vec4 operator| (Vec4 a, Vec4 b) noexcept       { return mapBits (a, b, [] (int32_t p, int32_t q) { return p | q; }); }
    friend Vec4 operator^ (Vec4 a, Vec4 b) noexcept       { return mapBits (a, b, [] (int32_t p, int32_t q) { return p ^ q; }); }
    friend Vec4 andNot (Vec4 a, Vec4 b) noexcept          { return mapBits (a, b, [] (int32_t p, int32_t q) { return p & ~q; }); }

    friend Vec4 lessThan (Vec4 a, Vec4 b) noexcept        { return compare (a, b, [] (float p, float q) { return p < q; }); }
    friend Vec4 lessOrEqual (Vec4 a, Vec4 b) noexcept     { return compare (a, b, [] (float p, float q) { return p <= q; }); }
    friend Vec4 greaterThan (Vec4 a, Vec4 b) noexcept     { return compare (a, b, [] (float p, float q) { return p > q; }); }
    friend Vec4 greaterOrEqual (Vec4 a, Vec4 b) noexcept  { return compare (a, b, [] (float p, float q) { return p >= q; }); }
    friend Vec4 equal (Vec4 a, Vec4 b) noexcept           { return compare (a, b, [] (float p, float q) { return p == q; }); }

    // Same NaN rule as minps / maxps: the second operand wins unless the first is strictly smaller / larger.
    friend Vec4 min (Vec4 a, Vec4 b) noexcept             { return map (a, b, [] (float p, float q) { return p < q ? p : q; }); }
    friend Vec4 max (Vec4 a, Vec4 b) noexcept             { return map (a, b, [] (float p, float q) { return p > q ? p : q; }); }

    // Exact division stands in for the hardware estimate; a zero lane gives infinity, as rcpps
    // does.
    friend Vec4 reciprocalEstimate (Vec4 a) noexcept      { return map (a, a, [] (float p, float) { return 1.0f / p; }); }
    friend Vec4 inverseSqrtEstimate (Vec4 a) noexcept     { return map (a, a, [] (float p, float) { return 1.0f / std::sqrt (p); }); }

    Vec4 spreadLowPair() const noexcept                   { return { { x[0], x[0], x[1], x[1] } }; }
    Vec4 spreadHighPair() const noexcept                  { return { { x[2], x[2], x[3], x[3] } }; }
    friend Vec4 lowHalves (Vec4 a, Vec4 b) noexcept       { return { { a.x[0], a.x[1], b.x[0], b.x[1] } }; }
    friend Vec4 highHalves (Vec4 a, Vec4 b) noexcept      { return { { a.x[2], a.x[3], b.x[2], b.x[3] } }; }
    // Only the sign bit of each lane is tested, matching _mm_movemask_ps, so a lane holding -0.0f
    // counts as set. Only true masks give a meaningful answer.
    friend bool allLanes (Vec4 mask) noexcept
    {
        int32_t m[4];
        std::memcpy (m, mask.x, sizeof m);
        return m[0] < 0 && m[1] < 0 && m[2] < 0 && m[3] < 0;
    }
    friend Vec4 interleaveLow (Vec4 a, Vec4 b) noexcept   { return { { a.x[0], b.x[0], a.x[1], b.x[1] } }; }
    friend Vec4 interleaveHigh (Vec4 a, Vec4 b) noexcept  { return { { a.x[2], b.x[2], a.x[3], b.x[3] } }; }
};

struct Double2
{
    double x[2];

    static Double2 broadcast (double s) noexcept          { return { { s, s } }; }
    static Double2 fromLanes (double a, double b) noexcept { return { { a, b } }; }
    static Double2 fromFloats (float a, float b) noexcept { return fromLanes ((double) a, (double) b); }
    double lane0() const noexcept                         { return x[0]; }
    double lane1() const noexcept                         { return x[1]; }
    void storeAsFloats (float& a, float& b) const noexcept { a = (float) x[0]; b = (float) x[1]; }

    friend Double2 operator+ (Double2 a, Double2 b) noexcept { return { { a.x[0] + b.x[0], a.x[1] + b.x[1] } }; }
    friend Double2 operator- (Double2 a, Double2 b) noexcept { return { { a.x[0] - b.x[0], a.x[1] - b.x[1] } }; }
    friend Double2 operator* (Double2 a, Double2 b) noexcept { return { { a.x[0] * b.x[0], a.x[1] * b.x[1] } }; }
};

// Copies cvttps2dq on purpose, so conversions agree across the two layouts even for bad input.
inline Int4 truncateToInt (Vec4 a) noexcept
{
    // cvttps2dq gives INT32_MIN for NaN and out-of-range lanes.
    Int4 r;
    for (int i = 0; i < 4; ++i)
        r.x[i] = (a.x[i] > -2147483648.0f && a.x[i] < 2147483648.0f) ? (int32_t) a.x[i] : INT32_MIN;
    return r;
}
inline Vec4 toFloat (Int4 a) noexcept                 { return { { (float) a.x[0], (float) a.x[1], (float) a.x[2], (float) a.x[3] } }; }
// memcpy reinterprets the float bits as integers without converting the values.
inline Int4 bitsAsInt (Vec4 a) noexcept               { Int4 r; std::memcpy (r.x, a.x, sizeof (r.x)); return r; }
inline Vec4 bitsAsFloat (Int4 a) noexcept             { Vec4 r; std::memcpy (r.x, a.x, sizeof (r.x)); return r; }

#endif

// A hot loop marked with this also gets a VEX-encoded copy, picked when the
// library loads on a processor with AVX: the same operations, so the same
// results, without the register copies that two-operand SSE needs.
#if SORVELA_VEC4_SSE2 && defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__)
    #define SORVELA_ALSO_FOR_AVX __attribute__ ((target_clones ("avx", "default")))
#else
    #define SORVELA_ALSO_FOR_AVX
#endif

// For the per-sample steps of the filters: inlined into their loops whatever
// the compiler's size estimate, as their states must stay in registers.
#if defined(__GNUC__)
    #define SORVELA_ALWAYS_INLINE __attribute__ ((always_inline)) inline
#else
    // Without GCC-style attributes this is only an inline hint, so the compiler may still leave a
    // filter step out of line.
    #define SORVELA_ALWAYS_INLINE inline
#endif

// Lanes of `whenTrue` where `mask` is set, of `whenFalse` elsewhere.
inline Vec4 select (Vec4 mask, Vec4 whenTrue, Vec4 whenFalse) noexcept
{
    // Works bit by bit, so each mask lane must be all ones or all zeros: a set lane keeps all of
    // whenTrue's bits, a clear lane all of whenFalse's. Any other bit pattern would mix bits from
    // both operands.
    return (mask & whenTrue) | andNot (whenFalse, mask);
}

inline Vec4 abs (Vec4 a) noexcept
{
    // Clears only the sign bit: -3.5 becomes 3.5, -0.0 becomes 0.0, and a NaN stays a NaN with its
    // sign cleared.
    return andNot (a, Vec4::broadcast (-0.0f));
}
