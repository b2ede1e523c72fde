/*
 * Designs, clears and runs the two-channel, four-band splitter. designBandSplit sets each
 * channel's five four-lane biquads from the edges and the rate. PackedBandSplit copies
 * coefficients and states into a packed layout. The split functions run frames on a local copy of
 * it and write it back. The advanced filter states reach the BandSplitter only through storeState.
 */
#include "engine/BandSplitter.h"

#include <initializer_list>

void designBandSplit (BandSplitter& splitter, float low, float high, float sampleRate) noexcept
{
    // A low edge at or above the high edge is only flagged: the filters are still designed with
    // the given edges.
    splitter.invalid = low >= high;

    const auto rate = Vec4::broadcast (sampleRate);
    const auto split = BandSplitter::fixedSplitHz;

    for (auto& c : splitter.channels)
    {
        for (auto* stage : { &c.lowSplitA, &c.lowSplitB, &c.upperSplitA, &c.upperSplitB, &c.phaseAllPass })
            stage->sampleRate = rate;

        designQuadBiquad (c.lowSplitA, Vec4::broadcast (low));
        designQuadBiquad (c.lowSplitB, Vec4::broadcast (low));
        // After spreadLowPair, lanes 0 and 1 carry the low edge's low-pass and lanes 2 and 3 its
        // high-pass. So the 500 Hz split works on the low part and the high-edge split on the high
        // part.
        designQuadBiquad (c.upperSplitA, Vec4::fromLanes (split, split, high, high));
        designQuadBiquad (c.upperSplitB, Vec4::fromLanes (split, split, high, high));
        // Each branch gets the all-pass of the split it skips. Lane 0, the low-pass, is later
        // split at 500 Hz, so it takes the high edge's all-pass; lane 1, the high-pass, takes the
        // 500 Hz one. Lanes 2 and 3 repeat them.
        designQuadAllPass (c.phaseAllPass, Vec4::fromLanes (high, split, high, split));
    }
}

void clearBandSplit (BandSplitter& splitter) noexcept
{
    for (auto& c : splitter.channels)
        for (auto* stage : { &c.lowSplitA, &c.lowSplitB, &c.upperSplitA, &c.upperSplitB, &c.phaseAllPass })
            clearQuadBiquad (*stage);
}

namespace
{
    // Takes lanes 0 and 1 of each channel's stage, left in the low half and right in the high,
    // coefficients and states alike. Lanes 2 and 3 are dropped as repeats of 0 and 1.
    PackedBandSplit::Stage packed (const QuadBiquad& left, const QuadBiquad& right) noexcept
    {
        return { lowHalves (left.b0, right.b0), lowHalves (left.b1, right.b1), lowHalves (left.a1, right.a1),
                 lowHalves (left.a2, right.a2), lowHalves (left.s1, right.s1), lowHalves (left.s2, right.s2) };
    }

    // The upper stages differ in all four lanes, so each channel keeps its whole stage.
    PackedBandSplit::Stage whole (const QuadBiquad& f) noexcept
    {
        return { f.b0, f.b1, f.a1, f.a2, f.s1, f.s2 };
    }

    // The duplicated lanes get their copies back.
    void unpack (const PackedBandSplit::Stage& p, QuadBiquad& left, QuadBiquad& right) noexcept
    {
        // Only s1 and s2 are written back; the coefficients in the BandSplitter stay as designed.
        left.s1 = lowHalves (p.s1, p.s1);
        left.s2 = lowHalves (p.s2, p.s2);
        right.s1 = highHalves (p.s1, p.s1);
        right.s2 = highHalves (p.s2, p.s2);
    }
}

PackedBandSplit::PackedBandSplit (const BandSplitter& s) noexcept
    : lowSplitA (packed (s.channels[0].lowSplitA, s.channels[1].lowSplitA)),
      lowSplitB (packed (s.channels[0].lowSplitB, s.channels[1].lowSplitB)),
      phaseAllPass (packed (s.channels[0].phaseAllPass, s.channels[1].phaseAllPass)),
      upperSplitA { whole (s.channels[0].upperSplitA), whole (s.channels[1].upperSplitA) },
      upperSplitB { whole (s.channels[0].upperSplitB), whole (s.channels[1].upperSplitB) }
{
}

