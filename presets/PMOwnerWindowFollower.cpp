// JUCE declares its X11 connection and functions only for those who ask before the first
// include of its module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "presets/PMOwnerWindowFollower.h"
#include "toolkit/TQX11Functions.h"

namespace
{
using X11 = juce::X11Symbols;
using WindowId = PMOwnerWindowFollower::WindowId;

// Up to `count` 32-bit items of a window's property; none when the window has gone.
std::vector<long> longsOf (::Display* display, ::Window window, const char* name, long count)
{
    const auto property = X11::getInstance()->xInternAtom (display, name, True);
    if (property == None)
        return {};

    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (X11::getInstance()->xGetWindowProperty (display, window, property, 0, count, False, AnyPropertyType, &type,
                                                &format, &items, &after, &data) == Success
        && data != nullptr && format == 32)
    {
        const auto* longs = reinterpret_cast<const long*> (data);
        values.assign (longs, longs + items);
    }
    if (data != nullptr)
        X11::getInstance()->xFree (data);
    return values;
}

bool hasProperty (::Display* display, ::Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = X11::getInstance()->xGetWindowProperty (display, window, property, 0, 0, False, AnyPropertyType,
                                                               &type, &format, &items, &after, &data) == Success
                    && type != None;
    if (data != nullptr)
        X11::getInstance()->xFree (data);
    return found;
}

// The window's parent, or 0 when it has gone; the root as well.
::Window parentOf (::Display* display, ::Window window, ::Window& root)
{
    ::Window parent = 0, *children = nullptr;
    unsigned int count = 0;
    root = 0;
    if (X11::getInstance()->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return 0;
    if (children != nullptr)
        X11::getInstance()->xFree (children);
    return parent;
}

class XServer : public PMOwnerWindowFollower::Server
{
public:
    WindowId windowOf (const juce::Component& component) override
    {
        auto* peer = component.getPeer();
        return peer != nullptr && display() != nullptr ? (WindowId) peer->getNativeHandle() : 0;
    }

    PMOwnerWindowFollower::MapState mapStateOf (WindowId window) override
    {
        auto* d = display();
        if (d == nullptr || window == 0)
            return PMOwnerWindowFollower::MapState::unknown;

        juce::XWindowSystemUtilities::ScopedXLock xLock;
        XWindowAttributes attributes {};
        if (X11::getInstance()->xGetWindowAttributes (d, window, &attributes) == 0)
            return PMOwnerWindowFollower::MapState::unknown;
        return attributes.map_state == IsViewable ? PMOwnerWindowFollower::MapState::shown
                                                  : PMOwnerWindowFollower::MapState::hidden;
    }

    // The highest window that a window manager marks as a client's own (WM_STATE), not the
    // manager's frame around it; without a window manager, the one just below the root.
    WindowId topLevelOf (WindowId window) override
    {
        auto* d = display();
        if (d == nullptr || window == 0)
            return 0;

        juce::XWindowSystemUtilities::ScopedXLock xLock;
        const auto wmState = X11::getInstance()->xInternAtom (d, "WM_STATE", True);
        ::Window topLevel = 0, client = 0;

        for (::Window w = window; w != 0;)
        {
            ::Window root = 0;
            const auto parent = parentOf (d, w, root);
            if (parent == 0)
                return 0;

            if (wmState != None && hasProperty (d, w, wmState))
                client = w;
            if (parent == root)
                topLevel = w;
            w = parent == root ? 0 : parent;
        }

        return client != 0 ? client : topLevel;
    }

    void markTransientFor (WindowId window, WindowId topLevel) override
    {
        auto* d = display();
        if (d == nullptr || window == 0 || topLevel == 0)
            return;

        juce::XWindowSystemUtilities::ScopedXLock xLock;
        const auto value = (::Window) topLevel;
        X11::getInstance()->xChangeProperty (d, window, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                                             reinterpret_cast<const unsigned char*> (&value), 1);
    }

    PMOwnerWindowFollower::Frame frameOf (WindowId window) override
    {
        auto* d = display();
        if (d == nullptr || window == 0)
            return {};

        juce::XWindowSystemUtilities::ScopedXLock xLock;
        const auto area = areaOfLocked (d, window);
        if (area.isEmpty())
            return {};

        // A reparenting window manager's frame is the outermost window below the root that
        // holds the window; another names the frame's widths in _NET_FRAME_EXTENTS.
        ::Window outermost = window;
        for (::Window w = window;;)
        {
            ::Window root = 0;
            const auto parent = parentOf (d, w, root);
            if (parent == 0)
                return {};
            if (parent == root)
            {
                outermost = w;
                break;
            }
            w = parent;
        }

        if (outermost != (::Window) window)
        {
            XWindowAttributes attributes {};
            if (X11::getInstance()->xGetWindowAttributes (d, outermost, &attributes) == 0)
                return {};
            const juce::Rectangle<int> outer { attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                                               attributes.height + 2 * attributes.border_width };
            return { outer, juce::jmax (0, area.getY() - outer.getY()) };
        }

        const auto extents = longsOf (d, window, "_NET_FRAME_EXTENTS", 4);  // left, right, top, bottom
        if (extents.size() != 4)
            return { area, 0 };
        return { juce::Rectangle<int>::leftTopRightBottom (area.getX() - (int) extents[0], area.getY() - (int) extents[2],
                                                           area.getRight() + (int) extents[1], area.getBottom() + (int) extents[3]),
                 (int) extents[2] };
    }

    juce::Rectangle<int> areaOf (WindowId window) override
    {
        auto* d = display();
        if (d == nullptr || window == 0)
            return {};

        juce::XWindowSystemUtilities::ScopedXLock xLock;
        return areaOfLocked (d, window);
    }

    juce::Rectangle<int> workArea() override
    {
        auto* d = display();
        if (d == nullptr)
            return {};

        juce::XWindowSystemUtilities::ScopedXLock xLock;
        const auto root = X11::getInstance()->xDefaultRootWindow (d);
        const auto screen = X11::getInstance()->xDefaultScreen (d);
        const juce::Rectangle<int> whole { 0, 0, X11::getInstance()->xDisplayWidth (d, screen),
                                           X11::getInstance()->xDisplayHeight (d, screen) };

        // One rectangle per desktop; the current one's.
        const auto current = longsOf (d, root, "_NET_CURRENT_DESKTOP", 1);
        const auto desktop = current.size() == 1 && current[0] >= 0 && current[0] < 64 ? current[0] : 0;
        const auto areas = longsOf (d, root, "_NET_WORKAREA", 4 * 64);
        if (areas.size() < (size_t) (4 * desktop + 4))
            return whole;

        const auto* a = areas.data() + 4 * desktop;
        const auto work = whole.getIntersection ({ (int) a[0], (int) a[1], (int) a[2], (int) a[3] });
        return work.isEmpty() ? whole : work;
    }

    void placeFrameAt (WindowId window, juce::Point<int> topLeft) override
    {
        auto* d = display();
        static const auto getHints = TQKIT::x11Function<int (*) (::Display*, ::Window, XSizeHints*, long*)> ("XGetWMNormalHints");
        static const auto move = TQKIT::x11Function<int (*) (::Display*, ::Window, int, int)> ("XMoveWindow");
        if (d == nullptr || window == 0 || move == nullptr)
            return;

        // The position a window asks for with north-west gravity is its frame's (ICCCM
        // 4.1.2.3), and a window manager honours one that the user gave. JUCE leaves out
        // both, and moves the window itself by a frame it knew: the window then moves by a
        // title bar's height each time it shows again.
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        XSizeHints hints {};
        long supplied = 0;
        if (getHints == nullptr || getHints (d, window, &hints, &supplied) == 0)
            hints = {};
        hints.flags |= USPosition | PWinGravity;
        hints.x = topLeft.x;
        hints.y = topLeft.y;
        hints.win_gravity = NorthWestGravity;
        X11::getInstance()->xSetWMNormalHints (d, window, &hints);
        move (d, window, topLeft.x, topLeft.y);
    }

private:
    static ::Display* display()
    {
        auto* xWindowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        return xWindowSystem != nullptr ? xWindowSystem->getDisplay() : nullptr;
    }

    static juce::Rectangle<int> areaOfLocked (::Display* d, WindowId window)
    {
        XWindowAttributes attributes {};
        ::Window child = 0;
        int x = 0, y = 0;
        if (X11::getInstance()->xGetWindowAttributes (d, window, &attributes) == 0
            || X11::getInstance()->xTranslateCoordinates (d, window, attributes.root, 0, 0, &x, &y, &child) == 0)
            return {};
        return { x, y, attributes.width, attributes.height };
    }
};
} // namespace

PMOwnerWindowFollower::Server& PMOwnerWindowFollower::xServer()
{
    static XServer server;
    return server;
}

void PMOwnerWindowFollower::stayAbove()
{
    const auto window = x.windowOf (followingWindow);
    const auto ownerWindow = ownerComponent != nullptr ? x.windowOf (*ownerComponent) : 0;
    if (window == 0 || ownerWindow == 0)
        return;

    lastMapState = x.mapStateOf (ownerWindow);
    const auto topLevel = x.topLevelOf (ownerWindow);
    markPending = topLevel == 0;
    if (topLevel != 0)
    {
        ownerTopLevel = topLevel;
        x.markTransientFor (window, topLevel);
    }
}

void PMOwnerWindowFollower::check()
{
    if (ownerComponent == nullptr)
        return stopTimer();

    // An owner off the desktop, or a window gone while asked about, tells nothing: the
    // window stays as it is.
    const auto ownerWindow = x.windowOf (*ownerComponent);
    const auto state = ownerWindow != 0 ? x.mapStateOf (ownerWindow) : MapState::unknown;
    if (state == MapState::unknown)
        return;

    const bool changed = state != lastMapState;
    lastMapState = state;

    if (state == MapState::hidden)
    {
        if (! hiddenWithOwner)
        {
            hiddenWithOwner = true;
            whenChanged.ownerHidden();
        }
        return;
    }

    // Shown again, possibly in a new window of the host's: the walk up to it happens only
    // now, and again on later checks until it succeeds.
    markPending = markPending || changed;
    bool marked = false;
    if (markPending)
    {
        if (const auto topLevel = x.topLevelOf (ownerWindow); topLevel != 0)
        {
            markPending = false;
            if (topLevel != ownerTopLevel)
            {
                ownerTopLevel = topLevel;
                x.markTransientFor (x.windowOf (followingWindow), topLevel);
                marked = true;
            }
        }
    }

    if (hiddenWithOwner || marked)
    {
        hiddenWithOwner = false;
        whenChanged.ownerShown();
    }
}

void PMOwnerWindowFollower::rememberPlace()
{
    if (const auto frame = x.frameOf (x.windowOf (followingWindow)); ! frame.outer.isEmpty())
        place = frame;
}

void PMOwnerWindowFollower::restorePlace()
{
    const auto window = x.windowOf (followingWindow);
    if (window == 0 || place.outer.isEmpty())
        return;

    const auto ownerArea = ownerComponent != nullptr ? x.areaOf (x.windowOf (*ownerComponent)) : juce::Rectangle<int>();
    x.placeFrameAt (window, placeToShow (place, ownerArea, x.workArea()).getPosition());
}

juce::Rectangle<int> PMOwnerWindowFollower::placeToShow (const Frame& previous, juce::Rectangle<int> ownerArea,
                                                         juce::Rectangle<int> workArea)
{
    auto frame = previous.outer;
    if (workArea.isEmpty())
        return frame;

    // A title bar on the screen can be grabbed and its close button reached; part of it off
    // to a side still can, so long as a good part of it is left.
    const auto titleBar = frame.withHeight (juce::jmax (1, previous.top));
    const auto onScreen = workArea.getIntersection (titleBar);
    const bool reachable = onScreen.getHeight() == titleBar.getHeight()
                        && onScreen.getWidth() >= juce::jmin (titleBar.getWidth(), 100);
    if (reachable)
        return frame;

    if (! ownerArea.isEmpty())
        frame.setCentre (ownerArea.getCentre());

    // Inside the work area, and the title bar in it where the frame is taller.
    const auto x = juce::jlimit (workArea.getX(), juce::jmax (workArea.getX(), workArea.getRight() - frame.getWidth()), frame.getX());
    const auto y = juce::jlimit (workArea.getY(), juce::jmax (workArea.getY(), workArea.getBottom() - frame.getHeight()), frame.getY());
    return frame.withPosition (x, y);
}
