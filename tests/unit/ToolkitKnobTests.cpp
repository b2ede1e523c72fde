/*
 * Tests TQImageKnob's input handling and drawing. Presses, drags, wheel moves and double-clicks
 * are sent as direct mouse calls to a knob in KnobFixture, or through a real DesktopWindow. A
 * RecordingParameterDelegate logs begin/value/end/hover calls as strings like "begin 5". The
 * expected drag values imply 0.45 of the range per 60 px for knobs of 44 and 60 px, and per 88 px
 * for an 88-px knob, ten times finer with alt or shift. The drawing tests paint the knob to an
 * image and locate the fallback dot or the image pointer in it.
 */
#include "ToolkitTestSupport.h"

#include "toolkit/TQImageKnob.h"

using toolkit_test::mouseAt;
using toolkit_test::RecordingParameterDelegate;
using toolkit_test::wheelBy;

using toolkit_test::paintOf;

namespace
{
using Lines = std::vector<std::string>;

// A 44 px knob at value 0.5, reporting as parameter 5, inside a parent that tests can disable as
// its ancestor.
struct KnobFixture
{
    KnobFixture()
    {
        parent.addAndMakeVisible (knob);
        knob.setBounds (0, 0, 44, 44);
        knob.setParameterIndex (5);
        knob.setDelegate (&delegate);
        knob.setValue (0.5f);
    }

    juce::Component parent;
    TQImageKnob knob;
    RecordingParameterDelegate delegate;
};

// Where the light dot of the fallback drawing is, by its centre of mass.
juce::Point<float> dotCentre (const juce::Image& image)
{
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.5f)
            {
                sx += x + 0.5;
                sy += y + 0.5;
                n += 1;
            }
    return n > 0 ? juce::Point<float> ((float) (sx / n), (float) (sy / n)) : juce::Point<float> (-1, -1);
}
} // namespace

// Each case presses at y 100 and drags to the listed absolute y values. The delegate must see
// begin, one value per drag, then end, so the call count is drags + 2.
TEST (ToolkitKnob, DragMapsPixelsToValueAndClampsEveryStep)
{
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);
    struct Case
    {
        const char* name;
        int height;
        std::vector<float> dragYs; // after a press at y = 100
        juce::ModifierKeys mods;
        float expected;
    };
    // In the third case, -200 is 300 px up and clamps at 1; -190 then moves 10 px down at once,
    // giving 1 - 10 * 0.45 / 60 = 0.925. In the fourth, 300 px down would be 2.25 below 0.5, so it
    // clamps at 0.
    const Case cases[] = {
        { "up 60 px on a small knob: 0.45", 44, { 40 }, {}, 0.95f },
        { "down 30 px on an 88-px knob", 88, { 130 }, {}, 0.5f - 30 * 0.45f / 88 },
        { "past the top stops at 1, back down moves at once", 44, { -200, -190 }, {}, 1.0f - 10 * 0.45f / 60 },
        { "past the bottom stops at 0", 44, { 400 }, {}, 0.0f },
        { "alt is ten times finer", 44, { 40 }, alt, 0.5f + 0.045f },
        { "shift is the same fine adjustment", 44, { 40 }, shift, 0.5f + 0.045f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KnobFixture f;
        // Overrides the fixture's 44 px so the 88-px case uses its own height.
        f.knob.setSize (c.height, c.height);
        f.knob.mouseDown (mouseAt (f.knob, 10, 100));
        EXPECT_TRUE (f.knob.isDragging());
        for (auto y : c.dragYs)
            f.knob.mouseDrag (mouseAt (f.knob, 10, y, c.mods));
        f.knob.mouseUp (mouseAt (f.knob, 10, c.dragYs.back()));

        EXPECT_NEAR (f.knob.getValue(), c.expected, 1e-5f);
        ASSERT_EQ (f.delegate.calls.front(), "begin 5");
        EXPECT_EQ (f.delegate.calls.back(), "end 5");
        EXPECT_EQ (f.delegate.calls.size(), c.dragYs.size() + 2);
        EXPECT_EQ (f.delegate.values.back(), f.knob.getValue());
    }
}

