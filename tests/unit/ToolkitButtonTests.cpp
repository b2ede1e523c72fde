/*
 * Drives TQButton and TQSwitchButton through direct mouse calls, painted images and a real desktop
 * window. Small delegates append to a shared Log, so each test compares the exact order of
 * delegate calls, onClick or switch callbacks, and hover notices. Pixel checks on painted images
 * confirm which image each state picks, its opacity and centring, and the fallback boxes drawn
 * when no images are set.
 */
#include "ToolkitTestSupport.h"

#include "toolkit/TQButton.h"
#include "toolkit/TQSwitchButton.h"

using toolkit_test::mouseAt;

using toolkit_test::solidImage;
using toolkit_test::paintOf;

namespace
{
using Lines = std::vector<std::string>;

struct Log
{
    std::vector<std::string> lines;
};

struct ButtonDelegate : TQButton::Delegate
{
    explicit ButtonDelegate (Log& l) : log (l) {}
    // Each delegate writes into the same Log as the lambdas, so the vector shows whether the
    // delegate runs before or after the callback.
    void buttonClicked (TQButton*) override { log.lines.push_back ("delegate"); }
    Log& log;
};

struct SwitchDelegate : TQSwitchButton::Delegate
{
    explicit SwitchDelegate (Log& l) : log (l) {}
    void switchToggled (TQSwitchButton*, bool state) override { log.lines.push_back (state ? "delegate on" : "delegate off"); }
    void switchHoverStarted (TQSwitchButton*) override { log.lines.push_back ("hover+"); }
    void switchHoverEnded (TQSwitchButton*) override { log.lines.push_back ("hover-"); }
    Log& log;
};
} // namespace

TEST (ToolkitButtons, ReleaseCountsAsClickOnlyInsideWithEdgesIncluded)
{
    struct Case
    {
        float x, y;
        bool click;
    };
    // The button is 20 by 10. Releases at x = 20 or y = 10 still count, so the far edges are
    // inclusive, while -1, 11 and 21 fall outside.
    const Case cases[] = { { 10, 5, true }, { 20, 10, true }, { 0, 0, true }, { -1, 5, false }, { 10, 11, false }, { 21, 5, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.x << "," << c.y);
        Log log;
        ButtonDelegate buttonDelegate (log);
        TQButton button;
        button.setSize (20, 10);
        button.delegate = &buttonDelegate;
        button.onClick = [&] (juce::Component* source)
        {
            EXPECT_EQ (source, &button);
            log.lines.push_back ("onClick");
        };
        // Every press starts inside at (5, 5); only the release point changes from case to case.
        button.mouseDown (mouseAt (button, 5, 5));
        EXPECT_TRUE (button.pressed);
        button.mouseUp (mouseAt (button, c.x, c.y));
        EXPECT_FALSE (button.pressed);
        // A click reaches the delegate first and then onClick; a release outside fires neither.
        EXPECT_EQ (log.lines, (c.click ? Lines { "delegate", "onClick" } : Lines {}));

        SwitchDelegate switchDelegate (log);
        log.lines.clear();
        TQSwitchButton toggle;
        toggle.setSize (20, 10);
        toggle.delegate = &switchDelegate;
        toggle.callback = [&] (juce::Component*, bool state) { log.lines.push_back (state ? "callback on" : "callback off"); };
        toggle.mouseDown (mouseAt (toggle, 5, 5));
        toggle.mouseUp (mouseAt (toggle, c.x, c.y));
        // The switch uses the same hit test: a release inside turns it on and notifies the
        // delegate before the callback.
        EXPECT_EQ (toggle.state, c.click);
        EXPECT_EQ (log.lines, (c.click ? Lines { "delegate on", "callback on" } : Lines {}));
    }
}

TEST (ToolkitButtons, DisabledButtonIgnoresTheMouse)
{
    Log log;
    ButtonDelegate delegate (log);
    juce::Component parent;
    TQButton button;
    parent.addAndMakeVisible (button);
    button.setSize (20, 10);
    button.delegate = &delegate;

    // The button's own enabled flag blocks the press, so pressed never becomes true.
    button.enabled = false;
    button.mouseDown (mouseAt (button, 5, 5));
    EXPECT_FALSE (button.pressed);
    button.mouseUp (mouseAt (button, 5, 5));

    button.enabled = true;
    // With the flag back on, a disabled parent still blocks the click, so the component's enabled
    // state, which includes its parents, is checked too.
    parent.setEnabled (false);
    button.mouseDown (mouseAt (button, 5, 5));
    button.mouseUp (mouseAt (button, 5, 5));
    EXPECT_TRUE (log.lines.empty());

    // A switch has no enabled test: a disabled parent does not stop it.
    TQSwitchButton toggle;
    parent.addAndMakeVisible (toggle);
    toggle.setSize (20, 10);
    toggle.mouseDown (mouseAt (toggle, 5, 5));
    toggle.mouseUp (mouseAt (toggle, 5, 5));
    EXPECT_TRUE (toggle.state);
}

