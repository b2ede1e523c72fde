// JUCE declares its X11 connection and functions only for those who ask before the first
// include of its module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "presets/PMFileBrowserWindow.h"

namespace
{
using X11 = juce::X11Symbols;

// JUCE loads libX11 by name and leaves out the functions below: ours come from the same
// library.
template <typename Function>
Function x11Function (const char* name)
{
    static juce::DynamicLibrary library ("libX11.so.6");
    return reinterpret_cast<Function> (library.getFunction (name));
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

PMFileBrowserWindow::KeysDown PMFileBrowserWindow::answerKeysDown()
{
    // JUCE's key state follows the events as they are handled: a repeat still queued when
    // the key went up finds its key down. It knows one key per meaning, though (not the
    // keypad's Enter as a Return), and takes the release of a repeat whose press has not
    // arrived yet for a real one. The server has a held key down through its repeats and
    // knows every key that means Return or Escape.
    const auto keypadEnter = (juce::KeyPress::numberPadAdd & ~0xff) | (XK_KP_Enter & 0xff);
    KeysDown down { juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::returnKey)
                        || juce::KeyPress::isKeyCurrentlyDown (keypadEnter),
                    juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::escapeKey) };

    auto* xWindowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    static const auto query = x11Function<int (*) (::Display*, char*)> ("XQueryKeymap");
    if (xWindowSystem == nullptr || xWindowSystem->getDisplay() == nullptr || query == nullptr)
        return down;

    auto* display = xWindowSystem->getDisplay();
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    char keys[32] = {};
    query (display, keys);

    for (int code = 8; code < 256; ++code)
    {
        if ((static_cast<unsigned char> (keys[code >> 3]) & (1u << (code & 7))) == 0)
            continue;

        const auto sym = X11::getInstance()->xkbKeycodeToKeysym (display, (::KeyCode) code, 0, 0);
        if (sym == XK_Return || sym == XK_KP_Enter)
            down[returnKeys] = true;
        else if (sym == XK_Escape)
            down[escapeKeys] = true;
    }
    return down;
}

void PMFileBrowserWindow::reportKeyRepeatsAsPresses()
{
    // As GTK and Qt do. Otherwise each repeat comes as a release and a press, and JUCE
    // takes the release for a real one when the press has not arrived yet: the press
    // after it would then be taken for a new one.
    static const auto setDetectable = x11Function<int (*) (::Display*, int, int*)> ("XkbSetDetectableAutoRepeat");
    if (auto* xWindowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        xWindowSystem != nullptr && xWindowSystem->getDisplay() != nullptr && setDetectable != nullptr)
    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        int supported = 0;
        setDetectable (xWindowSystem->getDisplay(), True, &supported);
    }
}

void PMFileBrowserWindow::ownerHidden()
{
    if (isAnswered())
        return follower->stop();

    if (auto* box = pathBox())
    {
        // The path list drops down in a window of its own.
        if (box->isPopupActive())
            box->hidePopup();

        pathEdit = {};
        for (auto* child : box->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                if (auto* field = label->getCurrentTextEditor())
                {
                    pathEdit = { true, field->getText(), field->getCaretPosition() };
                    label->hideEditor (true);
                }
    }

    follower->rememberPlace();
    setVisible (false);
}

void PMFileBrowserWindow::ownerShown()
{
    if (isAnswered())
        return follower->stop();

    if (! isVisible())
    {
        follower->restorePlace();
        setVisible (true);
    }
    bringToFront();

    if (auto* box = pathBox(); box != nullptr && std::exchange (pathEdit.open, false))
        for (auto* child : box->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
            {
                label->showEditor();
                if (auto* field = label->getCurrentTextEditor())
                {
                    field->setText (pathEdit.text, false);
                    field->setCaretPosition (pathEdit.caret);
                }
                // Reopened by code, the field stays modal: nothing else would leave that.
                if (label->isCurrentlyModal (false))
                    label->exitModalState (0);
            }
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
