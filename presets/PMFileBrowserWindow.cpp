// JUCE declares its X11 connection and functions only for those who ask before the first
// include of its module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "presets/PMFileBrowserWindow.h"

namespace
{
using X11 = juce::X11Symbols;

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

void PMFileBrowserWindow::ownerHidden()
{
    if (isAnswered())
        return follower->stop();

    // The path list drops down in a window of its own.
    if (auto* box = pathBox(); box != nullptr && box->isPopupActive())
        box->hidePopup();

    pathEdit = {};
    if (auto* field = openPathField())
    {
        pathEdit = { true, field->getText(), field->getCaretPosition() };
        pathLabel()->hideEditor (true);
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

    if (auto* label = pathLabel(); label != nullptr && std::exchange (pathEdit.open, false))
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
