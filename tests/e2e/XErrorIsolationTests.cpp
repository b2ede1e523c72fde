#include <gtest/gtest.h>

#include "tests/e2e/XWindowSupport.h"

#include <poll.h>
#include <sys/wait.h>

#include <cstdio>

// An X error on the plug-in's own X connection must never reach the host's error handler:
// Xlib's default one, and GTK's in Ardour, end the process. The host here keeps Xlib's
// default handler or sets its own, so it runs in a child process, and the test passes when
// that child ends of itself. Meanwhile another client (this process, on a connection of its own) does what a
// window manager restarting does to the host's window many times a second: puts it into a
// new frame and destroys the old one; at the end it destroys the host's window outright,
// with the plug-in's window in it, while the plug-in still draws.
namespace
{
constexpr std::pair<int, int> nameBar { 310, 18 }, exportButton { 136 + 23 + 325 - 34, 4 + 20 + 12 };

// What the host and the other client tell each other, one byte each.
enum Message : char
{
    browserShown = 'B',     // the other client saw the own file browser
    startReframing = 'R',
    destroyHostWindow = 'K',
    hostWindowDestroyed = 'k',
    stopReframing = 'S',
    reframingStopped = 's',
};

// How the host ended when it ended of itself. Xlib's default handler exits with 1.
enum HostExit : int
{
    hostFine = 0,
    noDisplay = 10,
    notLoaded,
    editorNotOpened,
    browserNeverShown,
    otherClientGone,
    ownErrorLost,
    pluginErrorsReachedTheHost,
    handlerNotGivenBack,
};

const char* describe (int code)
{
    switch (code)
    {
        case hostFine:                   return "ended of itself";
        case 1:                          return "ended by an X error (Xlib's default handler)";
        case noDisplay:                  return "found no X display";
        case notLoaded:                  return "could not load the plug-in";
        case editorNotOpened:            return "could not open the editor";
        case browserNeverShown:          return "never saw the file browser";
        case otherClientGone:            return "lost the other client";
        case ownErrorLost:               return "never got the error on its own connection";
        case pluginErrorsReachedTheHost: return "got errors of the plug-in's connection in its own handler";
        case handlerNotGivenBack:        return "did not have its own handler back after the unload";
        default:                         return "ended with an unknown code";
    }
}

using ErrorHandler = int (*) (::Display*, XErrorEvent*);

// The handlers a host sets.
enum class HostHandlers
{
    xlibDefault,
    counting,             // a counting one of its own before the plug-in is loaded
    countingUnderAnother, // and, after the load, another over the plug-in's that passes errors down, as GTK's may
};

::Display* hostDisplay = nullptr;
int ownErrors = 0, otherErrors = 0;
int countingHandler (::Display*, XErrorEvent* event)
{
    ++(event->display == hostDisplay ? ownErrors : otherErrors);
    return 0;
}

ErrorHandler belowHandlerAbove = nullptr;
int handlerAbove (::Display* display, XErrorEvent* event)
{
    return belowHandlerAbove (display, event);
}

// A real BadWindow on the host's own connection reaches its counting handler.
bool ownErrorArrives (::Display* display)
{
    const auto gone = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow (display, gone);
    const auto before = ownErrors;
    XMapWindow (display, gone);
    XSync (display, False);
    return ownErrors == before + 1;
}

bool send (int fd, char message) { return write (fd, &message, 1) == 1; }

// The host's idle loop for the given time, or until the other client's message comes.
bool idleUntil (e2e::EditorWindow& editor, int fromOther, char expected, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
        pollfd fd { fromOther, POLLIN, 0 };
        char message = 0;
        if (expected != 0 && poll (&fd, 1, 0) == 1 && read (fromOther, &message, 1) == 1 && message == expected)
            return true;
        editor.run (20);
    }
    return expected == 0;
}

