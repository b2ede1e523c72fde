#include <gtest/gtest.h>

#include "tests/e2e/XWindowSupport.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>


// The built plug-in's window in a real X window, driven by real pointer input while the
// host's audio thread runs. Coordinates are the window's logical pixels at 100 % zoom.
namespace
{
class EditorThroughTheHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (x.display, nullptr) << "needs an X display (run under xvfb-run)";
        ASSERT_TRUE (x.hasXTest) << "needs the XTest extension";
        ASSERT_TRUE (host.isLoaded()) << host.loadError();
        host.prepare (44100.0, 512);
    }

    float parameter (int index) { return host.getParameter (index); }

    e2e::ScopedHome home;
    e2e::Display x;
    VstHost host { pluginUnderTest() };
};

namespace Index
{
    constexpr int threshold = 4, splitType = 8, link = 11, bypass = 12, detectorLow = 0, detectorHigh = 1,
                  suppressorLow = 2, suppressorHigh = 3;
}

// Where a detector handle's centre lies once the section is open: the slider spans
// (0, 200, 392, 135), its 20-pixel handles run along its bottom on a 372-pixel track.
std::pair<int, int> detectorHandle (float v) { return { (int) std::lround (372.0f * v + 10.0f), 200 + 125 }; }
} // namespace

TEST_F (EditorThroughTheHost, OpensCollapsedAndTheDetailsTabOpensTheSection)
{
    e2e::EditorWindow editor (x, host);
    ASSERT_TRUE (editor.opened);
    EXPECT_EQ (editor.width, 512);
    EXPECT_EQ (editor.height, 204);

    editor.click (500, 184);
    ASSERT_FALSE (editor.sizeRequests.empty()) << "the host is asked to resize";
    EXPECT_EQ (editor.sizeRequests.back(), (std::pair<int, int> (512, 335)));
    // The four small knobs' dark caps now show in the lower section.
    const std::pair<int, int> knobs[] = { { 398, 206 }, { 454, 206 }, { 398, 270 }, { 454, 270 } };
    const auto picture = editor.grabWhen ([&] (const e2e::Picture& p)
    {
        // A part not yet painted is black, and would pass for the knobs' caps.
        if (p.darkPixels (392, 200, 120, 135) > 120 * 135 / 2)
            return false;
        for (auto [kx, ky] : knobs)
            if (p.height != 335 || p.darkPixels (kx + 8, ky + 8, 28, 28) <= 200)
                return false;
        return true;
    });
    ASSERT_EQ (picture.height, 335);
    for (auto [kx, ky] : knobs)
        EXPECT_GT (picture.darkPixels (kx + 8, ky + 8, 28, 28), 200) << "knob at " << kx << ", " << ky;

    editor.click (500, 184);
    EXPECT_EQ (editor.sizeRequests.back(), (std::pair<int, int> (512, 204)));
}

TEST_F (EditorThroughTheHost, ControlsSendTheirEditsToTheHost)
{
    e2e::EditorWindow editor (x, host);
    ASSERT_TRUE (editor.opened);

    const auto before = parameter (Index::threshold);
    editor.drag ({ { 456, 88 }, { 456, 80 }, { 456, 64 }, { 456, 48 } });
    EXPECT_GT (parameter (Index::threshold), before + 0.15f);
    const auto edits = editor.editsOf (Index::threshold);
    ASSERT_GE (edits.size(), 3u);
    EXPECT_EQ (edits.front(), "begin");
    EXPECT_EQ (edits[1], "automate");
    EXPECT_EQ (edits.back(), "end");

    editor.click (180, 18);
    EXPECT_EQ (parameter (Index::bypass), 1.0f);
    EXPECT_EQ (editor.editsOf (Index::bypass), (std::vector<std::string> { "begin", "automate", "end" }));

    editor.click (108 + 124 + 30, 184);  // band
    EXPECT_EQ (parameter (Index::splitType), 0.5f);
    EXPECT_EQ (parameter (Index::link), 0.0f);
    editor.click (108 + 30, 184);  // link
    EXPECT_EQ (parameter (Index::link), 1.0f);
}

