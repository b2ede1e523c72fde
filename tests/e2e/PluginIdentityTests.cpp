/*
 * Drives the built plug-in through VstHost and checks what a host sees: the identity strings and
 * AEffect fields, the names, labels, texts and defaults of the 13 parameters, the initial delay at
 * each sample rate, finite stereo output, repeated loading and how effString2Parameter turns text
 * into values. Each test loads its own host, either through loadPlugin or by building a VstHost
 * with a chosen entry point, and asserts isLoaded before it touches the effect. Expected
 * normalized values come from each parameter's range, as laid out in the last test.
 */
#include <gtest/gtest.h>

#include "tests/host/VstHost.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace
{
    // gtest's ASSERT macros can only be used in functions returning void, so a failed load is only
    // recorded here with its error text, and the host is returned anyway; every caller then
    // asserts isLoaded itself.
    std::unique_ptr<VstHost> loadPlugin()
    {
        auto host = std::make_unique<VstHost> (pluginUnderTest());
        EXPECT_TRUE (host->isLoaded()) << pluginUnderTest() << ": " << host->loadError();
        return host;
    }

    // The array size of 5 admits only four-character literals plus their terminator. The first
    // character lands in the top byte, so "abcd" packs to 0x61626364.
    constexpr VstInt32 fourCC (const char (&s)[5])
    {
        return (VstInt32) (((unsigned) s[0] << 24) | ((unsigned) s[1] << 16) | ((unsigned) s[2] << 8) | (unsigned) s[3]);
    }
}

TEST (PluginIdentity, ReportsNameVendorIdVersionAndCategory)
{
    auto host = loadPlugin();
    ASSERT_TRUE (host->isLoaded());
    auto* effect = host->getEffect();

    EXPECT_EQ (host->getString (effGetEffectName), "Sorvela");
    EXPECT_EQ (host->getString (effGetProductString), "Sorvela");
    EXPECT_EQ (host->getString (effGetVendorString), "Tessiq");
    EXPECT_EQ (effect->uniqueID, fourCC ("zbwt"));
    EXPECT_EQ (effect->version, 0x00010201);
    // The dispatcher's answer must agree with the version field of the AEffect checked just above.
    EXPECT_EQ (host->dispatch (effGetVendorVersion), 0x00010201);
    EXPECT_EQ (host->dispatch (effGetPlugCategory), 1);  // effect
    EXPECT_EQ (host->dispatch (effGetVstVersion), 2400);
    EXPECT_EQ (effect->numInputs, 2);
    EXPECT_EQ (effect->numOutputs, 2);
    EXPECT_EQ (effect->numPrograms, 1);
    EXPECT_TRUE (effect->flags & effFlagsHasEditor);
    EXPECT_TRUE (effect->flags & effFlagsCanReplacing);
    EXPECT_TRUE (effect->flags & effFlagsProgramChunks);
    EXPECT_FALSE (effect->flags & effFlagsIsSynth);
}

TEST (PluginIdentity, ExposesThirteenParametersWithNamesLabelsAndTexts)
{
    auto host = loadPlugin();
    ASSERT_TRUE (host->isLoaded());
    ASSERT_EQ (host->getEffect()->numParams, 13);

    struct Row { const char* name; const char* label; float defaultValue; const char* display; };
    // The defaults are normalized values, and the display text is the plug-in's own rendering of
    // them. Attack spans 1 to 100 ms, so 4/99 shows 1 + 4 = 5; Release spans 1 to 250 ms, so
    // 49/249 shows 1 + 49 = 50.
    const Row rows[] = {
        { "Detector Low freq",         "",   0.654653668f, "0.6546537" },
        { "Detector High freq",        "",   0.96362412f,  "0.9636241" },
        { "Supressor Low freq",        "",   0.515079975f, "0.5150800" },
        { "Supressor High freq",       "",   0.878148019f, "0.8781480" },
        { "Threshold",                 "",   0.372054011f, "0.3720540" },
        { "Ratio",                     "",   0.621212006f, "0.6212120" },
        { "Sensitivity",               "",   0.332f,       "0.3320000" },
        { "Listener Solo",             "",   0.0f,         "0.0000000" },
        { "Supressor band split type", "",   0.0f,         "0.0000000" },
        { "Attack",                    "ms", 4.0f / 99.0f, "5.0000000" },
        { "Release",                   "ms", 49.0f / 249.0f, "50.0000000" },
        { "Link",                      "",   0.0f,         "Off" },
        { "Bypass",                    "",   0.0f,         "Off" },
    };

    for (int n = 0; n < 13; ++n)
    {
        SCOPED_TRACE (rows[n].name);
        EXPECT_EQ (host->getString (effGetParamName, n), rows[n].name);
        EXPECT_EQ (host->getString (effGetParamLabel, n), rows[n].label);
        EXPECT_EQ (host->getString (effGetParamDisplay, n), rows[n].display);
        // The tolerance of 1e-7 is close to float precision, so the defaults must match almost
        // exactly.
        EXPECT_NEAR (host->getParameter (n), rows[n].defaultValue, 1e-7f);
    }

    host->setParameter (12, 1.0f);
    EXPECT_EQ (host->getString (effGetParamDisplay, 12), "On");
    host->setParameter (9, 1.0f);
    // Normalized 1.0 is the top of Attack's 1 to 100 ms range.
    EXPECT_EQ (host->getString (effGetParamDisplay, 9), "100.0000000");
}

