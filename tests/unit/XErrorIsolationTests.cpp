#include <gtest/gtest.h>

// JUCE declares its X11 connection and functions only for those who ask before the first
// include of its module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/XErrorIsolation.h"
#include "engine/SorvelaAudioProcessor.h"

#include <memory>
#include <vector>

// Which handler an X error reaches while the plug-in's processors exist, and after: the
// host's own handler here records the displays it was called for.
namespace
{
using X11 = juce::X11Symbols;
using ErrorHandler = int (*) (::Display*, XErrorEvent*);

std::vector<::Display*> hostSaw, handlerAboveSaw;
ErrorHandler belowHandlerAbove = nullptr;

int hostHandler (::Display*, XErrorEvent* event)
{
    hostSaw.push_back (event->display);
    return 0;
}

// Another library's handler, set over ours, that passes each error on to the one it replaced.
int handlerAbove (::Display* display, XErrorEvent* event)
{
    handlerAboveSaw.push_back (event->display);
    return belowHandlerAbove != nullptr ? belowHandlerAbove (display, event) : 0;
}

class XErrorIsolationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juceDisplay = juce::XWindowSystem::getInstance()->getDisplay();
        ASSERT_NE (juceDisplay, nullptr) << "needs an X display";
        otherDisplay = X11::getInstance()->xOpenDisplay (nullptr);
        ASSERT_NE (otherDisplay, nullptr);
        previousHandler = X11::getInstance()->xSetErrorHandler (hostHandler);
        hostSaw.clear();
        handlerAboveSaw.clear();
    }

    void TearDown() override
    {
        X11::getInstance()->xSetErrorHandler (previousHandler);
        if (otherDisplay != nullptr)
            X11::getInstance()->xCloseDisplay (otherDisplay);
    }

    static ErrorHandler currentHandler()
    {
        const auto current = X11::getInstance()->xSetErrorHandler (hostHandler);
        X11::getInstance()->xSetErrorHandler (current);
        return current;
    }

    // A real BadWindow: a window mapped after it was destroyed.
    static void provokeError (::Display* display)
    {
        auto* x = X11::getInstance();
        const auto window = x->xCreateWindow (display, x->xRootWindow (display, x->xDefaultScreen (display)), 0, 0, 10, 10,
                                              0, 0, InputOnly, nullptr, 0, nullptr);
        x->xDestroyWindow (display, window);
        x->xMapWindow (display, window);
        x->xSync (display, False);
    }

    // What Xlib does with an error it reads: calls the handler set now.
    static void reportError (::Display* display)
    {
        XErrorEvent event {};
        event.type = 0;
        event.display = display;
        event.error_code = BadWindow;
        event.request_code = 15;  // X_QueryTree
        currentHandler() (display, &event);
    }

    ::Display* juceDisplay = nullptr;
    ::Display* otherDisplay = nullptr;
    ErrorHandler previousHandler = nullptr;
};
} // namespace

// Each processor holds the isolation; the host's handler comes back with the last one gone.
TEST_F (XErrorIsolationTest, ErrorsOfJucesConnectionGoNoFurtherWhileAProcessorExists)
{
    auto first = std::make_unique<SorvelaAudioProcessor>();
    auto second = std::make_unique<SorvelaAudioProcessor>();
    EXPECT_NE (currentHandler(), &hostHandler);

    provokeError (juceDisplay);
    provokeError (otherDisplay);
    EXPECT_EQ (hostSaw, std::vector<::Display*> { otherDisplay }) << "only the other connection's error reached the host";

    first.reset();
    hostSaw.clear();
    provokeError (juceDisplay);
    EXPECT_TRUE (hostSaw.empty()) << "the second processor still holds it";

    second.reset();
    EXPECT_EQ (currentHandler(), &hostHandler) << "the host's handler is back";
    provokeError (juceDisplay);
    EXPECT_EQ (hostSaw, std::vector<::Display*> { juceDisplay });
}

// A handler set over ours that passes errors down keeps it: ours then forwards everything,
// since JUCE's connection may be gone and its address reused. Set over that one again, it
// isolates once more, and an error goes through each handler once.
TEST_F (XErrorIsolationTest, LeftUnderAnotherHandlerItForwardsEverything)
{
    auto isolation = std::make_unique<XErrorIsolation>();
    belowHandlerAbove = X11::getInstance()->xSetErrorHandler (handlerAbove);
    ASSERT_NE (belowHandlerAbove, &hostHandler);

    reportError (juceDisplay);
    EXPECT_TRUE (hostSaw.empty()) << "isolating below the other handler";

    isolation.reset();
    EXPECT_EQ (currentHandler(), &handlerAbove) << "the other handler stays set";
    hostSaw.clear();
    handlerAboveSaw.clear();
    reportError (juceDisplay);
    reportError (otherDisplay);
    EXPECT_EQ (handlerAboveSaw, (std::vector<::Display*> { juceDisplay, otherDisplay }));
    EXPECT_EQ (hostSaw, (std::vector<::Display*> { juceDisplay, otherDisplay })) << "forwarded, none swallowed";

    isolation = std::make_unique<XErrorIsolation>();
    hostSaw.clear();
    handlerAboveSaw.clear();
    reportError (juceDisplay);
    EXPECT_TRUE (hostSaw.empty() && handlerAboveSaw.empty()) << "isolating again, above the other handler";
    reportError (otherDisplay);
    EXPECT_EQ (handlerAboveSaw, std::vector<::Display*> { otherDisplay });
    EXPECT_EQ (hostSaw, std::vector<::Display*> { otherDisplay }) << "once, not round again";

    isolation.reset();
    EXPECT_EQ (currentHandler(), &handlerAbove) << "the other handler is back on top";
    hostSaw.clear();
    handlerAboveSaw.clear();
    reportError (juceDisplay);
    EXPECT_EQ (handlerAboveSaw, std::vector<::Display*> { juceDisplay });
    EXPECT_EQ (hostSaw, std::vector<::Display*> { juceDisplay });
}
