#pragma once

// The sanitizer build runs several times slower, which some window tests must allow for.
#if defined (__has_feature)
 #if __has_feature (address_sanitizer)
  #define SORVELA_HAS_ADDRESS_SANITIZER 1
 #endif
#endif
#ifndef SORVELA_HAS_ADDRESS_SANITIZER
 #define SORVELA_HAS_ADDRESS_SANITIZER 0
#endif

// The plug-in's editor in a real X window of our own, driven by real pointer input
// (the XTest extension moves the server's pointer and presses its buttons), and pictures
// of what the server shows. No JUCE in this process.

#include "tests/ScopedFileDialoguePrograms.h"
#include "tests/host/VstHost.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace e2e
{
namespace fs = std::filesystem;

// A HOME of its own, with a settings file that stores the given zoom; the file is in
// the properties file's plain binary form, which the plug-in reads as well as its own.
struct ScopedHome
{
    explicit ScopedHome (const std::string& zoom = "100")
    {
        char pattern[] = "/tmp/sorvela-home-XXXXXX";
        home = mkdtemp (pattern);
        previousHome = std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "";
        if (const char* config = std::getenv ("XDG_CONFIG_HOME"))
            previousConfig = config;
        setenv ("HOME", home.c_str(), 1);
        unsetenv ("XDG_CONFIG_HOME");

        const auto folder = fs::path (home) / ".config/Application Support/Tessiq/Sorvela";
        fs::create_directories (folder);
        std::ofstream settings (folder / "Sorvela.settings", std::ios::binary);
        const int numValues = 1;
        settings.write ("PROP", 4);
        settings.write (reinterpret_cast<const char*> (&numValues), 4);  // little-endian on x86_64
        settings.write ("Zoom", 5);
        settings.write (zoom.c_str(), (std::streamsize) zoom.size() + 1);
    }

    ~ScopedHome()
    {
        setenv ("HOME", previousHome.c_str(), 1);
        if (! previousConfig.empty())
            setenv ("XDG_CONFIG_HOME", previousConfig.c_str(), 1);
        std::error_code ignored;
        fs::remove_all (home, ignored);
    }

    std::string home, previousHome, previousConfig;
};

// RGB pixels of a window's contents.
struct Picture
{
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB

    uint32_t at (int x, int y) const { return pixels[(size_t) (y * width + x)]; }

    static int brightness (uint32_t p) { return (int) (((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff)) / 3; }

    // How many pixels of the rectangle differ between two pictures.
    int differingPixels (const Picture& other, int x, int y, int w, int h) const
    {
        int n = 0;
        for (int j = y; j < y + h && j < height && j < other.height; ++j)
            for (int i = x; i < x + w && i < width && i < other.width; ++i)
                n += at (i, j) != other.at (i, j) ? 1 : 0;
        return n;
    }

    // How many columns the content of a rectangle moved left from this picture to a later
    // one: the shift that makes the two agree best.
    int leftwardShift (const Picture& later, int x, int y, int w, int h, int maxShift) const
    {
        int best = 0;
        double bestScore = 1e300;
        for (int shift = 0; shift <= maxShift && shift < w / 2; ++shift)
        {
            double score = 0;
            for (int j = y; j < y + h; ++j)
                for (int i = x + shift; i < x + w; ++i)
                    score += std::abs (brightness (at (i, j)) - brightness (later.at (i - shift, j)));
            score /= (double) (w - shift);
            if (score < bestScore)
            {
                bestScore = score;
                best = shift;
            }
        }
        return best;
    }

    int darkPixels (int x, int y, int w, int h, int below = 80) const
    {
        int n = 0;
        for (int j = y; j < y + h && j < height; ++j)
            for (int i = x; i < x + w && i < width; ++i)
                n += brightness (at (i, j)) < below ? 1 : 0;
        return n;
    }

    // A PNG among the test outputs for a person to look at.
    bool writePng (const std::string& name) const
    {
        const auto folder = fs::path (SORVELA_TEST_OUTPUT_DIR);
        fs::create_directories (folder);

        std::vector<unsigned char> raw;
        raw.reserve ((size_t) height * (size_t) (1 + 3 * width));
        for (int y = 0; y < height; ++y)
        {
            raw.push_back (0);
            for (int x = 0; x < width; ++x)
            {
                const auto p = at (x, y);
                raw.push_back ((unsigned char) (p >> 16));
                raw.push_back ((unsigned char) (p >> 8));
                raw.push_back ((unsigned char) p);
            }
        }

        auto packedSize = compressBound ((uLong) raw.size());
        std::vector<unsigned char> packed (packedSize);
        if (compress2 (packed.data(), &packedSize, raw.data(), (uLong) raw.size(), 6) != Z_OK)
            return false;
        packed.resize (packedSize);

        std::ofstream out (folder / name, std::ios::binary);
        const auto bigEndian = [] (uint32_t v)
        { return std::string { (char) (v >> 24), (char) (v >> 16), (char) (v >> 8), (char) v }; };
        const auto chunk = [&] (const char* type, const std::string& data)
        {
            const auto body = std::string (type, 4) + data;
            const auto crc = (uint32_t) crc32 (0, reinterpret_cast<const Bytef*> (body.data()), (uInt) body.size());
            out << bigEndian ((uint32_t) data.size()) << body << bigEndian (crc);
        };

        out.write ("\x89PNG\r\n\x1a\n", 8);
        chunk ("IHDR", bigEndian ((uint32_t) width) + bigEndian ((uint32_t) height) + std::string ("\x08\x02\x00\x00\x00", 5));
        chunk ("IDAT", std::string (packed.begin(), packed.end()));
        chunk ("IEND", {});
        return out.good();
    }
};

// An X server of this test process's own. The tests move the server's one pointer and
// read what its screen shows, so they must not share a server with any other test that
// runs at the same time; DISPLAY points here from the first use on. The server ends with
// the process.
inline bool startPrivateXServer()
{
    static const bool started = []
    {
        int fds[2];
        if (pipe (fds) != 0)
            return false;

        const auto pid = fork();
        if (pid < 0)
            return false;

        if (pid == 0)
        {
            prctl (PR_SET_PDEATHSIG, SIGTERM);
            close (fds[0]);
            const auto fd = std::to_string (fds[1]);
            execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                    "-noreset", (char*) nullptr);
            _exit (127);
        }

        close (fds[1]);
        std::string number;
        char c;
        while (read (fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close (fds[0]);
        if (number.empty())
            return false;

        setenv ("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }();
    return started;
}

// A connection to the X server that JUCE's windows can live with.
struct Display
{
    Display()
    {
        if (! startPrivateXServer())
            return;

        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;

        // JUCE looks these atoms up without creating them, as if a window manager always had;
        // a bare Xvfb has none, and the lookup's 0 ends the process with BadAtom.
        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                            "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            XInternAtom (display, name, False);

        int event, error, major, minor;
        hasXTest = XTestQueryExtension (display, &event, &error, &major, &minor) != 0;
    }

    ~Display()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    ::Display* display = nullptr;
    bool hasXTest = false;
};

// Openbox managing the private X server's windows until the end of the scope, as on a
// desktop: it frames each window with a title bar and border, places it and hands out the
// focus. Its rules keep the host's windows (named "Host") at the screen's top-left corner
// without a frame, so that window and screen coordinates still agree there.
class ScopedWindowManager
{
public:
    explicit ScopedWindowManager (::Display* d) : display (d)
    {
        char pattern[] = "/tmp/sorvela-wm-XXXXXX";
        folder = mkdtemp (pattern);
        const auto config = fs::path (folder) / "rc.xml";
        std::ofstream (config) << R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <theme><name>Clearlooks</name><titleLayout>NLIMC</titleLayout></theme>
  <desktops><number>1</number></desktops>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <applications>
    <application title="Host">
      <decor>no</decor>
      <position force="yes"><x>0</x><y>0</y></position>
    </application>
  </applications>
</openbox_config>
)";
        pid = fork();
        if (pid == 0)
        {
            prctl (PR_SET_PDEATHSIG, SIGTERM);
            execlp ("openbox", "openbox", "--sm-disable", "--config-file", config.c_str(), (char*) nullptr);
            _exit (127);
        }

        // Openbox destroys its frames while JUCE walks up the window tree from the focused
        // window, and the plug-in leaves X errors to its host: a host's handler reports them
        // and goes on, where Xlib's own would end the process.
        previousHandler = XSetErrorHandler ([] (::Display*, XErrorEvent* e)
        {
            std::fprintf (stderr, "X error %d of request %d ignored\n", (int) e->error_code, (int) e->request_code);
            return 0;
        });

        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        while (pid > 0 && ! isRunning() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        running = pid > 0 && isRunning();
    }

    ~ScopedWindowManager()
    {
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            int status = 0;
            waitpid (pid, &status, 0);
        }
        // Gone when its check window is: the windows it framed are back on the root.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (5);
        while (isRunning() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        std::error_code ignored;
        fs::remove_all (folder, ignored);
        XSetErrorHandler (previousHandler);
    }

    bool running = false;

private:
    // A window manager names its check window on the root, as the desktop's standards ask.
    bool isRunning() const
    {
        const auto check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        XSync (display, False);
        const bool found = XGetWindowProperty (display, DefaultRootWindow (display), check, 0, 1, False, XA_WINDOW, &type,
                                               &format, &items, &after, &data) == Success
                        && data != nullptr && items == 1;
        if (data != nullptr)
            XFree (data);
        return found;
    }

    ::Display* display;
    std::string folder;
    pid_t pid = -1;
    XErrorHandler previousHandler = nullptr;
};

// Where a window is on the screen, with its window manager's frame: the outermost of its
// ancestors below the root.
struct ScreenRectangle
{
    int x = 0, y = 0, width = 0, height = 0;
    bool operator== (const ScreenRectangle& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    bool operator!= (const ScreenRectangle& o) const { return ! operator== (o); }
};

inline std::ostream& operator<< (std::ostream& out, const ScreenRectangle& r)
{
    return out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}

// A window manager destroys and makes frames at any moment: an error about a window that
// went while asked about is ignored for the scope, and the answer is then empty.
struct ScopedIgnoredXErrors
{
    explicit ScopedIgnoredXErrors (::Display* d) : display (d), previous (XSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; })) {}
    ~ScopedIgnoredXErrors()
    {
        XSync (display, False);
        XSetErrorHandler (previous);
    }
    ::Display* display;
    XErrorHandler previous;
};

inline ScreenRectangle frameOf (::Display* display, Window window)
{
    const ScopedIgnoredXErrors ignored (display);
    ScreenRectangle r;
    for (Window w = window; w != 0;)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, w, &root, &parent, &children, &count) == 0)
            return {};
        if (children != nullptr)
            XFree (children);
        if (parent == root)
        {
            XWindowAttributes attributes {};
            if (XGetWindowAttributes (display, w, &attributes) == 0)
                return {};
            r = { attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                  attributes.height + 2 * attributes.border_width };
        }
        w = parent == root ? 0 : parent;
    }
    return r;
}

// Where a window's own area is on the screen, without a frame.
inline ScreenRectangle areaOf (::Display* display, Window window)
{
    const ScopedIgnoredXErrors ignored (display);
    XWindowAttributes attributes {};
    Window child = 0;
    int x = 0, y = 0;
    if (XGetWindowAttributes (display, window, &attributes) == 0
        || XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child) == 0)
        return {};
    return { x, y, attributes.width, attributes.height };
}

