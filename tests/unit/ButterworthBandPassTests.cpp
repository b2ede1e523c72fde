/*
 * Exercises the band-pass filter through its free functions in a fixed order: initBandPass, then
 * setting sampleRate, then designBandPass, then processBandPass for each sample. The tests pin the
 * computed coefficients, measure gain by feeding sines through the filter, and check that
 * redesigning and invalid band edges leave the running state in the w arrays untouched. Whole
 * filter structs are copied to snapshot state and coefficients, so comparisons go field by field
 * against those copies.
 */
#include <gtest/gtest.h>

#include "engine/ButterworthBandPass.h"
#include "tests/unit/DspTestSupport.h"

namespace
{
    // Sets the rate after initBandPass and before designBandPass, which is the order every test
    // here relies on. The filter comes back by value, so each caller gets its own state.
    ButterworthBandPass designed (double low, double high, double sampleRate = 44100.0)
    {
        ButterworthBandPass f;
        initBandPass (f);
        f.sampleRate = sampleRate;
        designBandPass (f, low, high);
        return f;
    }
}

TEST (ButterworthBandPass, CoefficientsForTheDefaultDetectorBand)
{
    // These are fixed reference values at a tolerance of 1e-9, so any change to the design
    // arithmetic shows up here. Only sections 0 and 3 are sampled.
    const auto f = designed (7000.0, 14000.0);
    struct Case { const char* name; double actual, expected; };
    const Case cases[] = {
        { "A[0]",  f.A[0],  0.196520849 },
        { "d1[0]", f.d1[0], 0.2495172825 },
        { "d2[0]", f.d2[0], -0.9514984298 },
        { "d3[0]", f.d3[0], 0.201591272 },
        { "d4[0]", f.d4[0], -0.7183888421 },
        { "A[3]",  f.A[3],  0.1254064047 },
        { "d4[3]", f.d4[3], -0.09656032785 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (c.actual, c.expected, 1.0e-9) << c.name;
    EXPECT_EQ (f.sections, 4);
}

TEST (ButterworthBandPass, MagnitudeMeasuredWithSines)
{
    struct Case { double frequency; double expectedDb; double toleranceDb; };
    // The band edges should sit at the half-power point, 20·log10(1/√2) ≈ −3.0103 dB. The gain
    // should be 0 dB at 9899 Hz, which is √(7000 × 14000) ≈ 9899.5, the geometric centre of the
    // band.
    const Case cases[] = {
        { 7000.0, -3.0103, 0.02 },
        { 14000.0, -3.0103, 0.02 },
        { 9899.0, 0.0, 0.02 },
    };
    for (const auto& c : cases)
    {
        // A fresh filter for each frequency keeps one sine's leftover state out of the next
        // measurement.
        auto f = designed (7000.0, 14000.0);
        const double db = DspTest::gainDbAt ([&f] (float x) { return (float) processBandPass (f, x); }, c.frequency, 44100.0);
        EXPECT_NEAR (db, c.expectedDb, c.toleranceDb) << c.frequency << " Hz";
    }

    // Stop-band points well outside both edges must fall below −78 dB.
    for (double stopBand : { 3000.0, 18000.0 })
    {
        auto f = designed (7000.0, 14000.0);
        EXPECT_LT (DspTest::gainDbAt ([&f] (float x) { return (float) processBandPass (f, x); }, stopBand, 44100.0), -78.0)
            << stopBand << " Hz";
    }
}

TEST (ButterworthBandPass, CrossedEdgesOutputZeroAndFreezeTheState)
{
    auto f = designed (7000.0, 14000.0);
    // Fifty samples of input leave nonzero state, so a later comparison against the snapshot can
    // tell a frozen state apart from a cleared one.
    for (int i = 0; i < 50; ++i)
        processBandPass (f, std::sin (0.9 * i));
    const auto stateBefore = f;

    struct Case { double low, high; int invalid; };
    // Equal edges and crossed edges both set the invalid flag. The NaN case pins the flag at 0.
    for (const auto& c : { Case { 9000.0, 9000.0, 1 }, Case { 12000.0, 8000.0, 1 }, Case { std::nan (""), 8000.0, 0 } })
    {
        designBandPass (f, c.low, c.high);
        EXPECT_EQ (f.invalid, c.invalid) << c.low << " to " << c.high;
    }

    // Crossed edges again: while the flag is set, every output is exactly 0 and the w state is not
    // advanced.
    designBandPass (f, 12000.0, 8000.0);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (processBandPass (f, 0.5), 0.0);
    EXPECT_EQ (f.w1, stateBefore.w1);
    EXPECT_EQ (f.w4, stateBefore.w4);

    // Valid edges again: the stream carries on from the state of before.
    designBandPass (f, 7000.0, 14000.0);
    EXPECT_EQ (f.invalid, 0);
    // The reference is the snapshot from before the invalid designs. Both filters have the same
    // band and the same state, so they must give bit-identical output.
    auto reference = stateBefore;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (processBandPass (f, 0.25), processBandPass (reference, 0.25));
}

TEST (ButterworthBandPass, RedesignMidStreamKeepsTheState)
{
    auto f = designed (7000.0, 14000.0);
    for (int i = 0; i < 64; ++i)
        processBandPass (f, std::sin (0.7 * i));

    const auto before = f;
    // Redesigning keeps all the state arrays (checked below) and changes only the coefficients.
    designBandPass (f, 5000.0, 12000.0);
    EXPECT_EQ (f.w1, before.w1);
    EXPECT_EQ (f.w2, before.w2);
    EXPECT_EQ (f.w3, before.w3);
    EXPECT_EQ (f.w4, before.w4);
    EXPECT_NE (f.d1, before.d1);

    // And the filter then behaves as the new band.
    const double db = DspTest::gainDbAt ([&f] (float x) { return (float) processBandPass (f, x); }, 5000.0, 44100.0);
    // 5000 Hz is the new low edge, so it should measure at half power when run from the
    // carried-over state.
    EXPECT_NEAR (db, -3.0103, 0.02);
}

TEST (ButterworthBandPass, ClearZeroesOnlyTheState)
{
    auto f = designed (7000.0, 14000.0);
    for (int i = 0; i < 10; ++i)
        processBandPass (f, 1.0);
    // The coefficients are copied by value, so the comparison after clearing checks that
    // clearBandPass left them alone.
    const auto coefficients = f.d2;
    clearBandPass (f);
    // Walks pointers to the five state arrays w0 to w4 and requires every element to be zero.
    for (const auto* state : { &f.w0, &f.w1, &f.w2, &f.w3, &f.w4 })
        for (double w : *state)
            EXPECT_EQ (w, 0.0);
    EXPECT_EQ (f.d2, coefficients);
}
