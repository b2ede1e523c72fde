/*
 * Exercises TQTooltip placement, the choice of host parent, fading and painting. Each test calls
 * showAt or show with a target, a size, a placement code and offsets. It then checks the bounds in
 * the host's coordinates and the parent. Alpha is checked after driving timerCallback by hand
 * through tick, so no real timer is involved. The host is the content child of the top-level
 * component, unless a TQTooltipParent lies on the target's path.
 */
#include "ToolkitTestSupport.h"

#include "toolkit/TQTooltip.h"

namespace
{
// The editor's layout: one content component at the window's origin holding the controls.
struct Window
{
    // The panel at (100, 30) shifts every target into the content's coordinates, where the
    // tooltip's bounds are measured.
    Window()
    {
        editor.setSize (512, 204);
        editor.addAndMakeVisible (content);
        content.setBounds (0, 0, 512, 204);
        content.addAndMakeVisible (panel);
        panel.setBounds (100, 30, 300, 150);
        panel.addAndMakeVisible (control);
    }

    juce::Component editor, content, panel, control;
};

// Calls timerCallback directly so each fade step is counted exactly, one per call.
void tick (TQTooltip& tooltip, int times)
{
    for (int i = 0; i < times; ++i)
        tooltip.timerCallback();
}
} // namespace