// Whatever number a host sends, every parameter holds a value within 0 and 1 and hands
// that back; a NaN leaves the parameter as it was. The window paints from the values
// while audio runs, which the sanitized build checks as well.
TEST_F (EditorThroughTheHost, EveryParameterHoldsAnyHostValueWithinZeroAndOne)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case { const char* name; float sent; float held; };  // held < 0: the value before
    const Case cases[] = {
        { "NaN", std::numeric_limits<float>::quiet_NaN(), -1.0f },
        { "+inf", inf, 1.0f },            { "-inf", -inf, 0.0f },
        { "1e30", 1.0e30f, 1.0f },        { "-1e30", -1.0e30f, 0.0f },
        { "-1", -1.0f, 0.0f },            { "2", 2.0f, 1.0f },
        { "just below 0", -std::numeric_limits<float>::denorm_min(), 0.0f },
        { "just above 1", std::nextafter (1.0f, 2.0f), 1.0f },
    };

    e2e::AudioThread audio (host);
    e2e::EditorWindow editor (x, host);
    ASSERT_TRUE (editor.opened);
    editor.click (500, 184);  // the section with the band sliders and the small knobs

    const int count = host.getEffect()->numParams;
    ASSERT_EQ (count, 13);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (int index = 0; index < count; ++index)
        {
            host.setParameter (index, 0.3f);
            const float before = host.getParameter (index);
            host.setParameter (index, c.sent);
            const float held = host.getParameter (index);
            EXPECT_TRUE (held >= 0.0f && held <= 1.0f) << "parameter " << index << " holds " << held;
            EXPECT_EQ (held, c.held < 0.0f ? before : c.held) << "parameter " << index;
        }
        editor.run (60);  // a few timer ticks and paints with these values
    }

    // A host may also hand a value over as text.
    for (const char* text : { "nan", "inf", "-1e30", "2" })
        for (int index = 0; index < count; ++index)
        {
            host.dispatch (effString2Parameter, index, 0, const_cast<char*> (text));
            const float held = host.getParameter (index);
            EXPECT_TRUE (held >= 0.0f && held <= 1.0f) << "\"" << text << "\" into parameter " << index << " holds " << held;
        }
    editor.run (60);

    // Every control at its top after the last row.
    editor.grab().writePng ("editor-host-values-held.png");
}

TEST_F (EditorThroughTheHost, TheNameBarOpensThePresetBrowser)
{
    e2e::EditorWindow editor (x, host);
    ASSERT_TRUE (editor.opened);
    // A window not yet painted is black: the knob must be dark on the light panel.
    const auto painted = [] (const e2e::Picture& p)
    { return p.darkPixels (432, 64, 48, 48) > 1000 && p.darkPixels (140, 40, 360, 120) < 360 * 120 / 2; };
    const auto closed = editor.grabWhen (painted);
    ASSERT_TRUE (painted (closed)) << "the threshold knob is painted";

    editor.click (310, 18);
    const auto opened = editor.grabWhen ([] (const e2e::Picture& p) { return p.darkPixels (160, 60, 320, 100, 60) > 10000; });
    opened.writePng ("editor-100-presets.png");
    EXPECT_GT (opened.darkPixels (160, 60, 320, 100, 60), 10000) << "the dark browser panel covers the window";

    editor.click (60, 120);  // outside the panel: closes it
    const auto closedAgain = editor.grabWhen ([&] (const e2e::Picture& p) { return p.differingPixels (closed, 140, 40, 360, 120) < 2000; });
    EXPECT_LT (closedAgain.differingPixels (closed, 140, 40, 360, 120), 2000);
}