TEST (PluginIdentity, ReportsTheLookaheadAsInitialDelay)
{
    auto host = loadPlugin();
    ASSERT_TRUE (host->isLoaded());
    // Before any prepare call, the delay already matches the 44100 Hz value.
    EXPECT_EQ (host->getEffect()->initialDelay, 221);

    struct Case { double rate; int latency; };
    // From 44100 Hz up, the expected delays are 5 ms of samples rounded up, for example 48000 ×
    // 0.005 = 240 and 44100 × 0.005 = 220.5 → 221. At 22050 Hz the delay stays at 221. The final
    // 44100 case checks that the delay comes back down after 192000 Hz.
    for (const auto& c : { Case { 22050.0, 221 }, Case { 44100.0, 221 }, Case { 48000.0, 240 },
                           Case { 96000.0, 480 }, Case { 176400.0, 882 }, Case { 192000.0, 960 },
                           Case { 44100.0, 221 } })
    {
        host->prepare (c.rate, 512);
        EXPECT_EQ (host->getEffect()->initialDelay, c.latency) << c.rate << " Hz";
    }
}

TEST (PluginIdentity, ProcessesStereoAtCommonRatesAndBlockSizes)
{
    for (double rate : { 44100.0, 48000.0 })
        for (int blockSize : { 1, 512, 4096 })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, blocks of " << blockSize);
            auto host = loadPlugin();
            ASSERT_TRUE (host->isLoaded());
            host->prepare (rate, blockSize);

            // The 17 extra samples make the length a multiple of none of the block sizes above 1,
            // so the last block is always partial; with 4096-sample blocks that means three full
            // blocks and then 17 samples.
            const size_t length = 3 * 4096 + 17;
            std::vector<std::vector<float>> audio (2, std::vector<float> (length));
            for (size_t i = 0; i < length; ++i)
            {
                audio[0][i] = 0.5f * std::sin (0.05f * (float) i);
                audio[1][i] = 0.25f * std::sin (0.11f * (float) i);
            }
            host->process (audio, blockSize);

            // Only finiteness is checked. ASSERT stops the test at the first NaN or infinity
            // instead of reporting every sample.
            for (const auto& channel : audio)
                for (float x : channel)
                    ASSERT_TRUE (std::isfinite (x));
        }
}

TEST (PluginIdentity, OpensAndClosesRepeatedly)
{
    // Each pass creates a fresh host, prepares it and suspends it, then destroys it at the end of
    // the loop body.
    for (int i = 0; i < 3; ++i)
    {
        auto host = loadPlugin();
        ASSERT_TRUE (host->isLoaded());
        host->prepare (44100.0, 256);
        host->suspend();
    }
}

// A host may hand a value over as text in any encoding. Text that is not UTF-8 names no
// value: every parameter stays as it was, and nothing reads past the text's end (which
// the sanitized build checks). Through both entry points a host may use.
TEST (PluginIdentity, TextThatIsNotUtf8LeavesEveryParameterAsItWas)
{
    // The two leading bytes make the whole text invalid, so the long run of digits after them must
    // not be read as a number.
    const std::string overlongNulThenText = std::string ("\xC0\x80") + std::string (200, '1');
    const std::string invalid[] = {
        "\xE9", "\xFF", "A\xE9", "on\xE9", "\xE2\x82", "\xF0\x9F\x98", "\x80", "1\xBF",
        "\xC1\xB1", "\xE0\x80\xB1", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", overlongNulThenText,
    };
    struct Valid { int index; const char* text; float held; };
    // Well-formed text that is no number, such as the two-byte entry, still returns 1 and leaves
    // the Bypass boolean at 0. "12.5" lands in Attack's 1 to 100 range as (12.5 − 1) / 99 = 11.5 /
    // 99.
    const Valid valid[] = { { 11, "on", 1.0f }, { 12, "1", 1.0f }, { 12, "\xC3\xA9", 0.0f }, { 4, "0.25", 0.25f }, { 9, "12.5", 11.5f / 99.0f } };

    for (const char* entryPoint : { "VSTPluginMain", "main" })
    {
        SCOPED_TRACE (entryPoint);
        VstHost host (pluginUnderTest(), entryPoint);
        ASSERT_TRUE (host.isLoaded()) << host.loadError();
        const int count = host.getEffect()->numParams;
        ASSERT_EQ (count, 13);

        for (int index = 0; index < count; ++index)
        {
            // Setting 0.3 first makes any change visible. The exact float comparison below holds
            // because a rejected text must leave the stored value untouched.
            host.setParameter (index, 0.3f);
            for (const auto& text : invalid)
            {
                EXPECT_EQ (host.dispatch (effString2Parameter, index, 0, const_cast<char*> (text.c_str())), 0);
                EXPECT_EQ (host.getParameter (index), 0.3f) << "parameter " << index << " after " << testing::PrintToString (text);
            }
            // A null text pointer is refused in the same way as invalid bytes.
            EXPECT_EQ (host.dispatch (effString2Parameter, index, 0, nullptr), 0);
            EXPECT_EQ (host.getParameter (index), 0.3f) << "parameter " << index << " after no text";
        }

        // Well-formed text still reaches the parameters as before.
        for (const auto& v : valid)
        {
            // Setting 0.6 first ensures the value afterwards comes from the text and not from an
            // earlier step.
            host.setParameter (v.index, 0.6f);
            EXPECT_EQ (host.dispatch (effString2Parameter, v.index, 0, const_cast<char*> (v.text)), 1);
            EXPECT_NEAR (host.getParameter (v.index), v.held, 1.0e-6f) << v.text << " into parameter " << v.index;
        }
    }
}

