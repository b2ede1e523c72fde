#pragma once

#include "engine/QuadBiquad.h"
#include "engine/Vec8.h"

// Four bands per channel whose sum keeps the input's magnitude: below 500 Hz,
// 500 Hz to the low edge, low edge to high edge, above the high edge.
// Fourth-order Linkwitz-Riley crossovers (two Butterworth stages in series);
// each branch also passes the all-pass of the split it does not take part in,
// so the four bands add up to an all-pass.
struct BandSplitterChannel
{
    QuadBiquad lowSplitA, lowSplitB;      // (LP, HP, LP, HP) at the low edge
    QuadBiquad upperSplitA, upperSplitB;  // (LP 500, HP 500, LP high, HP high)
    QuadBiquad phaseAllPass;              // (AP high, AP 500, AP high, AP 500)
};

struct BandSplitter
{
    static constexpr float fixedSplitHz = 500.0f;

    BandSplitterChannel channels[2];  // left, right
    bool invalid = false;
};

// Keeps the filter states, so a redesign mid-stream carries on without a transient.
void designBandSplit (BandSplitter& splitter, float low, float high, float sampleRate) noexcept;
void clearBandSplit (BandSplitter& splitter) noexcept;

// Lanes of the result: B0 (below 500 Hz), B1 (500 Hz to low edge), B2 (the band), B3 (above it).
inline Vec4 splitFrame (BandSplitterChannel& c, float x) noexcept
{
    auto lanes = processQuadBiquad (c.lowSplitA, Vec4::broadcast (x));
    lanes = processQuadBiquad (c.lowSplitB, lanes);
    lanes = processQuadBiquad (c.phaseAllPass, lanes);
    lanes = lanes.spreadLowPair();
    lanes = processQuadBiquad (c.upperSplitA, lanes);
    return processQuadBiquad (c.upperSplitB, lanes);
}

// One biquad stage on the lanes of V, in transposed direct form II.
template <typename V>
struct SplitStage
{
    V b0, b1, a1, a2, s1, s2;
};

// Both channels' splits in seven four-lane stages instead of ten. The low-edge
// crossovers and the all-passes compute every lane twice in BandSplitterChannel
// (lanes 2 and 3 repeat 0 and 1), so here the left channel takes lanes 0 and 1
// and the right lanes 2 and 3. Per lane the arithmetic is splitFrame's, except
// that b2 · x, equal to b0 · x (or to x in the all-passes), is not formed twice.
struct PackedBandSplit
{
    using Stage = SplitStage<Vec4>;

    Stage lowSplitA, lowSplitB, phaseAllPass;   // (left LP, left HP, right LP, right HP) and so on
    Stage upperSplitA[2], upperSplitB[2];       // per channel, as in BandSplitterChannel

    explicit PackedBandSplit (const BandSplitter& splitter) noexcept;
    void storeState (BandSplitter& splitter) const noexcept;

    // Low-pass and high-pass lanes: b2 = b0.
    template <typename V>
    SORVELA_ALWAYS_INLINE static V crossover (SplitStage<V>& f, V x) noexcept
    {
        const auto b0x = f.b0 * x;
        const auto y = b0x + f.s1;
        f.s1 = f.s2 + (f.b1 * x - f.a1 * y);
        f.s2 = b0x - f.a2 * y;
        return y;
    }

    // All-pass lanes: b2 = 1.
    SORVELA_ALWAYS_INLINE static Vec4 allPass (Stage& f, Vec4 x) noexcept
    {
        const auto y = f.b0 * x + f.s1;
        f.s1 = f.s2 + (f.b1 * x - f.a1 * y);
        f.s2 = x - f.a2 * y;
        return y;
    }

    // The low-edge split and the all-passes of one frame: (left B0 + B1,
    // left B2 + B3, right B0 + B1, right B2 + B3), as the upper stages take them.
    SORVELA_ALWAYS_INLINE Vec4 lowerStages (float left, float right) noexcept
    {
        auto lanes = lowHalves (Vec4::broadcast (left), Vec4::broadcast (right));
        lanes = crossover (lowSplitA, lanes);
        lanes = crossover (lowSplitB, lanes);
        return allPass (phaseAllPass, lanes);
    }

    // The bands B0 to B3 of one frame, for each channel.
    SORVELA_ALWAYS_INLINE void split (float left, float right, Vec4& bandsLeft, Vec4& bandsRight) noexcept
    {
        const auto lanes = lowerStages (left, right);
        bandsLeft = crossover (upperSplitB[0], crossover (upperSplitA[0], lanes.spreadLowPair()));
        bandsRight = crossover (upperSplitB[1], crossover (upperSplitA[1], lanes.spreadHighPair()));
    }
};

// Splits `count` frames: the bands B0 to B3 of frame k go to bandsLeft[4k..4k+3]
// and bandsRight[4k..4k+3]. On the widest lanes, with AVX2 the two channels'
// upper stages run as one eight-lane stage each, with the same results.
void splitOnFourLanes (PackedBandSplit& split, const float* left, const float* right,
                       float* bandsLeft, float* bandsRight, int count) noexcept;
void splitOnWidestLanes (PackedBandSplit& split, const float* left, const float* right,
                         float* bandsLeft, float* bandsRight, int count) noexcept;
