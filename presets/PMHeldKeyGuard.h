#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <utility>

// Return (the main key or the keypad's Enter) and Escape answer, ask, open and dismiss in the
// file browser's window. A press of one that changed what the window shows is held through
// the change: its repeats act on nothing until the key is let go, wherever the release went,
// and the next press acts at once. Listens to every component that acts on those keys.
class PMHeldKeyGuard : public juce::KeyListener, private juce::Timer
{
public:
    enum Family { returnKeys, escapeKeys, numFamilies };
    using KeysDown = std::array<bool, numFamilies>;

    struct KeyStates
    {
        // As of the key events handled so far: JUCE's key state follows them in order, in
        // every window of the plug-in's, and takes the server's when a window gains focus.
        // A repeat's release comes with its press, and JUCE takes the two for no release.
        KeysDown handled {};
        // On the X server now, and whether every event sent before that was handled: only
        // then does a key up there tell that its repeats are over.
        KeysDown server {};
        bool serverSettled = false;
    };
    using KeyStateReader = std::function<KeyStates()>;

    explicit PMHeldKeyGuard (KeyStateReader reader = readKeyStates) : read (std::move (reader)) {}
    ~PMHeldKeyGuard() override { stopTimer(); }

    // What the window shows just changed: the keys down did it.
    void noteChange()
    {
        held = read().handled;
        followReleases();
    }

    bool isHeld (Family family) const noexcept { return held[(size_t) family]; }

    // A key let go counts wherever it was let go: the window may never see the release.
    void forgetReleasedKeys()
    {
        if (held == KeysDown {})
            return;

        const auto keys = read();
        for (size_t i = 0; i < held.size(); ++i)
            held[i] = held[i] && keys.handled[i] && ! (keys.serverSettled && ! keys.server[i]);
        followReleases();
    }

    // A press of a key held without a break since the last change: a repeat, taken away
    // before the component that has the keyboard sees it.
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        const auto family = familyOf (key);
        if (family == numFamilies)
            return false;

        forgetReleasedKeys();
        return isHeld (family);
    }

    bool keyStateChanged (bool isKeyDown, juce::Component*) override
    {
        if (! isKeyDown)
            forgetReleasedKeys();
        return false;
    }

    static Family familyOf (const juce::KeyPress& key)
    {
        return key.isKeyCode (juce::KeyPress::returnKey)   ? returnKeys
             : key.isKeyCode (juce::KeyPress::escapeKey) ? escapeKeys
                                                           : numFamilies;
    }

    // The key states of JUCE and of its X connection.
    static KeyStates readKeyStates();

private:
    // Releases over other windows come to no window of ours: the server is asked while a
    // key is held.
    void followReleases()
    {
        if (held == KeysDown {})
            stopTimer();
        else if (! isTimerRunning())
            startTimer (30);
    }

    void timerCallback() override { forgetReleasedKeys(); }

    KeyStateReader read;
    KeysDown held {};

    JUCE_DECLARE_NON_COPYABLE (PMHeldKeyGuard)
};