// However fast a handle is flung into the other, the host never holds a detector band
// whose low edge reaches its high edge: the processor would silence its output.
TEST_F (EditorThroughTheHost, AFastBandDragNeverClosesTheDetectorBand)
{
    e2e::EditorWindow editor (x, host);
    ASSERT_TRUE (editor.opened);
    editor.click (500, 184);
    editor.run (200);

    struct Fling { const char* name; int handle; int toX; };
    for (const auto& fling : { Fling { "low into high", Index::detectorLow, 511 }, Fling { "high into low", Index::detectorHigh, 0 },
                               Fling { "low into high again", Index::detectorLow, 511 } })
    {
        SCOPED_TRACE (fling.name);
        editor.edits.clear();
        const auto low = parameter (Index::detectorLow), high = parameter (Index::detectorHigh);
        const auto from = detectorHandle (fling.handle == Index::detectorLow ? low : high);
        editor.drag ({ from, { from.first + (fling.toX > from.first ? 3 : -3), from.second }, { fling.toX, from.second } });

        // Replays the host's view, edit by edit.
        float heldLow = low, heldHigh = high;
        int automated = 0;
        for (const auto& e : editor.edits)
            if (e.opcode == audioMasterAutomate && (e.index == Index::detectorLow || e.index == Index::detectorHigh))
            {
                (e.index == Index::detectorLow ? heldLow : heldHigh) = e.opt;
                ++automated;
                EXPECT_LT (heldLow, heldHigh);
            }
        EXPECT_GT (automated, 0) << "the drag reached the host";
        EXPECT_NEAR (parameter (Index::detectorHigh) - parameter (Index::detectorLow), 0.04f, 0.002f) << "the handles meet at the smallest gap";
    }
}

// The host turns Link on, or chooses wide, while the suppressor band is dragged: the band
// lets go at once, before the mouse does, and the host sees each of its two edits closed,
// every value inside one, none after.
TEST_F (EditorThroughTheHost, AHostCutDuringABandDragClosesTheDragsEditsAtOnce)
{
    struct Cut { const char* name; int index; float value; };
    for (const auto& cut : { Cut { "Link on", Index::link, 1.0f }, Cut { "wide", Index::splitType, 0.0f } })
    {
        SCOPED_TRACE (cut.name);
        host.setParameter (Index::link, 0.0f);
        host.setParameter (Index::splitType, 0.5f);
        host.setParameter (Index::suppressorLow, 0.3f);
        host.setParameter (Index::suppressorHigh, 0.6f);
        host.setParameter (Index::detectorLow, 0.75f);  // clear of the suppressor band
        host.setParameter (Index::detectorHigh, 0.9f);
        e2e::EditorWindow editor (x, host);
        ASSERT_TRUE (editor.opened);
        if (editor.height < 335)  // the processor keeps the section open for the next window
            editor.click (500, 184);
        editor.run (200);
        editor.edits.clear();

        // The middle of the suppressor band, below its handles along the slider's top.
        const int bandX = (int) std::lround (372.0f * 0.45f + 10.0f), bandY = 260;
        editor.movePointer (bandX, bandY);
        editor.button (true);
        editor.movePointer (bandX + 10, bandY);
        editor.movePointer (bandX + 20, bandY);
        const auto editsBeforeCut = editor.edits.size();
        host.setParameter (cut.index, cut.value);
        editor.run (100);
        editor.movePointer (bandX + 60, bandY);
        const auto editsBeforeRelease = editor.edits.size();
        editor.button (false);
        editor.run (200);

        for (const int index : { Index::suppressorLow, Index::suppressorHigh })
        {
            SCOPED_TRACE ("parameter " + std::to_string (index));
            bool open = false;
            int automated = 0;
            size_t end = 0;
            for (size_t i = 0; i < editor.edits.size(); ++i)
            {
                const auto& e = editor.edits[i];
                if (e.index != index)
                    continue;
                if (e.opcode == audioMasterBeginEdit)
                    EXPECT_FALSE (open) << "an edit begun inside another";
                else if (e.opcode == audioMasterEndEdit)
                {
                    EXPECT_TRUE (open) << "an end without a begin";
                    end = i;
                }
                else
                {
                    EXPECT_TRUE (open) << "a value outside an edit";
                    EXPECT_LT (i, editsBeforeCut) << "a value after the drag was cut short";
                    ++automated;
                }
                open = e.opcode == audioMasterBeginEdit || (open && e.opcode != audioMasterEndEdit);
            }
            EXPECT_GT (automated, 0) << "the drag reached the host before the cut";
            EXPECT_FALSE (open) << "the host is left with an open edit";
            EXPECT_GE (end, editsBeforeCut) << "no end after the cut";
            EXPECT_LT (end, editsBeforeRelease) << "the edit ended only with the mouse";
        }
    }
}

