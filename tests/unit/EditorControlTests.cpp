/*
 * Tests editor controls through their public behaviour. It covers parameter value text, the
 * two-handle frequency span slider, the scrolling dynamics timeline, the knob arc, the analyser
 * grid and the bandwidth chooser's sample-rate handling. Slider tests drive synthetic mouse events
 * made by mouseAt and watch what a fake delegate, BandHost, receives: value reports, gesture
 * begin/end pairs, and whether the band was ever closed or out of range at any single report.
 * Drawing is checked by reading pixels from paintOf images, often by comparing two renders that
 * differ in one input.
 */
#include "ToolkitTestSupport.h"

#include "editor/BandwidthChooser.h"
#include "editor/DynamicsTimeline.h"
#include "editor/FreqSpanSlider.h"
#include "editor/ParameterValueText.h"
#include "editor/SorvelaKnob.h"

#include <cmath>
#include <map>
#include <random>

using toolkit_test::mouseAt;
using toolkit_test::paintOf;

TEST (EditorValueText, EveryParameterAsTheSignalPathReadsIt)
{
    // Each case gives a parameter index, a normalised value and the exact expected text. The first
    // frequency cases fit 1 kHz + 14 kHz·v²: v = 0.654653668 gives v² ≈ 0.428571, so 1 + 6 = 7.00
    // kHz. Indices −1, 13 and 1000 lie outside the table and give empty text.
    struct Case { int index; float v; const char* text; };
    const Case cases[] = {
        { 0, 0.0f, "1.00 kHz" },  { 1, 0.5f, "4.50 kHz" },   { 2, 1.0f, "15.00 kHz" },  { 0, 0.654653668f, "7.00 kHz" },
        { 3, 0.878148019f, "11.80 kHz" },
        { 4, 0.0f, "-48.0 dB" },  { 4, 0.5f, "-24.0 dB" },   { 4, 1.0f, "0.00 dB" },    { 4, 0.372054011f, "-30.1 dB" },
        { 5, 0.0f, "1.0" },       { 5, 0.621212006f, "12.6" }, { 5, 1.0f, "31.0" },
        { 6, 0.0f, "0.00 dB" },   { 6, 0.2f, "3.41 dB" },    { 6, 0.332f, "7 dB" },     { 6, 1.0f, "22 dB" },
        { 7, 0.0f, "0" },         { 7, 1.0f, "1" },
        { 8, 0.5f, "0.5" },       { 8, 0.0f, "0" },          { 8, 1.0f, "1" },
        { 9, 0.0f, "1 ms" },      { 9, 1.0f, "100 ms" },     { 9, 0.5f, "50 ms" },      // 50.5 rounds to even
        { 10, 1.0f, "250 ms" },   { 10, 0.0f, "1 ms" },
        { 11, 1.0f, "1" },        { 11, 0.0f, "0" },
        { 12, 1.0f, "1" },        { 12, 0.0f, "0" },
        { -1, 0.5f, "" },         { 13, 0.5f, "" },          { 1000, 0.5f, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatParameterText (c.index, c.v), juce::String (c.text)) << "parameter " << c.index << " at " << c.v;
}

TEST (EditorValueText, DecibelsChangeFormAtSixAndMinusTen)
{
    struct Case { float decibels; const char* text; };
    // The form changes by magnitude. Up to 6 dB the value has two decimals, and above that it is
    // rounded to whole decibels, so 6.5 gives "7 dB". Down to −9.99 there are two decimals, and
    // from −10 dB there is one.
    const Case cases[] = {
        { 6.0f, "6.00 dB" }, { 6.5f, "7 dB" }, { 7.32f, "7 dB" }, { 21.6f, "22 dB" },
        { -9.99f, "-9.99 dB" }, { -10.0f, "-10.0 dB" }, { -47.96f, "-48.0 dB" }, { 0.0f, "0.00 dB" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatDecibels (c.decibels), juce::String (c.text)) << c.decibels;
}

//==============================================================================
namespace
{
// Stands in for the host: holds the parameter values the slider reports and checks that
// the detector band is open after every single report, as the audio thread would see it.
struct BandHost : TQParameterDelegate
{
    // Runs after every single report, so a slider that moves low past high and only then moves
    // high shows up here even if the final values are fine.
    void parameterValueChanged (TQParameterComponent*, int index, float v) override
    {
        values[index] = v;
        calls.push_back ("value " + std::to_string (index));
        if (values[0] >= values[1])
            ++closedBandReports;
        if (v < 0.0f || v > 1.0f)
            ++outOfRangeReports;
    }
    // open counts nesting per index. Every begin must be matched by an end, bringing the count
    // back to 0.
    void beginParameterGesture (TQParameterComponent*, int index) override
    {
        calls.push_back ("begin " + std::to_string (index));
        ++open[index];
    }
    void endParameterGesture (TQParameterComponent*, int index) override
    {
        calls.push_back ("end " + std::to_string (index));
        --open[index];
    }
    float getParameterDefaultValue (int) override { return 0.5f; }
    float getParameterValue (int index) override { return values[index]; }

    // The starting values 0.3 and 0.6 form an open band, and the fixtures overwrite them before
    // setup.
    std::map<int, float> values { { 0, 0.3f }, { 1, 0.6f } };
    std::map<int, int> open;
    std::vector<std::string> calls;
    int closedBandReports = 0, outOfRangeReports = 0;
};

juce::Image thumbImage()
{
    // 40 pixels wide: handles of 20 logical pixels, the track 372 long on a 392 slider.
    return toolkit_test::solidImage (40, 40, juce::Colour (0xffe9b800));
}

struct SliderFixture
{
    // The host values are set before the slider is attached, and the bounds match the 392-pixel
    // width that the position maths below assumes.
    explicit SliderFixture (float low = 0.3f, float high = 0.6f)
    {
        host.values[0] = low;
        host.values[1] = high;
        slider.setBounds (0, 0, 392, 135);
        slider.setup (thumbImage(), {}, 0, 1, &host, false);
    }

    // For example, 0.3 gives 121.6 and 0.6 gives 233.2, the press points used in the cases below.
    float lowX() const { return 372.0f * slider.lowValue + 10.0f; }
    float highX() const { return 372.0f * slider.highValue + 10.0f; }

    BandHost host;
    FreqSpanSlider slider;
};
} // namespace

TEST (EditorFreqSpanSlider, FastDragsNeverCloseOrInvertTheBand)
{
    // Handle centres lie at 372 v + 10; the bottom handles at y = 125, the band around y = 60.
    struct Case
    {
        const char* name;
        float low, high;
        int mode;
        float pressX, pressY;
        std::vector<float> dragXs;
        float expectedLow, expectedHigh;
    };
    // The minimum gap is 0.04. A drag of 93 px (180 to 273) moves the band by 93/372 = 0.25, and
    // 37 px moves it by ≈ 0.0995. In the inverted case, 344.8 = 372 × 0.9 + 10 grabs the low
    // handle; dragging to 200 would give about 0.51, which stops at 0.5 − 0.04 = 0.46.
    const Case cases[] = {
        { "low handle flung past the high one stops 0.04 below it", 0.3f, 0.6f, 0, 121.6f, 125, { 390 }, 0.56f, 0.6f },
        { "high handle flung below the low one stops 0.04 above it", 0.3f, 0.6f, 0, 233.2f, 125, { -400 }, 0.3f, 0.34f },
        { "high handle flung down from a narrow band at the top", 0.97f, 0.99f, 0, 385.0f, 125, { -400 }, 0.96f, 1.0f },
        { "band flung right squeezes at the top", 0.3f, 0.6f, 0, 180, 60, { 900, 2000 }, 0.96f, 1.0f },
        { "band flung left squeezes at the bottom", 0.3f, 0.6f, 0, 180, 60, { -900, -2000 }, 0.0f, 0.04f },
        { "band moved right in one step keeps its width", 0.3f, 0.6f, 0, 180, 60, { 273 }, 0.55f, 0.85f },
        { "a band at the smallest gap moved right keeps its width", 0.4f, 0.44f, 0, 166, 60, { 203 }, 0.4995f, 0.5395f },
        { "host left the band inverted; a drag opens it", 0.9f, 0.5f, 0, 344.8f, 125, { 200 }, 0.46f, 0.5f },
        { "shelf: low pushed to the top stays 0.04 below it", 0.5f, 0.6f, 2, 196.0f, 125, { 2000 }, 0.96f, 1.0f },
        { "shelf: an inverted start never goes past 1", 0.99f, 0.2f, 2, 378.3f, 125, { 2000 }, 0.96f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SliderFixture f (c.low, c.high);
        f.slider.mode = c.mode;

        f.slider.mouseDown (mouseAt (f.slider, c.pressX, c.pressY));
        for (auto x : c.dragXs)
            f.slider.mouseDrag (mouseAt (f.slider, x, c.pressY));
        // Releasing at the last drag position keeps mouseUp from moving the handles again.
        f.slider.mouseUp (mouseAt (f.slider, c.dragXs.back(), c.pressY));

        EXPECT_NEAR (f.slider.lowValue, c.expectedLow, 1e-4f);
        EXPECT_NEAR (f.slider.highValue, c.expectedHigh, 1e-4f);
        EXPECT_NEAR (f.host.values[0], c.expectedLow, 1e-4f) << "every handle that moved is reported";
        EXPECT_NEAR (f.host.values[1], c.expectedHigh, 1e-4f);
        // An inverted start already has low >= high at the host, so the closed-band count only
        // applies to open starts.
        if (c.low < c.high)
        {
            EXPECT_EQ (f.host.closedBandReports, 0) << "the host saw low >= high between two reports";
        }
        EXPECT_EQ (f.host.outOfRangeReports, 0);
        for (const auto& [index, depth] : f.host.open)
            EXPECT_EQ (depth, 0) << "gesture on " << index << " left open";
    }
}

TEST (EditorFreqSpanSlider, RandomDragsKeepTheBandOpenAtEveryReport)
{
    // A fixed seed makes the 200 runs repeatable. Drag positions run from −600 to 1000, well
    // beyond the 392-pixel width, so they overshoot both ends.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> position (-600.0f, 1000.0f), anywhere (0.0f, 392.0f);
    for (int run = 0; run < 200; ++run)
    {
        SliderFixture f (0.3f, 0.6f);
        // Every third run uses mode 2. y alternates between the handle row (125) and the band row
        // (60).
        f.slider.mode = run % 3 == 2 ? 2 : 0;
        const auto y = run % 2 == 0 ? 125.0f : 60.0f;
        f.slider.mouseDown (mouseAt (f.slider, anywhere (random), y));
        for (int i = 0; i < 6; ++i)
            f.slider.mouseDrag (mouseAt (f.slider, position (random), y));
        f.slider.mouseUp (mouseAt (f.slider, 0, y));

        ASSERT_EQ (f.host.closedBandReports, 0) << "run " << run;
        ASSERT_EQ (f.host.outOfRangeReports, 0) << "run " << run;
        // The small slack allows for float rounding at the minimum gap.
        ASSERT_GE (f.slider.highValue - f.slider.lowValue, FreqSpanSlider::minimumGap - 1e-5f) << "run " << run;
    }
}

TEST (EditorFreqSpanSlider, PressesGrabHandlesOrTheBandAndPushesAreGesturesOfTheirOwn)
{
    {
        SliderFixture f;
        // A press between the handles grabs both. Releasing without a drag ends both gestures and
        // sends no value report.
        f.slider.mouseDown (mouseAt (f.slider, 180, 60));  // between the handles
        EXPECT_TRUE (f.slider.lowGrabbed && f.slider.highGrabbed);
        f.slider.mouseUp (mouseAt (f.slider, 180, 60));
        EXPECT_EQ (f.host.calls, (std::vector<std::string> { "begin 0", "begin 1", "end 0", "end 1" }));
    }
    {
        // Shelf: the low handle pushes the high value, reported as a complete gesture first.
        SliderFixture f (0.5f, 0.55f);
        f.slider.mode = 2;
        f.slider.mouseDown (mouseAt (f.slider, f.lowX(), 125));
        // The 37 px drag moves low to ≈ 0.5995. High must then be low + 0.04 ≈ 0.6395, and it is
        // sent as a complete begin/value/end before the low value.
        f.slider.mouseDrag (mouseAt (f.slider, f.lowX() + 37.0f, 125));
        f.slider.mouseUp (mouseAt (f.slider, f.lowX(), 125));
        EXPECT_EQ (f.host.calls, (std::vector<std::string> { "begin 0", "begin 1", "value 1", "end 1", "value 0", "end 0" }));
        EXPECT_NEAR (f.host.values[1], 0.5f + 37.0f / 372.0f + 0.04f, 1e-4f);
    }
    {
        // Shelf in a zoomed window: a press a fraction of a pixel off the low handle's box,
        // which the hit test rounds into it, grabs the handle; nothing moves outside a gesture.
        SliderFixture f;
        f.slider.mode = 2;
        // Half a handle is 10 px, so this press is 0.05 px outside the box. juce::roundToInt puts
        // it back inside.
        const auto x = f.lowX() - 10.05f;
        ASSERT_TRUE (f.slider.hitTest (juce::roundToInt (x), 125));
        f.slider.mouseDown (mouseAt (f.slider, x, 125));
        f.slider.mouseDrag (mouseAt (f.slider, x + 37.0f, 125));
        f.slider.mouseUp (mouseAt (f.slider, x + 37.0f, 125));
        EXPECT_EQ (f.host.calls, (std::vector<std::string> { "begin 0", "value 0", "end 0" }));
    }
    {
        // Alt (or Shift) moves a tenth as far.
        SliderFixture f;
        const auto x = f.lowX();
        f.slider.mouseDown (mouseAt (f.slider, x, 125));
        // With Alt held, the 37 px drag counts as 3.7 px, so low moves by about 0.00995.
        f.slider.mouseDrag (mouseAt (f.slider, x + 37.0f, 125, juce::ModifierKeys::altModifier));
        EXPECT_NEAR (f.slider.lowValue, 0.3f + 3.7f / 372.0f, 1e-4f);
    }
}

TEST (EditorFreqSpanSlider, HitTestingFollowsHandlesBandOverlapAndEnablement)
{
    SliderFixture f;
    struct Case { const char* name; int x, y; bool taken; };
    const Case cases[] = {
        { "low handle", (int) f.lowX(), 125, true },
        { "high handle", (int) f.highX(), 125, true },
        { "inside the band", 180, 60, true },
        { "left of the band", 50, 60, false },
        { "above the band's box", 180, 10, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (f.slider.hitTest (c.x, c.y), c.taken) << c.name;

    // The overlap rectangle covers x from 150 to 210 at the top, which includes the band point
    // (180, 60) but not the low handle at 121.6.
    f.slider.overlapArea = { 150.0f, 0.0f, 60.0f, 74.0f };
    EXPECT_FALSE (f.slider.hitTest (180, 60)) << "the overlap lets clicks through to the other slider";
    EXPECT_TRUE (f.slider.hitTest ((int) f.lowX(), 125)) << "handles win over the overlap";

    f.slider.mode = 2;
    EXPECT_FALSE (f.slider.hitTest (180, 100)) << "shelf: only the low handle";
    EXPECT_TRUE (f.slider.hitTest ((int) f.lowX(), 125));

    juce::Component parent;
    parent.addAndMakeVisible (f.slider);
    // Disabling the parent disables the slider too. Hit tests fail, mouse events reach no delegate
    // call, and updateFromDelegate refuses the new host value.
    parent.setEnabled (false);
    EXPECT_FALSE (f.slider.hitTest ((int) f.lowX(), 125)) << "a disabled slider lets clicks through";
    f.slider.mouseDown (mouseAt (f.slider, f.lowX(), 125));
    f.slider.mouseDrag (mouseAt (f.slider, f.lowX() + 50, 125));
    f.slider.mouseUp (mouseAt (f.slider, f.lowX() + 50, 125));
    EXPECT_TRUE (f.host.calls.empty());
    f.host.values[0] = 0.1f;
    EXPECT_FALSE (f.slider.updateFromDelegate (false)) << "a disabled slider keeps what the editor put there";
}

TEST (EditorFreqSpanSlider, SetupSamplesTheHandleColourAndMirrorsIt)
{
    auto thumb = juce::Image (juce::Image::ARGB, 40, 40, true);
    // The red pixel at (0, 0) is away from the sampled block, so it can only show where the
    // mirroring puts it.
    thumb.setPixelAt (19, 18, juce::Colour (0xff123456));   // the first opaque pixel of the centre block, x outer
    thumb.setPixelAt (0, 0, juce::Colour (0xffff0000));

    BandHost host;
    FreqSpanSlider slider;
    slider.setup (thumb, {}, 0, 1, &host, true);
    EXPECT_EQ (slider.lineColour, juce::Colour (0xff123456));
    // The band colour keeps the sampled RGB and takes a fixed lower alpha.
    EXPECT_EQ (slider.bandColour, juce::Colour (0x1a123456));
    EXPECT_GT (slider.mirroredThumbImage.getPixelAt (39, 0).getAlpha(), 200) << "flipped left to right";
    EXPECT_EQ (slider.mirroredThumbImage.getPixelAt (0, 0).getAlpha(), 0);

    FreqSpanSlider bare;
    // Without a thumb image, both colours fall back to black with their fixed alphas, and the
    // handle side is 0.
    bare.setup ({}, {}, 0, 1, &host, true);
    EXPECT_EQ (bare.lineColour, juce::Colour (0x00000000));
    EXPECT_EQ (bare.bandColour, juce::Colour (0x1a000000));
    EXPECT_EQ (bare.handleSide(), 0.0f);
}

//==============================================================================
TEST (EditorDynamicsTimeline, PushesScrollRepeatAndSurviveOddWidths)
{
    DynamicsTimeline early;
    early.pushLevels (-6.0f, -12.0f, false);  // before any resize: nothing to write, no division by zero
    EXPECT_EQ (early.getLength(), 0);

    DynamicsTimeline timeline;
    timeline.setBounds (0, 0, 376, 128);
    // The history length follows the width. An empty history reads 0 dB for gain and −96 dB for
    // input.
    ASSERT_EQ (timeline.getLength(), 376);
    EXPECT_EQ (timeline.gainAt (0), 0.0f);
    EXPECT_EQ (timeline.inputAt (375), -96.0f);

    timeline.pushLevels (-6.0f, -12.0f, false);
    timeline.pushLevels (-3.0f, -20.0f, true);
    EXPECT_EQ (timeline.getWriteIndex(), 2);
    EXPECT_EQ (timeline.gainAt (2), -6.0f) << "a stale reading repeats the newest column";
    EXPECT_EQ (timeline.inputAt (2), -12.0f);

    // 376 pushes on a 376-long history bring the write index back to 2.
    for (int i = 0; i < 376; ++i)
        timeline.pushLevels (-1.0f, -2.0f, false);
    EXPECT_EQ (timeline.getWriteIndex(), 2) << "the ring wraps over its width";

    DynamicsTimeline wide;
    wide.setBounds (0, 0, 3000, 40);
    // A width of 3000 is capped at maxLength, and 2100 pushes write through that capped history
    // while painting must stay inside it.
    EXPECT_EQ (wide.getLength(), DynamicsTimeline::maxLength);
    for (int i = 0; i < 2100; ++i)
        wide.pushLevels (-24.0f, -24.0f, false);
    const auto image = paintOf (wide);  // must neither read nor write past the history
    EXPECT_TRUE (image.isValid());

    // A reading's height, and the column it is drawn in: the newest at the right edge. Two
    // timelines that differ only in their newest reading differ only there.
    const auto pushedOnto = [] (DynamicsTimeline& t, float newestDecibels)
    {
        t.setBounds (0, 0, 376, 128);
        for (int i = 0; i < 500; ++i)
            t.pushLevels (-12.0f, -12.0f, false);
        t.pushLevels (newestDecibels, newestDecibels, false);
        return paintOf (t);
    };
    DynamicsTimeline steady;
    const auto before = pushedOnto (steady, -12.0f);

    struct Case { float decibels, y; };
    // scale maps 0 dB to the top (0), −24 to the middle (0.5) and −48 to the bottom (1). Values
    // outside that range are clamped, so −90 gives 1 and +6 gives 0.
    for (const auto& c : { Case { 0.0f, 0.0f }, Case { -24.0f, 0.5f }, Case { -48.0f, 1.0f }, Case { -90.0f, 1.0f }, Case { 6.0f, 0.0f } })
    {
        EXPECT_FLOAT_EQ (DynamicsTimeline::scale (c.decibels), c.y) << c.decibels;

        DynamicsTimeline moved;
        const auto after = pushedOnto (moved, c.decibels);
        int rightEdge = 0, elsewhere = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 376; ++x)
                if (after.getPixelAt (x, y) != before.getPixelAt (x, y))
                    ++(x >= 372 ? rightEdge : elsewhere);
        EXPECT_GT (rightEdge, 0) << c.decibels << " dB: the newest reading at the right edge";
        EXPECT_EQ (elsewhere, 0) << c.decibels << " dB: and nowhere else";
    }
}

TEST (EditorDynamicsTimeline, BypassCoversTheHistory)
{
    DynamicsTimeline timeline;
    timeline.setBounds (0, 0, 376, 128);
    for (int i = 0; i < 400; ++i)
        timeline.pushLevels (-10.0f, -24.0f, false);

    const auto live = paintOf (timeline);
    timeline.bypassed = true;
    const auto bypassed = paintOf (timeline);

    // Below the middle the input area is drawn; the bypass panel greys it over.
    const auto inside = live.getPixelAt (40, 100), covered = bypassed.getPixelAt (40, 100);
    EXPECT_NE (inside, covered);
    EXPECT_GT (covered.getSaturation(), 0.0f);
    EXPECT_LT (covered.getSaturation(), inside.getSaturation()) << "the grey panel lies over the amber input";
}

TEST (EditorKnob, ArcGrowsWithTheValueAndDrawsWithoutArtwork)
{
    juce::Component parent;
    SorvelaKnob knob;
    parent.addAndMakeVisible (knob);
    knob.setBounds (0, 0, 44, 44);

    // A red channel above 150 counts as arc. The knob is 44 px square, so (22, 1) is at the top
    // centre.
    const auto redAt = [&knob] (float value, int x, int y)
    {
        knob.setValue (value);
        return paintOf (knob).getPixelAt (x, y).getRed() > 150;
    };

    // The arc starts at the lower left and runs clockwise over the top.
    EXPECT_FALSE (redAt (0.0f, 22, 1)) << "value 0: no arc";
    EXPECT_FALSE (redAt (0.4f, 22, 1)) << "short of the top";
    // Half the value range takes the arc from the lower left up to the top.
    EXPECT_TRUE (redAt (0.5f, 21, 1)) << "value 0.5 reaches the top";
    EXPECT_TRUE (redAt (1.0f, 42, 22)) << "value 1 passes the right side";
    EXPECT_TRUE (redAt (1.0f, 3, 32)) << "and starts at the lower left";

    // No artwork: the arc only, no fallback disc.
    knob.setValue (0.5f);
    // Without artwork, the centre pixel stays fully transparent.
    EXPECT_EQ (paintOf (knob).getPixelAt (22, 22).getAlpha(), 0);
}

//==============================================================================
TEST (EditorBandView, GridLinesLieOnTheAnalysersScale)
{
    GridView grid;
    grid.minDecibels = -80.0f;
    grid.maxDecibels = -20.0f;
    grid.minFrequency = 1000.0f;
    grid.maxFrequency = 15000.0f;
    // The level lines come every 12 dB on a 60 dB span over 119 px. −68 dB lies 48/60 × 119 ≈ 95
    // px down and −56 dB ≈ 71 px. The frequency lines fit x = 376·√((f − 1 kHz)/14 kHz): 2 kHz
    // gives ≈ 100.5 and 10 kHz gives ≈ 301.5.
    grid.setBounds (0, 0, 376, 119);
    const auto image = paintOf (grid);
    const auto drawn = [&image] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 0; };

    // 1k to 10k on a square-root scale, in a row clear of the level lines and labels.
    for (int x : { 0, 100, 142, 174, 201, 224, 246, 265, 284, 301 })
        EXPECT_TRUE (drawn (x, 60)) << "frequency line at " << x;
    for (int x : { 50, 120, 330, 360 })
        EXPECT_FALSE (drawn (x, 60)) << "nothing at " << x;

    // -68, -56, -44 and -32 dB; -80 lies on the bottom edge and -20 is not drawn.
    for (int y : { 95, 71, 47, 23 })
        EXPECT_TRUE (drawn (30, y)) << "level line at " << y;
    EXPECT_FALSE (drawn (30, 0));
    EXPECT_FALSE (drawn (30, 60));
}

TEST (EditorBandView, PassesOnlyARealChangeOfRate)
{
    AnalyserFifo fifo;
    BandwidthChooser view (fifo);
    const auto analyserRate = [&view] { return view.analyser.getPathGenerator().getSampleRate(); };
    const auto initial = analyserRate();

    // A rate of 0 leaves both the view and the analyser unchanged.
    view.setSampleRate (0.0);
    EXPECT_EQ (view.sampleRate, 0.0) << "a host that has not prepared yet changes nothing";
    EXPECT_EQ (analyserRate(), initial);

    view.setSampleRate (48000.0);
    EXPECT_EQ (view.sampleRate, 48000.0);
    EXPECT_EQ (analyserRate(), 48000.0);

    // A negative rate is stored and passed on as 44100.
    view.setSampleRate (-1.0);
    EXPECT_EQ (view.sampleRate, 44100.0) << "a negative rate counts as 44.1 kHz";
    EXPECT_EQ (analyserRate(), 44100.0);
}
