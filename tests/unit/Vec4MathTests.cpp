/*
 * Checks the four-lane Vec4Math approximations against double-precision library functions, with
 * errors counted in single-precision ulps of the exact result. Each case samples 4001 points over
 * its range, four per Vec4 call, and keeps the worst error and where it occurred. Further checks
 * cover the exact edge values and lane order that the engine relies on.
 */
#include <gtest/gtest.h>

#include "engine/Vec4Math.h"

#include <cmath>
#include <functional>
#include <limits>

namespace
{
    // Distance in units in the last place of the exact result, in single precision.
    double ulpsFrom (float approximate, double exact)
    {
        // The ulp is the gap from the exact result's float magnitude to the next float up; at 1.0
        // that is 2^-23, about 1.19e-7, so an error of 2.4e-7 counts as about 2 ulps.
        const float exactFloat = (float) exact;
        const double ulp = (double) std::nextafter (std::fabs (exactFloat), std::numeric_limits<float>::infinity())
                           - (double) std::fabs (exactFloat);
        return std::fabs ((double) approximate - exact) / ulp;
    }

    struct Case
    {
        const char* name;
        std::function<Vec4 (Vec4)> approximate;
        std::function<double (double)> exact;
        double from, to;
        double maxUlps;
        double absoluteFloor;  // below this error, ulps near a zero of the function do not count
    };
}

TEST (Vec4Math, ApproximationsStayWithinAFewUlpsOfTheExactFunctions)
{
    // Log, sin and cos use an absolute floor of 1e-7: near their zeros the ulp shrinks so far that
    // a tiny absolute error would count as many ulps.
    const Case cases[] = {
        { "reciprocal",  Vec4Math::reciprocal<Vec4>,  [] (double x) { return 1.0 / x; },        1.0e-3, 1.0e4,  2.0, 0.0 },
        { "inverseSqrt", Vec4Math::inverseSqrt<Vec4>, [] (double x) { return 1.0 / std::sqrt (x); }, 1.0e-3, 1.0e4, 2.0, 0.0 },
        { "squareRoot",  Vec4Math::squareRoot<Vec4>,  [] (double x) { return std::sqrt (x); },  1.0e-3, 1.0e5,  2.0, 0.0 },
        { "log",         Vec4Math::log<Vec4>,         [] (double x) { return std::log (x); },   1.0e-30, 1.0e30, 3.0, 1.0e-7 },
        { "log near 1",  Vec4Math::log<Vec4>,         [] (double x) { return std::log (x); },   0.5, 2.0,        3.0, 1.0e-7 },
        { "exp",         Vec4Math::exp<Vec4>,         [] (double x) { return std::exp (x); },   -80.0, 80.0,     3.0, 0.0 },
        // 10^y = e^(y ln 10): the rounding of y ln 10 grows with |y|; the signal path uses y from about -4 to 0.
        { "pow10",       Vec4Math::pow10<Vec4>,       [] (double x) { return std::pow (10.0, x); }, -5.0, 1.0, 12.0, 0.0 },
        { "sin",         [] (Vec4 x) { return Vec4Math::sinCos (x).sin; }, [] (double x) { return std::sin (x); }, -8.0, 8.0, 3.0, 1.0e-7 },
        { "cos",         [] (Vec4 x) { return Vec4Math::sinCos (x).cos; }, [] (double x) { return std::cos (x); }, -8.0, 8.0, 3.0, 1.0e-7 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Ranges spanning more than a factor of 100 are sampled geometrically: reciprocal spans
        // 1e7. "log near 1" spans a factor of 4 and is linear, as is any range through zero.
        const bool logarithmic = c.from > 0.0 && c.to / c.from > 100.0;
        constexpr int steps = 4001;
        double worst = 0.0, worstAt = 0.0;

        for (int i = 0; i < steps; i += 4)
        {
            float lanes[4];
            for (int lane = 0; lane < 4; ++lane)
            {
                // The last group starts at i = 4000, so the min repeats the final point instead of
                // stepping past it.
                const double t = (double) std::min (i + lane, steps - 1) / (steps - 1);
                lanes[lane] = (float) (logarithmic ? c.from * std::pow (c.to / c.from, t) : c.from + t * (c.to - c.from));
            }

            float results[4];
            c.approximate (Vec4::loadUnaligned (lanes)).storeUnaligned (results);

            for (int lane = 0; lane < 4; ++lane)
            {
                // The exact value is taken at the float actually fed in, so rounding of the input
                // is not counted.
                const double exact = c.exact ((double) lanes[lane]);
                if (std::fabs ((double) results[lane] - exact) <= c.absoluteFloor)
                    continue;
                const double ulps = ulpsFrom (results[lane], exact);
                if (ulps > worst)
                {
                    worst = ulps;
                    worstAt = lanes[lane];
                }
            }
        }

        EXPECT_LE (worst, c.maxUlps) << "worst at x = " << worstAt;
    }
}

TEST (Vec4Math, EdgeValuesTheSignalPathReliesOn)
{
    // A smoothed square of exactly 0 must give exactly 0 dB of attenuation, and
    // e^0 exactly 1, or a de-esser at rest would not pass audio bit for bit.
    EXPECT_EQ (Vec4Math::squareRoot (Vec4::zero()).first(), 0.0f);
    EXPECT_EQ (Vec4Math::exp (Vec4::zero()).first(), 1.0f);
    EXPECT_EQ (Vec4Math::pow10 (-Vec4::zero()).first(), 1.0f);
    EXPECT_EQ (Vec4Math::reciprocal (Vec4::broadcast (1.0f)).first(), 1.0f);

    // The clamp keeps extreme arguments finite.
    EXPECT_TRUE (std::isfinite (Vec4Math::exp (Vec4::broadcast (1000.0f)).first()));
    EXPECT_EQ (Vec4Math::exp (Vec4::broadcast (-1000.0f)).first(), 0.0f);
}

TEST (Vec4, SelectAndLaneOrder)
{
    const auto a = Vec4::fromLanes (1.0f, 2.0f, 3.0f, 4.0f);
    const auto b = Vec4::fromLanes (10.0f, 20.0f, 30.0f, 40.0f);
    // 1 and 2 are below 2.5, so lanes 0 and 1 come from a and lanes 2 and 3 from b; spreadLowPair
    // then duplicates lanes 0 and 1 into pairs.
    const auto picked = select (lessThan (a, Vec4::broadcast (2.5f)), a, b);
    EXPECT_EQ (picked.lane (0), 1.0f);
    EXPECT_EQ (picked.lane (1), 2.0f);
    EXPECT_EQ (picked.lane (2), 30.0f);
    EXPECT_EQ (picked.lane (3), 40.0f);

    const auto spread = a.spreadLowPair();
    EXPECT_EQ (spread.lane (0), 1.0f);
    EXPECT_EQ (spread.lane (1), 1.0f);
    EXPECT_EQ (spread.lane (2), 2.0f);
    EXPECT_EQ (spread.lane (3), 2.0f);
}