TEST (ToolkitTooltip, PlacesItselfNextToTheTargetInsideTheHost)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> target; // in the panel at (100, 30)
        int w, placement;
        juce::Rectangle<int> expected;
    };
    // Target {50, 50, 40, 40} lands at (150, 80) in content, centred at (170, 100); with the gap
    // of 4, above gives y = 80 − 4 − 20 = 56 and left gives x = 150 − 4 − 60 = 86. Near the edge,
    // right would start at 509 and is pulled to 512 − 60 = 452; a 600-wide tooltip ends at 512 −
    // 600 = −88, so the host's right edge wins when it cannot fit.
    const Case cases[] = {
        { "above", { 50, 50, 40, 40 }, 60, 0, { 140, 56, 60, 20 } },
        { "right", { 50, 50, 40, 40 }, 60, 1, { 194, 90, 60, 20 } },
        { "below", { 50, 50, 40, 40 }, 60, 2, { 140, 124, 60, 20 } },
        { "left", { 50, 50, 40, 40 }, 60, 3, { 86, 90, 60, 20 } },
        { "above left", { 50, 50, 40, 40 }, 60, 4, { 86, 56, 60, 20 } },
        { "below right", { 50, 50, 40, 40 }, 60, 7, { 194, 124, 60, 20 } },
        { "placement 8 centres", { 50, 50, 40, 40 }, 60, 8, { 140, 90, 60, 20 } },
        { "placement 12 centres", { 50, 50, 40, 40 }, 60, 12, { 140, 90, 60, 20 } },
        { "above a control at the host's left edge", { -100, 50, 20, 20 }, 60, 0, { 0, 56, 60, 20 } },
        { "near the right edge", { 395, 50, 10, 10 }, 60, 1, { 452, 75, 60, 20 } },
        { "wider than the host", { 0, 0, 10, 10 }, 600, 2, { -88, 44, 600, 20 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Window window;
        window.control.setBounds (c.target);
        TQTooltip tooltip;
        tooltip.showAt (&window.control, c.w, 20, c.placement, juce::Justification::centred, 4.0f, 0.0f, 0.0f);

        // The host is the child of the top-level component on the target's path.
        EXPECT_EQ (tooltip.getParentComponent(), &window.content);
        // Being the last child, the tooltip paints above the controls.
        EXPECT_EQ (window.content.getIndexOfChildComponent (&tooltip), window.content.getNumChildComponents() - 1);
        EXPECT_EQ (tooltip.getBounds(), c.expected);
        EXPECT_TRUE (tooltip.isVisible());
        EXPECT_TRUE (tooltip.isTimerRunning());
    }
}

TEST (ToolkitTooltip, TooltipParentTakesTheTooltipAndOffsetsAreRelativeToIt)
{
    struct Parent : juce::Component, TQTooltipParent {} parent;
    juce::Component top, inner, target;
    top.setSize (400, 400);
    top.addAndMakeVisible (parent);
    parent.setBounds (50, 50, 300, 300);
    parent.addAndMakeVisible (inner);
    inner.setBounds (10, 10, 200, 200);
    inner.addAndMakeVisible (target);
    target.setBounds (20, 20, 10, 10);

    TQTooltip tooltip;
    tooltip.showAt (&target, 30, 10, 2, juce::Justification::centred, 2.0f, 5.0f, 0.0f);
    EXPECT_EQ (tooltip.getParentComponent(), &parent);
    // The target is at (30, 30) in the parent, so below with a gap of 2 gives y = 40 + 2 = 42.
    EXPECT_EQ (tooltip.getBounds(), juce::Rectangle<int> (25, 42, 30, 10)); // centre (35, 35) + dx 5
}

TEST (ToolkitTooltip, NullTargetKeepsPlaceAndParentButStillFadesIn)
{
    Window window;
    window.control.setBounds (10, 10, 20, 20);
    TQTooltip tooltip;
    tooltip.showAt (&window.control, 40, 20, 2, juce::Justification::centred, 0.0f, 0.0f, 0.0f);
    tooltip.text = "Detector Solo";
    const auto bounds = tooltip.getBounds();
    tooltip.shouldShow = false;

    // A null target ignores the new size and placement, but still clears the text and restarts the
    // fade.
    tooltip.showAt (nullptr, 99, 99, 0, juce::Justification::left, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ (tooltip.getBounds(), bounds);
    EXPECT_EQ (tooltip.getParentComponent(), &window.content);
    EXPECT_TRUE (tooltip.shouldShow);
    EXPECT_TRUE (tooltip.text.isEmpty());
    EXPECT_TRUE (tooltip.isTimerRunning());
}

TEST (ToolkitTooltip, FadesInHoldsAndFadesOut)
{
    Window window;
    window.control.setBounds (10, 10, 20, 20);
    TQTooltip tooltip;
    EXPECT_EQ (tooltip.getAlpha(), 0.0f);
    // Both start true, so the call must clear them: the tooltip takes no clicks.
    bool clicksSelf = true, clicksChildren = true;
    tooltip.getInterceptsMouseClicks (clicksSelf, clicksChildren);
    EXPECT_FALSE (clicksSelf || clicksChildren);

    // After the three-tick countdown alpha climbs 0.1 per tick; 13 ticks reach 1.0, and ten more
    // stop at 1.5 rather than 2.0, while getAlpha reports 1 for 1.5, so the surplus acts as a
    // hold.
    tooltip.show (&window.control, 40, 20, 2, juce::Justification::centred, 0.05f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ (tooltip.countdown, 3);
    tick (tooltip, 4);
    EXPECT_NEAR (tooltip.alpha, 0.1f, 1e-6f) << "three ticks of delay, then one step";
    tick (tooltip, 9);
    EXPECT_NEAR (tooltip.getAlpha(), 1.0f, 0.01f);
    tick (tooltip, 10);
    EXPECT_NEAR (tooltip.alpha, 1.5f, 1e-6f);

    // Shown again while visible: no delay.
    tooltip.show (&window.control, 40, 20, 2, juce::Justification::centred, 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ (tooltip.countdown, 0);

    // Fading out drops 0.1 per tick from 1.5: five ticks give 1.0, fourteen give 0.1 with the
    // timer still running, and the fifteenth reaches 0 and stops it.
    tooltip.shouldShow = false;
    tick (tooltip, 5);
    EXPECT_NEAR (tooltip.getAlpha(), 1.0f, 0.01f) << "still fully opaque while alpha comes down from 1.5";
    tick (tooltip, 9);
    EXPECT_TRUE (tooltip.isTimerRunning());
    tick (tooltip, 1);
    EXPECT_EQ (tooltip.getAlpha(), 0.0f);
    EXPECT_FALSE (tooltip.isTimerRunning());
    EXPECT_EQ (tooltip.getParentComponent(), &window.content) << "it stays attached, transparent";
}

TEST (ToolkitTooltip, HiddenDuringTheCountdownNeverShows)
{
    Window window;
    window.control.setBounds (10, 10, 20, 20);
    TQTooltip tooltip;
    tooltip.show (&window.control, 40, 20, 2, juce::Justification::centred, 0.5f, 0.0f, 0.0f, 0.0f);
    tick (tooltip, 3);
    // Clearing shouldShow and the countdown before any fade step must end at alpha 0 with the
    // timer stopped.
    tooltip.shouldShow = false;
    tooltip.countdown = 0;
    tick (tooltip, 1);
    EXPECT_EQ (tooltip.alpha, 0.0f);
    EXPECT_FALSE (tooltip.isTimerRunning());
}

TEST (ToolkitTooltip, SquareStyleHasAOnePixelOutline)
{
    TQTooltip tooltip;
    tooltip.setSize (40, 20);
    // A zero radius draws the outline on the outermost pixels and fills from one pixel in; radius
    // 8 leaves the corner transparent.
    tooltip.cornerRadius = 0.0f;
    tooltip.backgroundColour = juce::Colours::white;
    tooltip.outlineColour = juce::Colours::black;
    juce::Image painted (juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g (painted);
        tooltip.paint (g);
    }
    EXPECT_EQ (painted.getPixelAt (0, 0), juce::Colours::black);
    EXPECT_EQ (painted.getPixelAt (39, 10), juce::Colours::black);
    EXPECT_EQ (painted.getPixelAt (1, 1), juce::Colours::white);

    tooltip.cornerRadius = 8.0f;
    juce::Image rounded (juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g (rounded);
        tooltip.paint (g);
    }
    EXPECT_EQ (rounded.getPixelAt (0, 0).getAlpha(), 0) << "rounded corners";
    EXPECT_EQ (rounded.getPixelAt (20, 10), juce::Colours::white);
}
