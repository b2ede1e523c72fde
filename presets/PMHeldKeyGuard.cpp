// JUCE declares its X11 connection and functions only for those who ask before the first
// include of its module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "presets/PMHeldKeyGuard.h"
#include "toolkit/TQX11Functions.h"

PMHeldKeyGuard::KeyStates PMHeldKeyGuard::readKeyStates()
{
    // JUCE knows one key per meaning, not the keypad's Enter as a Return: each is asked.
    const auto keypadEnter = (juce::KeyPress::numberPadAdd & ~0xff) | (XK_KP_Enter & 0xff);
    KeyStates keys;
    keys.handled = { juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::returnKey)
                         || juce::KeyPress::isKeyCurrentlyDown (keypadEnter),
                     juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::escapeKey) };

    auto* xWindowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    static const auto query = TQKIT::x11Function<int (*) (::Display*, char*)> ("XQueryKeymap");
    if (xWindowSystem == nullptr || xWindowSystem->getDisplay() == nullptr || query == nullptr)
        return keys;

    auto* display = xWindowSystem->getDisplay();
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    char down[32] = {};
    query (display, down);
    // The reply comes after every event sent before it: none left to handle means none of
    // them is a repeat still on its way.
    keys.serverSettled = juce::X11Symbols::getInstance()->xPending (display) == 0;

    for (int code = 8; code < 256; ++code)
    {
        if ((static_cast<unsigned char> (down[code >> 3]) & (1u << (code & 7))) == 0)
            continue;

        const auto sym = juce::X11Symbols::getInstance()->xkbKeycodeToKeysym (display, (::KeyCode) code, 0, 0);
        if (sym == XK_Return || sym == XK_KP_Enter)
            keys.server[returnKeys] = true;
        else if (sym == XK_Escape)
            keys.server[escapeKeys] = true;
    }
    return keys;
}
