#include <gtest/gtest.h>

#include "tests/identity/SignalPathIdentityTable.h"

#include <cmath>
#include <fstream>
#include <sstream>

// The signal path's results over the whole table, against those recorded from
// a reference build (written by `SorvelaBenchmarks --write-identity`). Exact
// identity is the benchmark's check; here results may differ as far as CPUs'
// reciprocal estimates, or the portable lanes, make them: -120 dB, or what a
// case's own tolerance says.
TEST (SignalPathIdentity, ResultsMatchTheRecordedTable)
{
    std::ifstream file (SORVELA_SOURCE_DIR "/tests/identity/signal-path-identity.txt");
    ASSERT_TRUE (file.good());
    std::stringstream text;
    text << file.rdbuf();
    const auto expected = SignalPathIdentity::parse (text.str());
    const auto cases = SignalPathIdentity::cases();
    ASSERT_EQ (expected.size(), cases.size());

    auto rms = [] (const std::vector<double>& v) {
        double sum = 0.0;
        for (double x : v) sum += x * x;
        return v.empty() ? 0.0 : std::sqrt (sum / (double) v.size());
    };

    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto& want = expected[i];
        SCOPED_TRACE (want.name);
        // Relative to full scale, or to the expected value where that is larger.
        const double tolerance = std::pow (10.0, cases[i].toleranceDb / 20.0);
        auto close = [tolerance] (double a, double b) { return std::abs (a - b) <= tolerance * std::fmax (1.0, std::abs (b)); };
        ASSERT_EQ (want.name, cases[i].name);
        const auto got = SignalPathIdentity::digestOf (cases[i], SignalPathIdentity::run (cases[i]));

        ASSERT_EQ (got.decimatedOutput.size(), want.decimatedOutput.size());
        for (size_t ch = 0; ch < got.decimatedOutput.size(); ++ch)
        {
            const auto& a = got.decimatedOutput[ch];
            const auto& b = want.decimatedOutput[ch];
            ASSERT_EQ (a.size(), b.size());
            std::vector<double> difference (a.size());
            for (size_t k = 0; k < a.size(); ++k)
                difference[k] = a[k] - b[k];
            EXPECT_LE (rms (difference), tolerance * std::fmax (1.0, rms (b))) << "channel " << ch;
        }
        for (size_t k = 0; k < 3; ++k)
        {
            EXPECT_TRUE (close (got.meterSums[k], want.meterSums[k])) << "meter sum " << k << ": " << got.meterSums[k] << " vs " << want.meterSums[k];
            EXPECT_TRUE (close (got.analyserSums[k], want.analyserSums[k])) << "analyser sum " << k << ": " << got.analyserSums[k] << " vs " << want.analyserSums[k];
        }
    }
}
