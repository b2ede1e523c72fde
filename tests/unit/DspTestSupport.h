#pragma once

// Measuring helpers for the signal-processing tests: responses are measured by
// running signals through the code, never by re-deriving its coefficients.

#include <cmath>
#include <functional>
#include <vector>

namespace DspTest
{
    constexpr double pi = 3.14159265358979323846;

    inline std::vector<float> sine (double frequency, double sampleRate, size_t length, double amplitude = 1.0)
    {
        std::vector<float> s (length);
        for (size_t i = 0; i < length; ++i)
            s[i] = (float) (amplitude * std::sin (2.0 * pi * frequency * (double) i / sampleRate));
        return s;
    }

    // Amplitude of the component at `frequency` in y[from, to), by quadrature
    // projection; accurate when the span holds many periods.
    inline double amplitudeAt (const std::vector<float>& y, size_t from, size_t to, double frequency, double sampleRate)
    {
        double c = 0.0, s = 0.0;
        for (size_t i = from; i < to; ++i)
        {
            const double phase = 2.0 * pi * frequency * (double) i / sampleRate;
            c += y[i] * std::cos (phase);
            s += y[i] * std::sin (phase);
        }
        const double n = (double) (to - from);
        return 2.0 * std::sqrt (c * c + s * s) / n;
    }

    inline double toDb (double gain) { return 20.0 * std::log10 (gain); }

    // Steady-state gain in dB of a per-sample process at one frequency: one
    // second of sine, measured over its second half.
    inline double gainDbAt (const std::function<float (float)>& process, double frequency, double sampleRate)
    {
        const auto length = (size_t) sampleRate;
        auto x = sine (frequency, sampleRate, length);
        for (auto& v : x)
            v = process (v);
        return toDb (amplitudeAt (x, length / 2, length, frequency, sampleRate));
    }
}