// What the server shows of a rectangle of a window (the root window for the screen).
inline Picture grabArea (::Display* display, Window window, int x, int y, int width, int height)
{
    Picture picture;
    XSync (display, False);
    auto* image = XGetImage (display, window, x, y, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return picture;

    picture.width = width;
    picture.height = height;
    picture.pixels.resize ((size_t) (width * height));
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            picture.pixels[(size_t) (j * width + i)] = (uint32_t) XGetPixel (image, i, j) & 0xffffffu;
    XDestroyImage (image);
    return picture;
}

// A shown window below the given one, at any depth, with the title, or 0. Windows may go
// while the tree is read: errors about them are ignored.
inline Window findShownWindow (::Display* display, Window window, const std::string& title)
{
    const auto previousHandler = XSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });
    std::function<Window (Window)> search = [&] (Window w) -> Window
    {
        XTextProperty name {};
        XWindowAttributes attributes {};
        if (XGetWMName (display, w, &name) != 0 && name.value != nullptr)
        {
            const bool found = title == std::string (reinterpret_cast<const char*> (name.value), name.nitems)
                            && XGetWindowAttributes (display, w, &attributes) != 0 && attributes.map_state == IsViewable;
            XFree (name.value);
            if (found)
                return w;
        }

        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, w, &root, &parent, &children, &count) == 0)
            return 0;
        Window found = 0;
        for (unsigned int i = 0; i < count && found == 0; ++i)
            found = search (children[i]);
        if (children != nullptr)
            XFree (children);
        return found;
    };
    const auto found = search (window);
    XSync (display, False);
    XSetErrorHandler (previousHandler);
    return found;
}

