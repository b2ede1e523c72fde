#pragma once

#include "engine/QuadBiquad.h"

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