// From 0.5, a delta of 0.5 gives 0.6, so one unit of wheel is 0.2. Then -0.195 gives -0.039, alt
// with 0.195 gives +0.0039, and 0.95 + 0.2 clamps to 1. Every case expects a single value call
// with no begin or end.
TEST (ToolkitKnob, WheelSendsValueWithoutGesture)
{
    struct Case
    {
        float start, deltaY;
        juce::ModifierKeys mods;
        float expected;
    };
    const Case cases[] = {
        { 0.5f, 0.5f, {}, 0.6f },
        { 0.5f, -0.195f, {}, 0.461f },                                                 // one X11 notch down
        { 0.5f, 0.195f, juce::ModifierKeys (juce::ModifierKeys::altModifier), 0.5039f }, // fine
        { 0.95f, 1.0f, {}, 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.start << " + " << c.deltaY);
        KnobFixture f;
        f.knob.setValue (c.start);
        f.knob.mouseWheelMove (mouseAt (f.knob, 5, 5, c.mods), wheelBy (c.deltaY));
        EXPECT_NEAR (f.knob.getValue(), c.expected, 1e-5f);
        EXPECT_EQ (f.delegate.calls, Lines { "value 5" });
    }
}

// The double-click jumps to the delegate's default and wraps that one value in its own begin and
// end.
TEST (ToolkitKnob, DoubleClickSendsOneCompleteGestureToTheDefault)
{
    KnobFixture f;
    f.delegate.defaultValue = 0.25f;
    f.knob.mouseDoubleClick (mouseAt (f.knob, 5, 5, {}, 2));
    EXPECT_EQ (f.knob.getValue(), 0.25f);
    EXPECT_EQ (f.delegate.calls, (Lines { "begin 5", "value 5", "end 5" }));
    EXPECT_EQ (f.delegate.values, std::vector<float> { 0.25f });
}

// Every editing event is ignored while the parent is disabled, but enter and exit still reach the
// delegate as hover calls.
TEST (ToolkitKnob, DisabledParentStopsEditingButNotHover)
{
    KnobFixture f;
    f.parent.setEnabled (false);
    f.knob.mouseEnter (mouseAt (f.knob, 5, 5));
    f.knob.mouseDown (mouseAt (f.knob, 5, 5));
    f.knob.mouseDrag (mouseAt (f.knob, 5, -50));
    f.knob.mouseWheelMove (mouseAt (f.knob, 5, 5), wheelBy (1.0f));
    f.knob.mouseDoubleClick (mouseAt (f.knob, 5, 5, {}, 2));
    f.knob.mouseUp (mouseAt (f.knob, 5, 5));
    f.knob.mouseExit (mouseAt (f.knob, 50, 50));

    EXPECT_EQ (f.knob.getValue(), 0.5f);
    EXPECT_EQ (f.delegate.calls, (Lines { "hover+ 5", "hover- 5" }));
}