TEST (ToolkitButtons, ButtonPicksImageAndOpacityByState)
{
    const auto red = juce::Colours::red, green = juce::Colours::green, blue = juce::Colours::blue;
    struct Case
    {
        const char* name;
        bool enabled, pressed, usePressedImage, hasPressedImage, hasDisabledImage;
        juce::Colour colour;
        float alpha;
    };
    // If no pressed image is in use, pressing dims the normal image to 0.8. If usePressedImage is
    // set but the image is missing, nothing is drawn. A disabled button falls back to the normal
    // image at 0.3 unless a disabled image exists.
    const Case cases[] = {
        { "idle", true, false, false, false, false, red, 1.0f },
        { "pressed without pressed image", true, true, false, false, false, red, 0.8f },
        { "pressed image", true, true, true, true, false, green, 1.0f },
        { "pressed image missing draws nothing", true, true, true, false, false, red, 0.0f },
        { "disabled image", false, false, false, false, true, blue, 1.0f },
        { "disabled without image", false, false, false, false, false, red, 0.3f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TQButton button;
        button.setSize (20, 20);
        button.normalImage = solidImage (8, 8, red);
        if (c.hasPressedImage)
            button.pressedImage = solidImage (8, 8, green);
        if (c.hasDisabledImage)
            button.disabledImage = solidImage (8, 8, blue);
        button.usePressedImage = c.usePressedImage;
        button.enabled = c.enabled;
        button.pressed = c.pressed;
        // An 8 by 8 image centred in 20 by 20 covers 6..14, so (10, 10) samples the image and (5,
        // 5) stays clear.
        button.imageSize = { 8.0f, 8.0f };

        const auto image = paintOf (button);
        const auto centre = image.getPixelAt (10, 10);
        EXPECT_NEAR (centre.getFloatAlpha(), c.alpha, 0.01f);
        // At zero alpha the colour has no meaning, so only the cases that draw something compare
        // it.
        if (c.alpha > 0)
        {
            EXPECT_EQ (centre.withAlpha (1.0f), c.colour);
        }
        EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0) << "the 8-pixel image is centred in the 20-pixel button";
    }
}

TEST (ToolkitButtons, FallbacksAreDarkRoundedBoxes)
{
    TQSwitchButton toggle;
    toggle.setSize (40, 20);
    // No images are set, so both states draw the fallback box.
    const auto off = paintOf (toggle);
    toggle.state = true;
    const auto on = paintOf (toggle);

    // The body of the box at (2, 10) is the same in both states, with alpha about 0xa0; only the
    // text inside it changes.
    EXPECT_EQ (off.getPixelAt (2, 10).getARGB(), on.getPixelAt (2, 10).getARGB());
    EXPECT_NEAR (off.getPixelAt (2, 10).getFloatAlpha(), 0xa0 / 255.0f, 0.01f);
    EXPECT_EQ (off.getPixelAt (0, 0).getAlpha(), on.getPixelAt (0, 0).getAlpha());
    EXPECT_LT (off.getPixelAt (0, 0).getAlpha(), 0xa0) << "corners are rounded";

    bool textDiffers = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            textDiffers = textDiffers || off.getPixelAt (x, y) != on.getPixelAt (x, y);
    EXPECT_TRUE (textDiffers) << "\"On\" and \"Off\" read differently";
}

TEST (ToolkitButtons, SwitchFaceFollowsStateAtHalfPixelSize)
{
    TQSwitchButton toggle;
    toggle.setSize (24, 24);
    // The 20-pixel images are drawn at 10 logical pixels, centred in 24, so they span 7..17.
    toggle.onImage = solidImage (20, 20, juce::Colours::green);
    toggle.offImage = solidImage (20, 20, juce::Colours::grey);

    auto image = paintOf (toggle);
    EXPECT_EQ (image.getPixelAt (12, 12), juce::Colours::grey);
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0) << "20 pixels drawn as 10, centred";

    toggle.state = true;
    image = paintOf (toggle);
    EXPECT_EQ (image.getPixelAt (12, 12), juce::Colours::green);
}

TEST (ToolkitButtons, RealClickTogglesSwitchAndHoverReachesDelegate)
{
    Log log;
    SwitchDelegate delegate (log);
    juce::Component window;
    TQSwitchButton toggle;
    window.addAndMakeVisible (toggle);
    toggle.setBounds (20, 20, 24, 24);
    toggle.delegate = &delegate;

    // Real events through a desktop window produce the enter and exit callbacks that direct mouse
    // calls do not.
    toolkit_test::DesktopWindow desktop (window, 100, 100);
    desktop.move (5, 5);
    desktop.move (30, 30);
    desktop.press (30, 30);
    desktop.drag (80, 80); // out and back in before the release still counts
    desktop.drag (32, 32);
    desktop.release (32, 32);
    desktop.move (90, 90);
    desktop.pause();
    desktop.press (30, 30);
    desktop.drag (90, 90);
    desktop.release (90, 90); // released outside: no toggle

    EXPECT_TRUE (toggle.state);
    // The log shows no hover change while the button is held, even when the drag leaves it. The
    // second press at (30, 30) brings a new hover+, and leaving afterwards ends with hover-.
    const std::vector<std::string> expected { "hover+", "delegate on", "hover-", "hover+", "hover-" };
    EXPECT_EQ (log.lines, expected);
}
