/*
 * Tests TQRadioButtons through a fixture that builds a group of 60×20 buttons with a 2-pixel gap,
 * bound to parameter index 8 and to a recording delegate. Each test sets values directly, calls
 * button mouse handlers, paints single buttons or drives a real desktop window. It then checks the
 * selection, the delegate's recorded calls and the painted pixels. The value tables pin down how
 * each mapping mode turns a value into a selected button and a click into a value.
 */
#include "ToolkitTestSupport.h"

#include "toolkit/TQRadioButtons.h"

using toolkit_test::mouseAt;
using toolkit_test::RecordingParameterDelegate;

using toolkit_test::paintOf;

namespace
{
using Lines = std::vector<std::string>;

struct RadioFixture
{
    // Every recorded call ends in 8, as in "begin 8"; 248 pixels leaves room for four buttons, 4 ×
    // 60 + 3 × 2 = 246.
    explicit RadioFixture (int buttons, int mapping = 0)
    {
        group.mapping = mapping;
        for (int i = 0; i < buttons; ++i)
            group.addButton ({}, {}, 60.0f, 20.0f, 2.0f);
        group.setParameterIndex (8);
        group.setDelegate (&delegate);
        group.setBounds (0, 0, 248, 22);
    }

    int selectedIndex() const
    {
        // Returns -1 when nothing is selected; if several are selected it fails the test and
        // returns the last.
        int found = -1;
        for (int i = 0; i < group.count; ++i)
            if (group.buttons[(size_t) i].selected)
            {
                EXPECT_EQ (found, -1) << "more than one button selected";
                found = i;
            }
        return found;
    }

    TQRadioButtons group;
    RecordingParameterDelegate delegate;
};

} // namespace

TEST (ToolkitRadioButtons, ValueSelectsButtonByMappingMode)
{
    struct Case
    {
        int mode, buttons;
        float value;
        int expected;
    };
    // Mode 0 fits rounding value × (buttons − 1), so 0.49 × 3 = 1.47 gives 1 and 1.5 gives 2. Mode
    // 1 floors value × buttons and caps at the last, so 0.3 × 4 = 1.2 gives 1 and 1.0 gives 3.
    // Mode 2 floors value × (buttons − 1), so 0.99 × 3 = 2.97 still gives 2.
    const Case cases[] = {
        { 0, 4, 0.5f, 2 }, { 0, 4, 0.49f, 1 }, { 0, 4, 1.0f, 3 }, { 0, 4, 0.0f, 0 }, { 0, 3, 0.5f, 1 },
        { 1, 4, 1.0f, 3 }, { 1, 4, 0.5f, 2 }, { 1, 4, 0.3f, 1 },
        { 2, 4, 0.99f, 2 }, { 2, 4, 1.0f, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << ", " << c.buttons << " buttons, value " << c.value);
        RadioFixture f (c.buttons, c.mode);
        EXPECT_EQ (f.selectedIndex(), -1) << "nothing is selected before the first value";
        f.group.setValue (c.value);
        EXPECT_EQ (f.selectedIndex(), c.expected);
        EXPECT_EQ (f.group.getValue(), c.value);
    }
}

TEST (ToolkitRadioButtons, ClickReportsValueInOneGesture)
{
    struct Case
    {
        int mode, buttons, clicked;
        float expected;
    };
    // Modes 0 and 2 report index ÷ (buttons − 1), so button 1 of 5 gives 0.25; mode 1 reports
    // index ÷ buttons, so button 3 of 4 gives 0.75; a lone button reports 0.
    const Case cases[] = { { 0, 3, 1, 0.5f }, { 0, 4, 3, 1.0f }, { 1, 4, 3, 0.75f }, { 2, 5, 1, 0.25f }, { 0, 1, 0, 0.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << ", " << c.buttons << " buttons, click " << c.clicked);
        RadioFixture f (c.buttons, c.mode);
        auto& button = f.group.buttons[(size_t) c.clicked];
        button.mouseDown (mouseAt (button, 5, 5));
        button.mouseUp (mouseAt (button, 5, 5));

        EXPECT_EQ (f.selectedIndex(), c.clicked);
        EXPECT_EQ (f.delegate.calls, (Lines { "begin 8", "value 8", "end 8" }));
        EXPECT_EQ (f.delegate.values, std::vector<float> { c.expected });
        EXPECT_EQ (f.group.getValue(), c.expected);
    }
}

TEST (ToolkitRadioButtons, NoClickOnTheRightEdgeOrOnTheSelectedButton)
{
    RadioFixture f (4);
    auto& button = f.group.buttons[1];
    button.mouseDown (mouseAt (button, 5, 5));
    // Releasing at x = 60 on a 60-pixel button counts as outside, so the press is dropped and the
    // pressed look cleared.
    button.mouseUp (mouseAt (button, 60, 5)); // x == width
    EXPECT_TRUE (f.delegate.calls.empty());
    EXPECT_FALSE (button.pressed);

    // In mode 0 with four buttons, 1/3 × 3 = 1 selects button 1, so this click hits the selected
    // button and reports nothing.
    f.group.setValue (1.0f / 3.0f);
    button.mouseDown (mouseAt (button, 5, 5));
    button.mouseUp (mouseAt (button, 59, 19));
    EXPECT_TRUE (f.delegate.calls.empty());
}

