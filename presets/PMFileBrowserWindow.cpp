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

// The X window the component is drawn in, and its display, or nothing.
std::pair<::Display*, ::Window> xWindowOf (const juce::Component& component)
{
    auto* peer = component.getPeer();
    auto* xWindowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    if (peer == nullptr || xWindowSystem == nullptr || xWindowSystem->getDisplay() == nullptr)
        return {};
    return { xWindowSystem->getDisplay(), (::Window) peer->getNativeHandle() };
}
} // namespace

void PMFileBrowserWindow::stayAbove (const juce::Component& owner)
{
    const auto [display, window] = xWindowOf (*this);
    const auto ownerWindow = xWindowOf (owner).second;
    if (display == nullptr || window == 0 || ownerWindow == 0)
        return;

    // A window manager keeps a transient window above the window it is transient for, and
    // with it on the screen: the plug-in's own window lies inside the host's.
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    ownerTopLevel = topLevelWindowOf (display, ownerWindow);
    if (ownerTopLevel != 0)
        X11::getInstance()->xChangeProperty (display, window, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                                             reinterpret_cast<const unsigned char*> (&ownerTopLevel), 1);
}

void PMFileBrowserWindow::timerCallback()
{
    if (isAnswered() || ownerComponent == nullptr)
        return stopTimer();

    // Hosts such as Ardour hide the window that holds the plug-in's (by its close button,
    // or when minimised) and keep the editor; opened again, it may sit in a new window.
    // An owner off the desktop tells nothing: the browser stays as it is.
    const auto [display, ownerWindow] = xWindowOf (*ownerComponent);
    if (display == nullptr || ownerWindow == 0)
        return;

    bool ownerShown = false;
    ::Window topLevel = 0;
    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        XWindowAttributes attributes {};
        ownerShown = X11::getInstance()->xGetWindowAttributes (display, ownerWindow, &attributes) != 0
                  && attributes.map_state == IsViewable;
        if (ownerShown)
            topLevel = topLevelWindowOf (display, ownerWindow);
    }

    if (! ownerShown)
    {
        if (! hiddenWithOwner)
            hideWithOwner();
    }
    else if (hiddenWithOwner || topLevel != ownerTopLevel)
        showWithOwner();
}

void PMFileBrowserWindow::hideWithOwner()
{
    // The path list drops down in a window of its own.
    for (auto* child : browser.getChildren())
        if (auto* pathBox = dynamic_cast<juce::ComboBox*> (child); pathBox != nullptr && pathBox->isPopupActive())
            pathBox->hidePopup();

    hiddenWithOwner = true;
    setVisible (false);
}

void PMFileBrowserWindow::showWithOwner()
{
    hiddenWithOwner = false;
    stayAbove (*ownerComponent);
    setVisible (true);
    bringToFront();
}

void PMFileBrowserWindow::bringToFront()
{
    if (const auto [display, window] = xWindowOf (*this); display != nullptr && window != 0)
    {
        // Raised at once (XMapRaised raises a window that is already mapped); JUCE only
        // asks the window manager, and without one nothing would move.
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        X11::getInstance()->xMapRaised (display, window);
    }

    toFront (true);
}
