#pragma once

// A crossfade with the delayed dry input: a straight line of 256 samples from the
// present weight to the new target, started again whenever the target changes,
// even mid-ramp. The Bypass parameter has one over the processed signal, the
// host's bypass another over whatever the plug-in would play otherwise.
struct BypassCrossfade
{
    float bypassMix = 1.0f;      // present weight of the signal faded over the dry input, 0 to 1
    float bypassTarget = 1.0f;   // 1 active, 0 bypassed
    float bypassStep = 0.0f;     // change of bypassMix per sample while ramping
    int bypassCountdown = 0;     // samples left in the ramp
    int bypassRampLength = 256;

    // Straight to the target, without a ramp.
    void snapTo (float target) noexcept
    {
        bypassTarget = bypassMix = target;
        bypassStep = 0.0f;
        bypassCountdown = 0;
        bypassRampLength = 256;
    }

    void moveTo (float target) noexcept
    {
        bypassRampLength = 256;
        if (target != bypassTarget)
        {
            bypassTarget = target;
            bypassCountdown = bypassRampLength;
            bypassStep = (target - bypassMix) * 0.00390625f;  // 1/256
        }
    }

    bool isRamping() const noexcept { return bypassCountdown > 0; }
    bool restsAt (float weight) const noexcept { return bypassCountdown == 0 && bypassTarget == weight; }

    // The weights of the next `count` samples. Once a ramp ends the weight is
    // the target itself, not the sum of the steps.
    void nextWeights (float* weights, int count) noexcept
    {
        int k = 0;
        for (; k < count && bypassCountdown > 0; ++k)
        {
            --bypassCountdown;
            bypassMix += bypassStep;
            weights[k] = bypassMix;
        }
        for (; k < count; ++k)
            weights[k] = bypassTarget;
    }
};
