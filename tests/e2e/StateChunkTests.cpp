/*
 * Checks that the plug-in's state chunk carries all 13 parameters into a new instance, for both
 * program and bank chunks, and that chunks with bad values still leave every parameter sane. Each
 * test runs with HOME pointed at a scratch folder that SetUp makes and TearDown removes. Chunks
 * are altered in place as raw floats, one per parameter at byte offset 4 × index.
 */
#include <gtest/gtest.h>

#include "tests/host/VstHost.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{
    // The plug-in makes its user data folder under HOME: give it a scratch one.
    class StateChunkTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // mkdtemp fills in the six X's in place, so the pattern must be a writable array; a
            // null result stops the test.
            char pattern[] = "/tmp/sorvela-chunk-XXXXXX";
            ASSERT_NE (::mkdtemp (pattern), nullptr);
            home = pattern;
            if (const char* previous = std::getenv ("HOME"))
                previousHome = previous;
            ::setenv ("HOME", home.c_str(), 1);
            ::unsetenv ("XDG_CONFIG_HOME");
        }

        void TearDown() override
        {
            if (! previousHome.empty())
                ::setenv ("HOME", previousHome.c_str(), 1);
            std::filesystem::remove_all (home);
        }

        static std::unique_ptr<VstHost> load()
        {
            // EXPECT, not ASSERT, because ASSERT cannot return from a function with a value; each
            // caller checks isLoaded again with ASSERT.
            auto host = std::make_unique<VstHost> (pluginUnderTest());
            EXPECT_TRUE (host->isLoaded()) << host->loadError();
            return host;
        }

        std::string home, previousHome;
    };

    // Distinct values away from every default; the last two are the on/off parameters.
    float testValue (int index) { return index >= 11 ? 1.0f : 0.07f * (float) index + 0.03f; }
}

TEST_F (StateChunkTest, ChunkRestoresEveryParameterInANewInstance)
{
    for (const bool presetChunk : { false, true })
    {
        SCOPED_TRACE (presetChunk ? "program chunk" : "bank chunk");
        auto source = load();
        ASSERT_TRUE (source->isLoaded());
        const int count = source->getEffect()->numParams;
        // testValue gives 0.03 up to 0.73 for indices 0 to 10 (index 10: 0.07 × 10 + 0.03) and 1.0
        // for the two on/off parameters.
        ASSERT_EQ (count, 13);

        for (int i = 0; i < count; ++i)
            source->setParameter (i, testValue (i));

        const auto chunk = source->getChunk (presetChunk);
        // 65 bytes when the installed factory "Default" is current, 57 without it.
        EXPECT_TRUE (chunk.size() == 57 || chunk.size() == 65) << chunk.size();

        auto restored = load();
        ASSERT_TRUE (restored->isLoaded());
        // Every parameter of the fresh instance must differ from the set value first, or the
        // restore would prove nothing.
        for (int i = 0; i < count; ++i)
            ASSERT_NE (restored->getParameter (i), source->getParameter (i)) << "parameter " << i << " starts equal";

        restored->setChunk (chunk, presetChunk);

        for (int i = 0; i < count; ++i)
            EXPECT_NEAR (restored->getParameter (i), source->getParameter (i), 1.0e-6f) << "parameter " << i;
        // Serialising the restored state must give the same bytes.
        EXPECT_EQ (restored->getChunk (presetChunk), chunk);
    }
}

TEST_F (StateChunkTest, ChunkWithNonFiniteValuesKeepsThoseParameters)
{
    auto host = load();
    ASSERT_TRUE (host->isLoaded());
    const auto before = host->getParameter (0);

    auto chunk = host->getChunk();
    ASSERT_GE (chunk.size(), 57u);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float two = 2.0f;
    // A NaN goes into parameter 0's slot and 2.0 into parameter 1's.
    std::memcpy (chunk.data(), &nan, 4);
    std::memcpy (chunk.data() + 4, &two, 4);
    host->setChunk (chunk);

    // A NaN leaves the parameter unchanged, while the finite 2.0 is limited to 1.0.
    EXPECT_EQ (host->getParameter (0), before);
    EXPECT_EQ (host->getParameter (1), 1.0f);
}

TEST_F (StateChunkTest, ChunkWithOutOfRangeValuesLeavesEveryParameterWithinZeroAndOne)
{
    auto host = load();
    ASSERT_TRUE (host->isLoaded());
    const int count = host->getEffect()->numParams;

    auto expectAllWithinRange = [&] (const std::string& what) {
        for (int i = 0; i < count; ++i)
        {
            const float v = host->getParameter (i);
            ASSERT_TRUE (v >= 0.0f && v <= 1.0f) << what << ": parameter " << i << " reads " << v;
        }
    };

    // Every parameter far outside, on both sides; the last two are the on/off ones.
    auto chunk = host->getChunk();
    ASSERT_GE (chunk.size(), 57u);
    for (int i = 0; i < count; ++i)
    {
        // Odd indices get -3.0, so parameter 11 must read 0; even ones get 2.85e35, so parameter
        // 12 must read 1 and show "On".
        const float value = i % 2 == 0 ? 2.85e35f : -3.0f;
        std::memcpy (chunk.data() + 4 * i, &value, 4);
    }
    host->setChunk (chunk);
    expectAllWithinRange ("crafted chunk");
    EXPECT_EQ (host->getParameter (11), 0.0f);
    EXPECT_EQ (host->getParameter (12), 1.0f);
    EXPECT_EQ (host->getString (effGetParamDisplay, 12), "On");

    // Chunks of random bytes and sizes, the legacy layout's among them.
    std::mt19937 random (13);
    // The fixed seed repeats the same 500 chunks on every run; sizes 1 to 80 fall both below and
    // above the 57 and 65 byte layouts.
    std::uniform_int_distribution<int> byte (0, 255), size (1, 80);
    for (int round = 0; round < 500; ++round)
    {
        std::vector<char> noise ((size_t) size (random));
        for (auto& b : noise)
            b = (char) byte (random);
        host->setChunk (noise);
        expectAllWithinRange ("random chunk " + std::to_string (round));
        // An ASSERT in the lambda returns only from the lambda, so this check is what ends the
        // loop after the first failing round.
        if (HasFailure())
            break;
    }
}