// The plug-in's windows that are on the screen: JUCE marks each of its windows with the
// process's id. The editor's own window lies inside the host's and is not counted.
inline int pluginWindowsShown (::Display* display)
{
    const auto previousHandler = XSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });
    const auto pidAtom = XInternAtom (display, "_NET_WM_PID", False);
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    int shown = 0;
    XSync (display, False);
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            XWindowAttributes attributes {};
            if (XGetWindowProperty (display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                    &after, &data) == Success
                && data != nullptr && items == 1 && *reinterpret_cast<unsigned long*> (data) == (unsigned long) getpid()
                && XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                ++shown;
            if (data != nullptr)
                XFree (data);
        }
    }
    if (children != nullptr)
        XFree (children);
    XSync (display, False);
    XSetErrorHandler (previousHandler);
    return shown;
}

inline bool windowShown (::Display* display, Window window, const std::string& title)
{
    return findShownWindow (display, window, title) != 0;
}

// JUCE's own file browser as the plug-in's file dialogue, whether or not this machine has
// zenity or kdialog: both are hidden until the end of the scope.
using ScopedNoNativeFileDialogues = test_support::ScopedFileDialoguePrograms;

// The editor opened by the host into a window of our own at the screen's top-left corner,
// so window and screen coordinates agree. Like a host, it lets the plug-in's event loop
// run through effEditIdle and follows the plug-in's requests to resize the window.
class EditorWindow
{
public:
    EditorWindow (Display& x, VstHost& vst) : display (x.display), host (vst)
    {
        ERect* rect = nullptr;
        host.dispatch (effEditGetRect, 0, 0, &rect);
        if (rect != nullptr)
        {
            width = rect->right - rect->left;
            height = rect->bottom - rect->top;
        }

        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, (unsigned) width, (unsigned) height, 0, 0, 0);
        XStoreName (display, window, "Host");
        XMapWindow (display, window);
        // A window manager maps it in its own time, and only a mapped window takes the focus.
        for (int i = 0; i < 100 && ! isViewable (window); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        opened = host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window)) == 1;
        // As a window manager does for the host's window: keys go to it, and to the plug-in's
        // window inside it under the pointer, whatever the plug-in's own focus requests did.
        XSetInputFocus (display, window, RevertToPointerRoot, CurrentTime);
        run (300);
    }

    ~EditorWindow()
    {
        // A host that closed the plug-in with the window open has nothing left to ask.
        if (host.isLoaded())
            host.dispatch (effEditClose);
        XDestroyWindow (display, window);
        XSync (display, False);
    }

    // What a host's idle loop does for the given time, about every 20 ms, and at least
    // twice: the plug-in handles the input that reached it within an idle call.
    void run (int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
        for (int calls = 0; calls < 2 || std::chrono::steady_clock::now() < end; ++calls)
        {
            host.dispatch (effEditIdle);
            const auto hostCalls = host.hostCalls();
            for (; seenCalls < hostCalls.size(); ++seenCalls)
            {
                const auto& call = hostCalls[seenCalls];
                if (call.opcode == audioMasterSizeWindow)
                {
                    width = call.index;
                    height = (int) call.value;
                    XResizeWindow (display, window, (unsigned) width, (unsigned) height);
                    sizeRequests.push_back ({ width, height });
                }
                else if (call.opcode == audioMasterBeginEdit || call.opcode == audioMasterEndEdit
                         || call.opcode == audioMasterAutomate)
                {
                    edits.push_back (call);
                }
            }
            XSync (display, False);
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
    }

    // Idles until the condition holds, for at most 20 s: a sanitized build beside other
    // work answers far more slowly than a click's idle time allows.
    bool runUntil (const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        while (! done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            run (50);
        }
        return true;
    }

    // The server has made the input into events for the plug-in's connection once XSync
    // returns; the next idle call handles them.
    void movePointer (int x, int y, int settle = 40)
    {
        XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
        XSync (display, False);
        run (settle);
    }

    void button (bool down, int settle = 60)
    {
        XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime);
        XSync (display, False);
        run (settle);
    }

    void click (int x, int y)
    {
        movePointer (x, y);
        button (true);
        button (false);
        run (450);  // clear of the double-click time before the next click
    }

    // A click whose press and release reach the server together, for a click into text:
    // JUCE takes a press held for 300 ms as a drag, and a slow sanitized plug-in idles
    // for longer than that between the two.
    void quickClick (int x, int y, unsigned int buttonNumber = 1)
    {
        movePointer (x, y);
        XTestFakeButtonEvent (display, buttonNumber, True, CurrentTime);
        XTestFakeButtonEvent (display, buttonNumber, False, CurrentTime);
        XSync (display, False);
        run (450);
    }

    // Press at the first point, move through the others, release at the last.
    void drag (const std::vector<std::pair<int, int>>& path)
    {
        movePointer (path.front().first, path.front().second);
        button (true);
        for (size_t i = 1; i < path.size(); ++i)
            movePointer (path[i].first, path[i].second);
        button (false);
        run (450);
    }

    // A key pressed and let go, as typed; then a short idle.
    void pressKey (KeySym sym)
    {
        const auto code = XKeysymToKeycode (display, sym);
        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
        XSync (display, False);
        run (40);
    }

    void type (const std::string& text)
    {
        for (char c : text)
            pressKey (c == ' ' ? XK_space : c == '.' ? XK_period : XStringToKeysym (std::string (1, c).c_str()));
    }

    // A key held down for the given time while the host idles: the server repeats it after
    // its autorepeat delay, as a held key does on a desktop.
    void holdKey (KeySym sym, int milliseconds)
    {
        const auto code = XKeysymToKeycode (display, sym);
        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XSync (display, False);
        run (milliseconds);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
        XSync (display, False);
        run (40);
    }

    // The window the plug-in made inside ours.
    Window pluginWindow() const
    {
        Window root, parent, *children = nullptr, found = 0;
        unsigned int count = 0;
        if (XQueryTree (display, window, &root, &parent, &children, &count) != 0 && count > 0)
            found = children[0];
        if (children != nullptr)
            XFree (children);
        return found;
    }

    // What a host's own windows do around a click into the plug-in: they take the X focus
    // to one of theirs, here the host window that holds the plug-in's, and then hand it
    // back to the plug-in's window.
    void takeFocusAway()
    {
        XSetInputFocus (display, window, RevertToParent, CurrentTime);
        XSync (display, False);
        run (60);
    }

    void giveFocusBack()
    {
        XSetInputFocus (display, pluginWindow(), RevertToParent, CurrentTime);
        XSync (display, False);
        run (60);
    }

    // The plug-in paints on its own time: a picture that should show something is taken
    // again until it does, or the time is up.
    template <typename Condition>
    Picture grabWhen (Condition condition, int timeoutMilliseconds = 3000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMilliseconds);
        auto picture = grab();
        while (! condition (picture) && std::chrono::steady_clock::now() < end)
        {
            run (50);
            picture = grab();
        }
        return picture;
    }

    Picture grab() { return grabArea (display, window, 0, 0, width, height); }

    bool isViewable (Window w) const
    {
        XWindowAttributes attributes {};
        return XGetWindowAttributes (display, w, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    // The edits of one parameter, as "begin", "automate" and "end".
    std::vector<std::string> editsOf (int index) const
    {
        std::vector<std::string> names;
        for (const auto& e : edits)
            if (e.index == index)
                names.push_back (e.opcode == audioMasterBeginEdit ? "begin" : e.opcode == audioMasterEndEdit ? "end" : "automate");
        return names;
    }

    ::Display* display;
    VstHost& host;
    Window window = 0;
    int width = 0, height = 0;
    bool opened = false;
    size_t seenCalls = 0;
    std::vector<std::pair<int, int>> sizeRequests;
    std::vector<VstHost::HostCall> edits;
};

// The host's audio thread: a voice-like signal with sibilant bursts, in real time.
class AudioThread
{
public:
    explicit AudioThread (VstHost& vst) : host (vst)
    {
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

private:
    void run()
    {
        constexpr int blockSize = 512;
        constexpr double rate = 44100.0, twoPi = 6.283185307179586;
        std::vector<std::vector<float>> channels (2, std::vector<float> (blockSize));
        auto next = std::chrono::steady_clock::now();
        long long n = 0;

        while (! stop)
        {
            for (int i = 0; i < blockSize; ++i, ++n)
            {
                const double t = (double) n / rate;
                const double envelope = 0.5 + 0.5 * std::sin (twoPi * 1.3 * t);
                const bool sibilant = std::fmod (t, 0.8) < 0.2;
                double voice = 0.0;
                for (int harmonic = 1; harmonic <= 12; ++harmonic)
                    voice += 0.2 / harmonic * std::sin (twoPi * 180.0 * harmonic * t);
                double hiss = 0.0;
                if (sibilant)
                    for (double f : { 6100.0, 6900.0, 7600.0, 8400.0, 9300.0 })
                        hiss += 0.05 * std::sin (twoPi * f * t + (double) (std::rand() % 7) * 0.1);
                channels[0][(size_t) i] = channels[1][(size_t) i] = (float) (envelope * voice + hiss);
            }
            host.process (channels, blockSize);

            next += std::chrono::microseconds ((long long) (1e6 * blockSize / rate));
            std::this_thread::sleep_until (next);
        }
    }

    VstHost& host;
    std::atomic<bool> stop { false };
    std::thread thread;
};
} // namespace e2e
