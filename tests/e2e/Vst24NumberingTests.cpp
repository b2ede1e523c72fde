#include <gtest/gtest.h>

#include "tests/e2e/XWindowSupport.h"

#include <algorithm>
#include <functional>
#include <map>

// The opcodes of VST 2.4 as every host and plug-in number them, written out here and taken
// from no interface header. The build numbers the names FST leaves open itself, and the
// plug-in and this host are built from the same headers: a wrong number there would pass
// every test that names the opcodes, while a real host would not understand the plug-in.
namespace
{
using namespace std::chrono_literals;

constexpr int thresholdParameter = 4;

// No event makes this plug-in send these two: JUCE's wrapper sends audioMasterUpdateDisplay
// only for parameter-info or program changes, which it never announces, and never sends
// audioMasterIdle. The headers it is built against must number them right all the same.
static_assert (audioMasterUpdateDisplay == 42, "audioMasterUpdateDisplay is 42 in VST 2.4");
static_assert (audioMasterIdle == 3, "audioMasterIdle is 3 in VST 2.4");

// What the host heard while one event took place.
struct HeardCalls
{
    std::vector<VstHost::HostCall> calls;

    bool contains (int opcode, const std::function<bool (const VstHost::HostCall&)>& matches) const
    {
        return std::any_of (calls.begin(), calls.end(),
                            [&] (const VstHost::HostCall& c) { return c.opcode == opcode && matches (c); });
    }
};

HeardCalls callsSince (const VstHost& host, size_t first)
{
    const auto all = host.hostCalls();
    return { { all.begin() + (long) std::min (first, all.size()), all.end() } };
}
} // namespace

TEST (Vst24Numbers, TheBinarySendsAndAnswersTheStandardOpcodes)
{
    e2e::ScopedHome home;
    e2e::Display x;
    ASSERT_NE (x.display, nullptr) << "needs an X display";
    ASSERT_TRUE (x.hasXTest) << "needs the XTest extension";

    VstHost host (pluginUnderTest());
    ASSERT_TRUE (host.isLoaded()) << host.loadError();
    std::map<std::string, HeardCalls> heard;
    heard["load"] = callsSince (host, 0);

    host.prepare (44100.0, 512);
    auto mark = host.hostCalls().size();
    host.prepare (48000.0, 512);  // the latency grows from 221 to 240 samples
    host.waitForHostCalls (13, 1, 10s);  // JUCE tells the host from its message thread
    heard["rate change"] = callsSince (host, mark);

    // The effect opcodes a host sends, answered as a host expects; an opcode the plug-in
    // does not know is answered with 0.
    struct EffectCase { const char* name; int opcode; VstIntPtr value; const char* query; VstIntPtr answer; const char* text; };
    const EffectCase effectCases[] = {
        { "effGetVendorString", 47, 0, nullptr, 1, "Tessiq" },
        { "effCanDo", 51, 0, "bypass", 1, nullptr },
        { "effGetInputProperties", 33, 0, nullptr, 1, "Input L" },   // the label leads the pin record
        { "effGetOutputProperties", 34, 0, nullptr, 1, "Output L" },
        { "effGetTailSize", 52, 0, nullptr, 0, nullptr },            // no tail, which is 0 as well
        { "effSetBypass", 44, 1, nullptr, 1, nullptr },
    };

    for (const auto& c : effectCases)
    {
        SCOPED_TRACE (testing::Message() << c.name << " (" << c.opcode << ")");
        char reply[512] = {};  // room for any string or pin record
        void* ptr = c.query != nullptr ? const_cast<char*> (c.query) : reply;
        EXPECT_EQ (host.dispatch (c.opcode, 0, c.value, ptr), c.answer);
        if (c.text != nullptr)
            EXPECT_STREQ (reply, c.text);
    }

    {
        e2e::EditorWindow editor (x, host);
        ASSERT_TRUE (editor.opened);

        mark = host.hostCalls().size();
        editor.click (500, 184);  // the details tab
        editor.runUntil ([&] { return editor.height == 335; });  // a sanitized plug-in is slow
        heard["details toggle"] = callsSince (host, mark);

        mark = host.hostCalls().size();
        editor.drag ({ { 456, 88 }, { 456, 80 }, { 456, 64 }, { 456, 48 } });  // the threshold knob
        editor.runUntil ([&] { const auto edits = editor.editsOf (thresholdParameter); return ! edits.empty() && edits.back() == "end"; });
        heard["drag"] = callsSince (host, mark);
    }

    using Call = VstHost::HostCall;
    struct HostCase { const char* name; int opcode; const char* event; std::function<bool (const Call&)> matches; };
    const HostCase hostCases[] = {
        { "audioMasterVersion", 1, "load", [] (const Call&) { return true; } },
        { "audioMasterIOChanged", 13, "rate change", [] (const Call& c) { return c.initialDelay == 240; } },
        { "audioMasterSizeWindow", 15, "details toggle", [] (const Call& c) { return c.index == 512 && c.value == 335; } },
        { "audioMasterBeginEdit", 43, "drag", [] (const Call& c) { return c.index == thresholdParameter; } },
        { "audioMasterAutomate", 0, "drag", [] (const Call& c) { return c.index == thresholdParameter && c.opt > 0.5f; } },
        { "audioMasterEndEdit", 44, "drag", [] (const Call& c) { return c.index == thresholdParameter; } },
    };

    for (const auto& c : hostCases)
    {
        std::string seen;
        for (const auto& call : heard[c.event].calls)
            seen += std::to_string (call.opcode) + " ";
        EXPECT_TRUE (heard[c.event].contains (c.opcode, c.matches))
            << c.name << " (" << c.opcode << ") after the " << c.event << "; the host heard opcodes " << seen;
    }
}
