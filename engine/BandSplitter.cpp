#include "engine/BandSplitter.h"

#include <initializer_list>

void designBandSplit (BandSplitter& splitter, float low, float high, float sampleRate) noexcept
{
    splitter.invalid = low >= high;

    const auto rate = Vec4::broadcast (sampleRate);
    const auto split = BandSplitter::fixedSplitHz;

    for (auto& c : splitter.channels)
    {
        for (auto* stage : { &c.lowSplitA, &c.lowSplitB, &c.upperSplitA, &c.upperSplitB, &c.phaseAllPass })
            stage->sampleRate = rate;

        designQuadBiquad (c.lowSplitA, Vec4::broadcast (low));
        designQuadBiquad (c.lowSplitB, Vec4::broadcast (low));
        designQuadBiquad (c.upperSplitA, Vec4::fromLanes (split, split, high, high));
        designQuadBiquad (c.upperSplitB, Vec4::fromLanes (split, split, high, high));
        designQuadAllPass (c.phaseAllPass, Vec4::fromLanes (high, split, high, split));
    }
}

void clearBandSplit (BandSplitter& splitter) noexcept
{
    for (auto& c : splitter.channels)
        for (auto* stage : { &c.lowSplitA, &c.lowSplitB, &c.upperSplitA, &c.upperSplitB, &c.phaseAllPass })
            clearQuadBiquad (*stage);
}
