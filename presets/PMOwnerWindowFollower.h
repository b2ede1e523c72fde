#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps a window of the plug-in's own with the host's window that holds a component of the
// plug-in (its owner): transient for that window, hidden while it is hidden, and back where
// it was when it shows again. Hosts such as Ardour hide the window that holds the plug-in's
// (by its close button, or when minimised) and keep the editor; opened again, the editor may
// sit in a new window of the host's.
//
// The host and its window manager own every window above the plug-in's and may destroy them
// at any moment: the follower asks about them only when the plug-in's own window was shown
// or hidden, and takes a failed request for "nothing known".
class PMOwnerWindowFollower : private juce::Timer
{
public:
    using WindowId = unsigned long;

    enum class MapState { unknown, shown, hidden };

    // A window's place on the screen with its window manager's frame, as the user sees it,
    // and the height of the frame's part above the window (its title bar).
    struct Frame
    {
        juce::Rectangle<int> outer;
        int top = 0;
    };

    // What the follower asks of and tells the X server, in its pixels. Each answer may be
    // "nothing known" (unknown, 0, an empty rectangle) when a window went meanwhile.
    struct Server
    {
        virtual ~Server() = default;
        virtual WindowId windowOf (const juce::Component&) = 0;
        virtual MapState mapStateOf (WindowId) = 0;
        // The host's top-level window that holds the given one; a walk up the window tree.
        virtual WindowId topLevelOf (WindowId) = 0;
        virtual void markTransientFor (WindowId window, WindowId topLevel) = 0;
        virtual Frame frameOf (WindowId) = 0;
        virtual juce::Rectangle<int> areaOf (WindowId) = 0;
        // The part of the screen that windows may take: without panels and docks.
        virtual juce::Rectangle<int> workArea() = 0;
        // Where the frame goes when the window is next shown.
        virtual void placeFrameAt (WindowId, juce::Point<int>) = 0;
    };

    struct Delegate
    {
        virtual ~Delegate() = default;
        virtual void ownerHidden() = 0;
        virtual void ownerShown() = 0;
    };

    // The X server that JUCE's windows are on.
    static Server& xServer();

    PMOwnerWindowFollower (juce::Component& window, juce::Component& owner, Delegate& delegate, Server& server = xServer())
        : followingWindow (window), ownerComponent (&owner), whenChanged (delegate), x (server)
    {
    }

    ~PMOwnerWindowFollower() override { stopTimer(); }

    // Marks the window transient for the host's window that holds the owner, whose window
    // manager then keeps it above that window.
    void stayAbove();

    // Checks the owner's window every 50 ms, for as long as the owner lives.
    void start() { startTimer (50); }
    void stop() { stopTimer(); }

    // One check: hidden with the owner's window, shown again with it.
    void check();

    // Remembers where the window is, before it hides with the owner.
    void rememberPlace();
    // Puts the window back where it was, before it shows again with the owner; over the
    // owner's window when that place is off the screen now.
    void restorePlace();

    // Where a frame goes: where it was, or over the owner's window when its title bar would
    // not be wholly on the work area there; inside the work area either way, title bar first.
    static juce::Rectangle<int> placeToShow (const Frame& previous, juce::Rectangle<int> ownerArea, juce::Rectangle<int> workArea);

private:
    void timerCallback() override { check(); }

    juce::Component& followingWindow;
    juce::Component::SafePointer<juce::Component> ownerComponent;
    Delegate& whenChanged;
    Server& x;
    MapState lastMapState = MapState::unknown;
    WindowId ownerTopLevel = 0;  // what the window was last marked transient for
    bool markPending = false;     // shown again, but the walk up to the host's window failed
    bool hiddenWithOwner = false;
    Frame place;

    JUCE_DECLARE_NON_COPYABLE (PMOwnerWindowFollower)
};