// The timeline scrolls and the spectrum moves while audio runs; pictures of the window
// at 100 % and 200 %, collapsed and open, are written for a person to look at.
TEST_F (EditorThroughTheHost, MetersAndSpectrumMoveWhileAudioRuns)
{
    e2e::AudioThread audio (host);
    e2e::EditorWindow editor (x, host);
    ASSERT_TRUE (editor.opened);
    editor.run (1500);
    editor.grab().writePng ("editor-100-collapsed.png");

    editor.click (500, 184);
    editor.run (1500);
    const auto first = editor.grab();
    first.writePng ("editor-100-open.png");
    // A sanitized plug-in can take longer to paint the next frames than a host idles here.
    editor.run (400);
    auto second = editor.grab();
    for (int waited = 0; waited < 5000 && (first.differingPixels (second, 9, 37, 374, 126) <= 500
                                           || first.differingPixels (second, 9, 209, 374, 117) <= 500); waited += 200)
    {
        editor.run (200);
        second = editor.grab();
    }

    EXPECT_GT (first.differingPixels (second, 9, 37, 374, 126), 500) << "the timeline scrolls";
    EXPECT_GT (first.differingPixels (second, 9, 209, 374, 117), 500) << "the spectrum moves";

    // One column per 16 ms: the timeline's speed is the window's own, whatever the rate
    // of the host's idle calls, which in a Linux host drive the plug-in's timers.
    const auto start = std::chrono::steady_clock::now();
    const auto before = editor.grab();
    editor.run (1000);
    const auto after = editor.grab();
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    const auto columnsPerSecond = before.leftwardShift (after, 9, 37, 374, 126, 180) / seconds;
    std::printf ("timeline: %.1f columns per second\n", columnsPerSecond);
#if ! defined (__SANITIZE_ADDRESS__) && ! SORVELA_HAS_ADDRESS_SANITIZER
    // A sanitized plug-in paints so slowly that the pictures lag the timeline by more
    // than a tenth of a second; there only the movement above is checked.
    EXPECT_NEAR (columnsPerSecond, 1000.0 / 16.0, 8.0);
#endif
}

TEST (EditorThroughTheHostZoomed, PicturesAt200Percent)
{
    e2e::ScopedHome home ("200");
    e2e::Display x;
    ASSERT_NE (x.display, nullptr);
    ASSERT_TRUE (x.hasXTest);
    VstHost host (pluginUnderTest());
    ASSERT_TRUE (host.isLoaded()) << host.loadError();
    host.prepare (44100.0, 512);

    e2e::AudioThread audio (host);
    e2e::EditorWindow editor (x, host);
    ASSERT_TRUE (editor.opened);
    EXPECT_EQ (editor.width, 1024);
    EXPECT_EQ (editor.height, 408);
    editor.run (1500);
    editor.grab().writePng ("editor-200-collapsed.png");

    editor.click (1000, 368);
    editor.run (1500);
    EXPECT_EQ (editor.height, 670);
    editor.grab().writePng ("editor-200-open.png");
}