// The host, in the child process, with its own X connection.
int runHost (HostHandlers handlers, int toOther, int fromOther)
{
    e2e::ScopedHome home;
    e2e::ScopedNoNativeFileDialogues ownDialogues { home.home };
    e2e::Display x;
    if (x.display == nullptr || ! x.hasXTest)
        return noDisplay;

    hostDisplay = x.display;
    const bool counting = handlers != HostHandlers::xlibDefault;
    if (counting)
        XSetErrorHandler (countingHandler);
    auto hostsHandler = XSetErrorHandler (nullptr);
    XSetErrorHandler (hostsHandler);

    {
        VstHost host { pluginUnderTest() };
        if (! host.isLoaded())
            return notLoaded;
        host.prepare (44100.0, 512);
        if (handlers == HostHandlers::countingUnderAnother)
            belowHandlerAbove = XSetErrorHandler (hostsHandler = handlerAbove);

        e2e::EditorWindow editor { x, host };
        if (! editor.opened)
            return editorNotOpened;
        const auto hostWindow = editor.window;
        if (write (toOther, &hostWindow, sizeof hostWindow) != (ssize_t) sizeof hostWindow)
            return otherClientGone;

        // The own file browser, from Export...
        editor.run (500);
        editor.click (nameBar.first, nameBar.second);
        editor.run (300);
        editor.click (exportButton.first, exportButton.second);
        if (! idleUntil (editor, fromOther, browserShown, 10000))
            return browserNeverShown;

        // Open, hidden and shown again by the host, then closed, while the host's window
        // moves from frame to frame.
        if (! send (toOther, startReframing))
            return otherClientGone;
        idleUntil (editor, fromOther, 0, 1000);
        XUnmapWindow (x.display, hostWindow);
        idleUntil (editor, fromOther, 0, 600);
        XMapWindow (x.display, hostWindow);
        idleUntil (editor, fromOther, 0, 1000);
        editor.pressKey (XK_Escape);
        idleUntil (editor, fromOther, 0, 400);

        // The host's window destroyed under the plug-in, which goes on drawing into it.
        if (! send (toOther, destroyHostWindow) || ! idleUntil (editor, fromOther, hostWindowDestroyed, 10000))
            return otherClientGone;
        idleUntil (editor, fromOther, 0, 600);
        if (! send (toOther, stopReframing) || ! idleUntil (editor, fromOther, reframingStopped, 10000))
            return otherClientGone;

        if (counting && ! ownErrorArrives (x.display))
            return ownErrorLost;

        // Closed as a host that quits closes it: the editor, whose window is gone, and at
        // once the plug-in, with no idle call between.
        editor.window = XCreateSimpleWindow (x.display, DefaultRootWindow (x.display), 0, 0, 10, 10, 0, 0, 0);
        host.dispatch (effEditClose);
        host.close();
    }

    if (otherErrors != 0)
        return pluginErrorsReachedTheHost;

    // The plug-in is closed and unloaded: the host's handler is the one set, and a handler
    // that passes errors down still may.
    if (XSetErrorHandler (hostsHandler) != hostsHandler)
        return handlerNotGivenBack;
    if (counting && ! ownErrorArrives (x.display))
        return ownErrorLost;
    return hostFine;
}

// What the other client did, and saw of the own file browser.
struct OtherClientSaw
{
    int frames = 0;
    bool shown = false, hiddenWithTheHost = false, shownAgain = false, closed = false;
};

// The other client: a window manager that puts the host's window into a new frame every
// few milliseconds and destroys the old one, from the host's first message until its last.
OtherClientSaw runOtherClient (pid_t hostProcess, int toHost, int fromHost, int& status)
{
    OtherClientSaw seen;
    e2e::Display x;
    const auto previousHandler = XSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });
    const auto root = DefaultRootWindow (x.display);

    Window hostWindow = 0, frame = 0;
    bool windowKnown = false, reframing = false;
    auto nextLook = std::chrono::steady_clock::now();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (90);

    // Until the host has ended, one way or another.
    for (;;)
    {
        if (waitpid (hostProcess, &status, WNOHANG) == hostProcess)
            break;
        if (std::chrono::steady_clock::now() > giveUp)
        {
            kill (hostProcess, SIGKILL);
            waitpid (hostProcess, &status, 0);
            break;
        }

        pollfd fd { fromHost, POLLIN, 0 };
        if (poll (&fd, 1, 2) == 1)
        {
            // The host's window comes first, then single messages.
            char message = 0;
            if (! windowKnown ? read (fromHost, &hostWindow, sizeof hostWindow) != (ssize_t) sizeof hostWindow
                              : read (fromHost, &message, 1) != 1)
            {
                // The host has gone; waitpid tells how.
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
                continue;
            }
            windowKnown = true;

            if (message == startReframing)
                reframing = true;
            else if (message == destroyHostWindow)
            {
                XDestroyWindow (x.display, frame != 0 ? frame : hostWindow);
                XSync (x.display, False);
                frame = hostWindow = 0;
                send (toHost, hostWindowDestroyed);
            }
            else if (message == stopReframing)
            {
                reframing = false;
                send (toHost, reframingStopped);
            }
        }

        if (reframing && hostWindow != 0)
        {
            const auto newFrame = XCreateSimpleWindow (x.display, root, 0, 0, 600, 400, 0, 0, 0);
            XReparentWindow (x.display, hostWindow, newFrame, 0, 0);
            XMapWindow (x.display, newFrame);
            if (frame != 0)
                XDestroyWindow (x.display, frame);
            frame = newFrame;
            ++seen.frames;
            XFlush (x.display);
        }

        if (hostWindow != 0 && std::chrono::steady_clock::now() >= nextLook)
        {
            nextLook = std::chrono::steady_clock::now() + std::chrono::milliseconds (50);
            const bool browserOnScreen = e2e::findShownWindow (x.display, root, "Export Preset") != 0;
            XWindowAttributes attributes {};
            const bool hostShown = XGetWindowAttributes (x.display, hostWindow, &attributes) != 0
                                && attributes.map_state != IsUnmapped;
            if (browserOnScreen && ! seen.shown)
            {
                seen.shown = true;
                send (toHost, browserShown);
            }
            seen.hiddenWithTheHost = seen.hiddenWithTheHost || (! hostShown && seen.shown && ! browserOnScreen);
            seen.shownAgain = seen.shownAgain || (browserOnScreen && seen.hiddenWithTheHost);
            seen.closed = seen.closed || (! browserOnScreen && seen.shownAgain);
        }
    }

    XSync (x.display, False);
    XSetErrorHandler (previousHandler);
    return seen;
}
} // namespace