TEST (ToolkitRadioButtons, LaysButtonsOutInARowOrAColumn)
{
    RadioFixture f (3);
    // The fractional width is truncated to 30, and the next button starts at 62 + 30 + 2 = 94; in
    // a column the third button sits at 2 × (20 + 2) = 44.
    f.group.buttons[1].width = 30.5f;
    f.group.resized();
    EXPECT_EQ (f.group.buttons[0].getBounds(), juce::Rectangle<int> (0, 0, 60, 20));
    EXPECT_EQ (f.group.buttons[1].getBounds(), juce::Rectangle<int> (62, 0, 30, 20));
    EXPECT_EQ (f.group.buttons[2].getBounds(), juce::Rectangle<int> (94, 0, 60, 20));

    f.group.vertical = true;
    f.group.resized();
    EXPECT_EQ (f.group.buttons[2].getBounds(), juce::Rectangle<int> (0, 44, 60, 20));
    EXPECT_EQ (f.group.getWidth(), 248) << "the group keeps its own size";
}

TEST (ToolkitRadioButtons, RefreshMovesTheSelectionSilently)
{
    RadioFixture f (4);
    f.group.setValue (0.0f);
    // The delegate's value 1.0 moves the selection to button 3 with no begin, value or end calls.
    f.delegate.parameterValue = 1.0f;
    EXPECT_TRUE (f.group.updateFromDelegate (false));
    EXPECT_EQ (f.selectedIndex(), 3);
    EXPECT_TRUE (f.delegate.calls.empty());
}

TEST (ToolkitRadioButtons, TextModeShowsTheButtonsLetterWhenItHasNoText)
{
    RadioFixture f (3);
    auto& third = f.group.buttons[2];
    third.font = juce::Font (14.0f);
    third.textNormalColour = juce::Colours::white;
    third.fillNormalColour = juce::Colours::black;
    EXPECT_EQ (third.getLabel(), "C");

    const auto withLetter = paintOf (third);
    third.text = "C";
    const auto withText = paintOf (third);
    third.text = "Q";
    const auto other = paintOf (third);

    // The letter must paint exactly like the text "C", and unlike "Q" somewhere, so the comparison
    // is not vacuous.
    bool same = true, differs = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
        {
            same = same && withLetter.getPixelAt (x, y) == withText.getPixelAt (x, y);
            differs = differs || withLetter.getPixelAt (x, y) != other.getPixelAt (x, y);
        }
    EXPECT_TRUE (same);
    EXPECT_TRUE (differs);
}

TEST (ToolkitRadioButtons, ImageModeStretchesTheStateImage)
{
    RadioFixture f (0);
    juce::Image normal (juce::Image::ARGB, 4, 2, false), selected (juce::Image::ARGB, 4, 2, false);
    normal.clear (normal.getBounds(), juce::Colours::grey);
    selected.clear (selected.getBounds(), juce::Colours::orange);
    // Each 4×2 image is stretched over 60×20, so pixel (58, 18) shows its colour; value 1.0 with
    // two buttons selects button 1.
    f.group.addButton (normal, selected, 60.0f, 20.0f, 2.0f);
    f.group.addButton (normal, selected, 60.0f, 20.0f, 2.0f);
    f.group.resized();

    f.group.setValue (1.0f);
    EXPECT_EQ (paintOf (f.group.buttons[0]).getPixelAt (58, 18), juce::Colours::grey);
    EXPECT_EQ (paintOf (f.group.buttons[1]).getPixelAt (58, 18), juce::Colours::orange);

    f.group.buttons[0].pressed = true; // no pressed image: the selected one shows
    EXPECT_EQ (paintOf (f.group.buttons[0]).getPixelAt (30, 10), juce::Colours::orange);
}

TEST (ToolkitRadioButtons, RealClicksSelectAndHoverReachesTheParameterDelegate)
{
    // With the group at (10, 10), window point (11, 31) lies inside the group but below its
    // 20-pixel buttons, and (140, 15) is group point (130, 5), inside button 2 (124 to 184). The
    // last move adds no calls, and button 2 of four in mode 0 reports 2/3.
    juce::Component window;
    RadioFixture f (4);
    window.addAndMakeVisible (f.group);
    f.group.setBounds (10, 10, 248, 22);
    f.group.setValue (0.0f);

    toolkit_test::DesktopWindow desktop (window, 300, 60);
    desktop.move (5, 5);
    desktop.move (11, 31);  // the group's own strip below the buttons
    desktop.click (140, 15); // button 2
    desktop.move (290, 50);

    EXPECT_EQ (f.selectedIndex(), 2);
    EXPECT_EQ (f.delegate.calls, (Lines { "hover+ 8", "hover- 8", "begin 8", "value 8", "end 8" }));
    EXPECT_NEAR (f.delegate.values.back(), 2.0f / 3.0f, 1e-6f);
}