void PackedBandSplit::storeState (BandSplitter& s) const noexcept
{
    unpack (lowSplitA, s.channels[0].lowSplitA, s.channels[1].lowSplitA);
    unpack (lowSplitB, s.channels[0].lowSplitB, s.channels[1].lowSplitB);
    unpack (phaseAllPass, s.channels[0].phaseAllPass, s.channels[1].phaseAllPass);
    // The upper stages were copied whole, so their states go back lane for lane.
    for (size_t ch = 0; ch < 2; ++ch)
    {
        s.channels[ch].upperSplitA.s1 = upperSplitA[ch].s1;
        s.channels[ch].upperSplitA.s2 = upperSplitA[ch].s2;
        s.channels[ch].upperSplitB.s1 = upperSplitB[ch].s1;
        s.channels[ch].upperSplitB.s2 = upperSplitB[ch].s2;
    }
}

namespace
{
    // Internal: clang exports no symbol for a function with clones.
    SORVELA_ALSO_FOR_AVX
    void splitFramesOnFourLanes (PackedBandSplit& packedSplit, const float* left, const float* right,
                                 float* bandsLeft, float* bandsRight, int count) noexcept
    {
        // A local whose address never escapes: its state can stay in
        // registers, where the float stores cannot alias it.
        auto split = packedSplit;
        // Frame k's four bands take floats 4k to 4k+3 of each output, so each output needs 4 ×
        // count floats. Unaligned stores allow any float alignment.
        for (int k = 0; k < count; ++k)
        {
            Vec4 l, r;
            split.split (left[k], right[k], l, r);
            l.storeUnaligned (bandsLeft + 4 * k);
            r.storeUnaligned (bandsRight + 4 * k);
        }
        // The advanced states reach the caller's PackedBandSplit only here, after the whole run.
        packedSplit = split;
    }

   #if SORVELA_HAS_VEC8
    // Joins a stage's left and right copies into one eight-lane stage, with the left in the low
    // half.
    SORVELA_VEC8_OPERATION SplitStage<Vec8> bothChannels (const PackedBandSplit::Stage (&stages)[2]) noexcept
    {
        const auto& l = stages[0];
        const auto& r = stages[1];
        return { Vec8::fromHalves (l.b0, r.b0), Vec8::fromHalves (l.b1, r.b1), Vec8::fromHalves (l.a1, r.a1),
                 Vec8::fromHalves (l.a2, r.a2), Vec8::fromHalves (l.s1, r.s1), Vec8::fromHalves (l.s2, r.s2) };
    }

    SORVELA_VEC8_OPERATION void storeBothChannels (const SplitStage<Vec8>& stage, PackedBandSplit::Stage (&stages)[2]) noexcept
    {
        // Only the states return; processing leaves the coefficients unchanged.
        stages[0].s1 = stage.s1.lowHalf();
        stages[0].s2 = stage.s2.lowHalf();
        stages[1].s1 = stage.s1.highHalf();
        stages[1].s2 = stage.s2.highHalf();
    }

    SORVELA_FOR_AVX2
    void splitOnEightLanes (PackedBandSplit& packedSplit, const float* left, const float* right,
                            float* bandsLeft, float* bandsRight, int count) noexcept
    {
        auto split = packedSplit;
        // The upper stages are joined once per call rather than per frame, and split apart again
        // after the loop.
        auto upperA = bothChannels (split.upperSplitA), upperB = bothChannels (split.upperSplitB);
        for (int k = 0; k < count; ++k)
        {
            const auto lanes = split.lowerStages (left[k], right[k]);
            // The low half holds the left pair spread to four lanes and the high half the right's.
            // These are the same inputs the four-lane split gives upperSplitA[0] and
            // upperSplitA[1].
            auto bands = Vec8::fromHalves (lanes.spreadLowPair(), lanes.spreadHighPair());
            bands = PackedBandSplit::crossover (upperB, PackedBandSplit::crossover (upperA, bands));
            bands.storeHalves (bandsLeft + 4 * k, bandsRight + 4 * k);
        }
        // Without these stores the states advanced in the loop would be lost, because split still
        // holds the separate per-channel copies.
        storeBothChannels (upperA, split.upperSplitA);
        storeBothChannels (upperB, split.upperSplitB);
        packedSplit = split;
    }
   #endif
}

void splitOnFourLanes (PackedBandSplit& split, const float* left, const float* right,
                       float* bandsLeft, float* bandsRight, int count) noexcept
{
    splitFramesOnFourLanes (split, left, right, bandsLeft, bandsRight, count);
}

void splitOnWidestLanes (PackedBandSplit& split, const float* left, const float* right,
                         float* bandsLeft, float* bandsRight, int count) noexcept
{
   #if SORVELA_HAS_VEC8
    // The AVX2 path is chosen at run time on each call. Without AVX2 support, or where Vec8 is not
    // built, the four-lane path gives the same bands.
    if (processorHasAvx2())
        return splitOnEightLanes (split, left, right, bandsLeft, bandsRight, count);
   #endif
    splitFramesOnFourLanes (split, left, right, bandsLeft, bandsRight, count);
}