// Ardour aborted, and lost the unsaved session, when the plug-in's window was closed by its
// title bar and opened again with the own file browser open: the browser's timer, and JUCE
// about a window losing the keyboard, asked X about frames the window manager had already
// destroyed. A host keeping
// Xlib's default handler ended within seconds while its window moved from frame to frame,
// and JUCE's own requests about a window destroyed under it end it the same way. Errors on
// the host's own connection still reach the host's handler, which is the one set again
// after the unload; a handler set over the plug-in's may still pass errors down to it.
TEST (XErrorsThroughTheHost, NoErrorOfThePluginsConnectionEndsTheHost)
{
    ASSERT_TRUE (e2e::startPrivateXServer()) << "needs Xvfb";
    // A host that has ended before a message to it leaves the pipe without a reader.
    struct ScopedIgnoredBrokenPipes
    {
        ScopedIgnoredBrokenPipes() { previous = signal (SIGPIPE, SIG_IGN); }
        ~ScopedIgnoredBrokenPipes() { signal (SIGPIPE, previous); }
        sighandler_t previous;
    } ignoredBrokenPipes;

    struct Case { HostHandlers handlers; const char* name; };
    for (const auto& c : { Case { HostHandlers::xlibDefault, "the host keeps Xlib's default handler" },
                           Case { HostHandlers::counting, "the host counts the errors in a handler of its own" },
                           Case { HostHandlers::countingUnderAnother, "another handler goes over the plug-in's" } })
    {
        SCOPED_TRACE (c.name);
        int toHost[2], fromHost[2];
        ASSERT_EQ (pipe (toHost), 0);
        ASSERT_EQ (pipe (fromHost), 0);

        std::fflush (nullptr);
        const auto hostProcess = fork();
        ASSERT_GE (hostProcess, 0);
        if (hostProcess == 0)
        {
            close (toHost[1]);
            close (fromHost[0]);
            const auto code = runHost (c.handlers, fromHost[1], toHost[0]);
            std::fflush (nullptr);
            _exit (code);
        }

        close (toHost[0]);
        close (fromHost[1]);
        int status = 0;
        const auto seen = runOtherClient (hostProcess, toHost[1], fromHost[0], status);
        close (toHost[1]);
        close (fromHost[0]);

        if (! WIFEXITED (status))
            ADD_FAILURE() << "the host was killed by signal " << WTERMSIG (status);
        else
            EXPECT_EQ (WEXITSTATUS (status), hostFine) << "the host " << describe (WEXITSTATUS (status));
        EXPECT_GT (seen.frames, 100) << "the host's window moved from frame to frame";
        EXPECT_TRUE (seen.shown) << "the browser opened";
        EXPECT_TRUE (seen.hiddenWithTheHost) << "it hid with the host's window";
        EXPECT_TRUE (seen.shownAgain) << "it came back";
        EXPECT_TRUE (seen.closed) << "it closed";
    }
}
