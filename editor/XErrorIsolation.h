#pragma once

// Keeps X errors on JUCE's own X connection away from the host. Xlib has one error handler
// per process, and JUCE sets its forgiving one only in stand-alone programs: in a plug-in
// an error about a window the host or the window manager destroyed under JUCE (its owner's
// frame, a window it was still drawing into) went to the host's handler, and Xlib's default
// or GTK's ends the host.
//
// While at least one object of this class lives, a handler of ours is set: it swallows the
// errors whose display is JUCE's and passes every other one to the handler that was set
// before. When the last one goes, the host's handler is put back where ours is still the
// one set. A handler set over ours meanwhile may pass its errors down to ours, so ours then
// stays, the library stays loaded, and it forwards everything without swallowing.
//
// Objects are made and deleted on the host's threads; the handler may run on any thread
// that uses Xlib.
class XErrorIsolation
{
public:
    XErrorIsolation();
    ~XErrorIsolation();

    XErrorIsolation (const XErrorIsolation&) = delete;
    XErrorIsolation& operator= (const XErrorIsolation&) = delete;

private:
    bool holding = false;  // false where libX11 could not be loaded
};
