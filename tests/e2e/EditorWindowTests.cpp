#include <gtest/gtest.h>

#include "tests/e2e/XWindowSupport.h"

#include <X11/Xlib.h>

#include <memory>
#include <string>

namespace
{
    struct EditorSize { int width, height; };

    EditorSize editorRect (VstHost& host)
    {
        ERect* rect = nullptr;
        host.dispatch (effEditGetRect, 0, 0, &rect);
        if (rect == nullptr)
            return { 0, 0 };
        return { rect->right - rect->left, rect->bottom - rect->top };
    }
}

// The stored zoom reaches the host as the editor's size: JUCE's wrapper scales the
// window's 512 x 204 logical pixels by the process-wide desktop scale.
TEST (EditorWindow, OpensAtTheStoredZoomAndTellsTheHost)
{
    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr) << "needs an X display (run under xvfb-run)";

    // JUCE looks these atoms up without creating them, as if a window manager always had;
    // a bare Xvfb has none, and the lookup's 0 ends the process with BadAtom.
    for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                        "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        XInternAtom (display, name, False);

    struct Case { const char* storedZoom; int width, height; };
    // Each case starts from the scale the one before left in the loaded plug-in,
    // so a stored 100 after 150 shows that the zoom compares with the scale in force.
    const Case cases[] = {
        { "150", 768, 306 },
        { "100", 512, 204 },
        { "75",  384, 153 },
        { "301", 384, 153 },  // out of range: the scale in force stays
        { "200", 1024, 408 },
        { "100", 512, 204 },
    };

    // Keeps the library, and with it the process-wide scale, loaded from case to case.
    VstHost keepLoaded (pluginUnderTest());
    ASSERT_TRUE (keepLoaded.isLoaded()) << keepLoaded.loadError();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string ("stored Zoom ") + c.storedZoom);
        e2e::ScopedHome home (c.storedZoom);
        VstHost host (pluginUnderTest());
        ASSERT_TRUE (host.isLoaded()) << host.loadError();

        const auto size = editorRect (host);
        EXPECT_EQ (size.width, c.width);
        EXPECT_EQ (size.height, c.height);

        const auto parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0,
                                                 (unsigned) size.width, (unsigned) size.height, 0, 0, 0);
        XMapWindow (display, parent);
        XSync (display, False);

        EXPECT_EQ (host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (parent)), 1);
        for (int i = 0; i < 10; ++i)
            host.dispatch (effEditIdle);

        const auto opened = editorRect (host);
        EXPECT_EQ (opened.width, c.width);
        EXPECT_EQ (opened.height, c.height);
        // A host that is asked to resize is asked for the scaled size, never another.
        if (host.lastSizeWindowWidth != 0)
        {
            EXPECT_EQ (host.lastSizeWindowWidth, c.width);
            EXPECT_EQ (host.lastSizeWindowHeight, c.height);
        }

        host.dispatch (effEditClose);
        XDestroyWindow (display, parent);
        XSync (display, False);
    }

    XCloseDisplay (display);
}