// A number in the host's text is read as its value, clamped to the parameter's range,
// whatever the length of its exponent or digits; a NaN names no value and changes nothing.
// Booleans are on when the number's whole part is not zero.
TEST (PluginIdentity, NumbersInTextAreReadAsTheirValues)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // NaN text is still accepted (the dispatch returns 1) but leaves the parameter at its previous
    // value.
    constexpr double refused = std::numeric_limits<double>::quiet_NaN();
    // This is 75 × 10^-51 scaled by 10^50, which gives 7.5 however many digits are spelled out.
    const std::string tinyDigits = "0." + std::string (49, '0') + "75e50";
    struct Case { std::string text; double value; };
    // The long exponents overflow a 32-bit or 64-bit integer exponent and must still saturate to
    // infinity or zero. Zero-padded exponents, like the 1 in "25e-000…1", are read by value, and
    // trailing unit text such as " ms" is ignored.
    const Case cases[] = {
        { "1e99999999999", inf },
        { "-1e99999999999", -inf },
        { "1e-4294967295", 0.0 },
        { "0.5e2147483648", inf },
        { "-0.5e2147483648", -inf },
        { "0.5e-2147483649", 0.0 },
        { "0.25e4294967296", inf },
        { "4294967296", 4294967296.0 },
        { "1e-3", 0.001 },
        { "25e-00000000000000000000000000001", 2.5 },
        { "7e+00000000000000000000000000000000000001 ms", 70.0 },
        { "0e400", 0.0 },
        { tinyDigits, 7.5 },
        { "12" + std::string (400, '0') + "e-401", 1.2 },
        { "inf", inf },
        { "-INF", -inf },
        { "nan", refused },
        { "-NaN", refused },
        { "-0", 0.0 },
        { "-0e99999999999", 0.0 },
        { " -12.0 dB", -12.0 },
        { "0.25", 0.25 },
        { "5.0 ms", 5.0 },
    };

    VstHost host (pluginUnderTest());
    ASSERT_TRUE (host.isLoaded()) << host.loadError();
    const int count = host.getEffect()->numParams;
    ASSERT_EQ (count, 13);

    for (int index = 0; index < count; ++index)
    {
        // Indices 11 and 12 are Link and Bypass; any |value| ≥ 1 turns them on.
        const bool isBool = index >= 11;
        // Attack (9) spans 1 to 100 and Release (10) spans 1 to 250, while every other parameter
        // spans 0 to 1. For example, "5.0 ms" into Release expects (5 − 1) / 249, "-12.0 dB"
        // clamps to 0, and inf clamps to 1.
        const float bottom = index == 9 || index == 10 ? 1.0f : 0.0f;
        const float top = index == 9 ? 100.0f : index == 10 ? 250.0f : 1.0f;
        for (const auto& c : cases)
        {
            host.setParameter (index, 0.3f);
            EXPECT_EQ (host.dispatch (effString2Parameter, index, 0, const_cast<char*> (c.text.c_str())), 1);

            float expected = 0.3f;
            if (! std::isnan (c.value))
                expected = isBool ? (std::abs (c.value) >= 1.0 ? 1.0f : 0.0f)
                                  : ((float) std::clamp (c.value, (double) bottom, (double) top) - bottom) / (top - bottom);
            EXPECT_NEAR (host.getParameter (index), expected, 1.0e-6f) << "\"" << c.text << "\" into parameter " << index;
        }
    }
}
