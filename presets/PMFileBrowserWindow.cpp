// JUCE declares its X11 connection and functions only for those who ask before the first
// include of its module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "presets/PMFileBrowserWindow.h"

namespace
{
using X11 = juce::X11Symbols;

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

// The top-level window that holds the given one: the highest that a window manager marks
// as a client's own (WM_STATE), not the manager's frame around it; without a window
// manager, the one just below the root.
::Window topLevelWindowOf (::Display* display, ::Window window)
{
    const auto wmState = X11::getInstance()->xInternAtom (display, "WM_STATE", True);
    ::Window topLevel = 0, client = 0;

    for (auto w = window; w != 0;)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (X11::getInstance()->xQueryTree (display, w, &root, &parent, &children, &count) == 0)
            return 0;
        if (children != nullptr)
            X11::getInstance()->xFree (children);

        if (wmState != None && hasProperty (display, w, wmState))
            client = w;
        if (parent == root)
            topLevel = w;
        w = parent == root ? 0 : parent;
    }

    return client != 0 ? client : topLevel;
}
} // namespace

void PMFileBrowserWindow::stayAbove (const juce::Component& owner)
{
    auto* peer = getPeer();
    auto* ownerPeer = owner.getPeer();
    auto* xWindowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    if (peer == nullptr || ownerPeer == nullptr || xWindowSystem == nullptr || xWindowSystem->getDisplay() == nullptr)
        return;

    // A window manager keeps a transient window above the window it is transient for, and
    // with it on the screen: the plug-in's own window lies inside the host's.
    auto* display = xWindowSystem->getDisplay();
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    if (const auto hostWindow = topLevelWindowOf (display, (::Window) ownerPeer->getNativeHandle()))
        X11::getInstance()->xChangeProperty (display, (::Window) peer->getNativeHandle(), XA_WM_TRANSIENT_FOR, XA_WINDOW, 32,
                                             PropModeReplace, reinterpret_cast<const unsigned char*> (&hostWindow), 1);
}

void PMFileBrowserWindow::bringToFront()
{
    auto* xWindowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    if (auto* peer = getPeer(); peer != nullptr && xWindowSystem != nullptr && xWindowSystem->getDisplay() != nullptr)
    {
        // Raised at once (XMapRaised raises a window that is already mapped); JUCE only
        // asks the window manager, and without one nothing would move.
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        X11::getInstance()->xMapRaised (xWindowSystem->getDisplay(), (::Window) peer->getNativeHandle());
    }

    toFront (true);
}
