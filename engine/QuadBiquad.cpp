#include "engine/QuadBiquad.h"

namespace
{
    // 1/√2 rounded to single precision: the Butterworth Q.
    constexpr float butterworthQ = 0.70710677f;

    struct TanCot { Vec4 tan, cot; };

    TanCot prewarp (Vec4 sampleRate, Vec4 frequencies) noexcept
    {
        const auto w = Vec4::broadcast (3.14159265358979f) * frequencies / sampleRate;
        const auto sc = Vec4Math::sinCos (w);
        return { sc.sin * Vec4Math::reciprocal (sc.cos), sc.cos * Vec4Math::reciprocal (sc.sin) };
    }
}

void designQuadBiquad (QuadBiquad& f, Vec4 frequencies) noexcept
{
    // The low-pass is written in k = 1/tan(w) and the high-pass in k = tan(w):
    // then both share b0 = 1/(k² + k/Q + 1) and a2 = b0 (k² - k/Q + 1), and only
    // the sign of b1 tells them apart.
    static const Vec4 lowPassLanes = greaterThan (Vec4::fromLanes (1.0f, 0.0f, 1.0f, 0.0f), Vec4::zero());
    static const Vec4 b1Factor = Vec4::fromLanes (2.0f, -2.0f, 2.0f, -2.0f);

    f.q = Vec4::broadcast (butterworthQ);
    f.frequency = frequencies;

    const auto angles = prewarp (f.sampleRate, frequencies);
    const auto k = select (lowPassLanes, angles.cot, angles.tan);
    const auto kk = k * k;
    const auto kOverQ = k * Vec4Math::reciprocal (f.q);
    const auto one = Vec4::broadcast (1.0f);

    f.b0 = Vec4Math::reciprocal (kk + kOverQ + one);
    f.b2 = f.b0;
    f.b1 = f.b0 * b1Factor;
    f.a2 = f.b0 * (kk - kOverQ + one);
    // (1, -1, 1, -1) · ((1 - k²), (k² - 1), ...) is 1 - k² in every lane.
    f.a1 = f.b1 * (one - kk);
}

void designQuadAllPass (QuadBiquad& f, Vec4 frequencies) noexcept
{
    f.q = Vec4::broadcast (butterworthQ);
    f.frequency = frequencies;

    const auto k = prewarp (f.sampleRate, frequencies).cot;
    const auto kk = k * k;
    const auto kOverQ = k * Vec4Math::reciprocal (f.q);
    const auto one = Vec4::broadcast (1.0f);
    const auto norm = Vec4Math::reciprocal (kk + kOverQ + one);

    f.b0 = (kk - kOverQ + one) * norm;
    f.a2 = f.b0;
    f.b1 = Vec4::broadcast (2.0f) * (one - kk) * norm;
    f.a1 = f.b1;
    f.b2 = one;
}