// A host sees an edit as begin ... end; an unpaired begin leaves it recording for good,
// and an end with no begin trips JUCE. Whatever the enabled state does during a press.
TEST (ToolkitKnob, GesturesStayPairedWhenEnabledChangesDuringAPress)
{
    struct Case
    {
        const char* name;
        bool enabledAtPress;
        bool enabledAtRelease;
        Lines expected;
    };
    const Case cases[] = {
        { "disabled mid-drag: the begun gesture still ends", true, false, { "begin 5", "end 5" } },
        { "enabled mid-press: nothing began, nothing ends", false, true, {} },
        { "enabled throughout", true, true, { "begin 5", "end 5" } },
        { "disabled throughout", false, false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KnobFixture f;
        // The enabled state at the press decides whether a gesture begins. The state at the
        // release must not break the begin/end pairing.
        f.parent.setEnabled (c.enabledAtPress);
        f.knob.mouseDown (mouseAt (f.knob, 5, 5));
        f.parent.setEnabled (c.enabledAtRelease);
        f.knob.mouseUp (mouseAt (f.knob, 5, 5));
        EXPECT_FALSE (f.knob.isDragging());
        EXPECT_EQ (f.delegate.calls, c.expected);

        // The next press starts a fresh, complete gesture.
        f.parent.setEnabled (true);
        f.delegate.calls.clear();
        f.knob.mouseDown (mouseAt (f.knob, 5, 5));
        f.knob.mouseUp (mouseAt (f.knob, 5, 5));
        EXPECT_EQ (f.delegate.calls, (Lines { "begin 5", "end 5" }));
    }
}

TEST (ToolkitKnob, RefreshLeavesADraggedKnobAlone)
{
    KnobFixture f;
    f.delegate.parameterValue = 0.9f;
    // A 6 px drag up leaves the knob mid-drag with its own value.
    f.knob.mouseDown (mouseAt (f.knob, 5, 50));
    f.knob.mouseDrag (mouseAt (f.knob, 5, 44));
    const auto dragged = f.knob.getValue();

    // While the knob is dragged, the delegate's 0.9 is refused and the dragged value stays; after
    // release the same call takes 0.9.
    EXPECT_FALSE (f.knob.updateFromDelegate (true));
    EXPECT_EQ (f.knob.getValue(), dragged);

    f.knob.mouseUp (mouseAt (f.knob, 5, 44));
    EXPECT_TRUE (f.knob.updateFromDelegate (false));
    EXPECT_EQ (f.knob.getValue(), 0.9f);
}

TEST (ToolkitKnob, RealMouseDragsWheelsAndDoubleClicks)
{
    juce::Component window;
    TQImageKnob knob;
    RecordingParameterDelegate delegate;
    window.addAndMakeVisible (knob);
    // A 60 px knob at (10, 10). A 20 px drag up gives 0.5 + 20 * 0.45 / 60 = 0.65, and a wheel
    // move of -0.5 then takes 0.1 off, giving 0.55.
    knob.setBounds (10, 10, 60, 60);
    knob.setParameterIndex (4);
    knob.setDelegate (&delegate);
    knob.setValue (0.5f);

    toolkit_test::DesktopWindow desktop (window, 100, 100);
    desktop.press (40, 40);
    desktop.drag (40, 30);
    desktop.drag (40, 20);
    desktop.release (40, 20);
    EXPECT_NEAR (knob.getValue(), 0.5f + 20 * 0.45f / 60, 1e-5f);

    desktop.pause();
    desktop.wheel (40, 40, -0.5f);
    EXPECT_NEAR (knob.getValue(), 0.55f, 1e-5f);

    delegate.calls.clear();
    delegate.defaultValue = 0.3f;
    desktop.pause();
    // Two quick clicks at the same spot make the second one a double-click.
    desktop.click (40, 40);
    desktop.click (40, 40);
    EXPECT_EQ (knob.getValue(), 0.3f);

    // The second press and release wrap their own gesture around the double-click's.
    const auto begins = std::count (delegate.calls.begin(), delegate.calls.end(), "begin 4");
    const auto ends = std::count (delegate.calls.begin(), delegate.calls.end(), "end 4");
    // Three begins: one from the first click, one from the second press and release, and one from
    // the double-click's own gesture.
    EXPECT_EQ (begins, 3);
    EXPECT_EQ (ends, 3);
    EXPECT_EQ (delegate.values.back(), 0.3f);
}

TEST (ToolkitKnob, FallbackDotSweepsFromLowerLeftThroughTopToLowerRight)
{
    TQImageKnob knob;
    knob.setSize (60, 60);

    // Centre of the dot: the knob's centre plus (rx sin a, ry cos a), a = pi - angle.
    struct Case
    {
        float value;
        float x, y;
    };
    // d is r / sqrt 2, about 17.68. The dot should be near (12.3, 47.7) at 0, at (30, 5) at 0.5
    // and near (47.7, 47.7) at 1, a sweep through the top.
    const auto r = 25.0f, d = r * std::sqrt (0.5f);
    const Case cases[] = { { 0.0f, 30 - d, 30 + d }, { 0.5f, 30, 5 }, { 1.0f, 30 + d, 30 + d } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        knob.setValue (c.value);
        const auto image = paintOf (knob);
        const auto dot = dotCentre (image);
        EXPECT_NEAR (dot.x, c.x, 0.6f);
        EXPECT_NEAR (dot.y, c.y, 0.6f);
        // (30, 45) is 15 px below the centre, away from the dot at these values, so it shows only
        // the translucent disc.
        EXPECT_NEAR (image.getPixelAt (30, 45).getFloatAlpha(), 0xa0 / 255.0f, 0.01f) << "the dark disc";
    }
}

TEST (ToolkitKnob, ImagePointerTurnsWithTheValue)
{
    // A pointer image: a bright bar from the centre up to the top.
    juce::Image pointer (juce::Image::ARGB, 40, 40, true);
    // A 4 px wide white bar from the top edge down to y 20, in a 40 by 40 image centred at (20,
    // 20).
    pointer.clear ({ 18, 0, 4, 20 }, juce::Colours::white);

    TQImageKnob knob;
    knob.setSize (40, 40);
    knob.knobImage = pointer;

    struct Case
    {
        float value;
        int x, y; // a pixel on the bar's far end
    };
    const Case cases[] = { { 0.5f, 20, 3 }, { 0.0f, 8, 32 }, { 1.0f, 32, 32 }, { 0.75f, 35, 14 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        knob.setValue (c.value);
        const auto image = paintOf (knob);
        EXPECT_GT (image.getPixelAt (c.x, c.y).getAlpha(), 200);
        // The point mirrored through the centre must stay empty, so the bar has turned rather than
        // being drawn on both sides.
        EXPECT_EQ (image.getPixelAt (40 - c.x, 40 - c.y).getAlpha(), 0) << "nothing opposite the pointer";
    }
}
