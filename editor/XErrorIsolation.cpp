// JUCE declares its X11 connection and functions only for those who ask before the first
// include of its module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/XErrorIsolation.h"
#include "toolkit/TQX11Functions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <utility>

namespace
{
using ErrorHandler = int (*) (::Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

SetErrorHandler xSetErrorHandler()
{
    static const auto function = TQKIT::x11Function<SetErrorHandler> ("XSetErrorHandler");
    return function;
}

// Nothing here has a destructor to run: left under another handler, ours may still be
// called while the process ends and destroys the library's static objects.
std::mutex installLock;
int instances = 0;                                  // guarded by installLock
bool keptLoaded = false;                            // guarded by installLock
std::atomic<bool> isolating { false };              // set while an instance exists
std::atomic<ErrorHandler> handlerBelow { nullptr }; // the one set before ours
// Where ours was left under another handler: what it forwards to when that handler, set
// over ours again later, passes an error back down to it.
std::atomic<ErrorHandler> handlerBelowLeft { nullptr };

bool isJuceDisplay (const ::Display* display)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return display != nullptr && windowSystem != nullptr && windowSystem->getDisplay() == display;
}

int isolatingHandler (::Display* display, XErrorEvent* event)
{
    // A handler above ours that passes errors down may lie below ours too: the second time
    // round on the same thread the error goes below where ours was left, and never a third.
    thread_local int depth = 0;

    if (depth == 0 && isolating.load() && event != nullptr && isJuceDisplay (event->display))
        return 0;

    const auto next = depth == 0 ? handlerBelow.load() : handlerBelowLeft.load();
    if (next == nullptr || depth > 1)
        return 0;

    ++depth;
    const auto result = next (display, event);
    --depth;
    return result;
}

// Unloading would leave another handler's pointer to ours dangling.
void keepLibraryLoaded()
{
    if (std::exchange (keptLoaded, true))
        return;

    Dl_info info {};
    if (dladdr (reinterpret_cast<const void*> (&isolatingHandler), &info) != 0 && info.dli_fname != nullptr)
        dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
} // namespace

XErrorIsolation::XErrorIsolation()
{
    const auto setHandler = xSetErrorHandler();
    if (setHandler == nullptr)
        return;

    holding = true;
    const std::lock_guard<std::mutex> lock (installLock);
    if (instances++ > 0)
        return;

    // Set back over ours by someone, ours already forwards to the right one.
    if (const auto previous = setHandler (isolatingHandler); previous != isolatingHandler)
        handlerBelow = previous;
    isolating = true;
}

XErrorIsolation::~XErrorIsolation()
{
    if (! holding)
        return;

    const std::lock_guard<std::mutex> lock (installLock);
    if (--instances > 0)
        return;

    // Xlib tells which handler is set only by setting another: one that came between the
    // two calls would be lost, as with any two handlers set at once.
    const auto setHandler = xSetErrorHandler();
    const auto below = handlerBelow.load();
    if (const auto current = setHandler (below); current != isolatingHandler)
    {
        setHandler (current);
        if (handlerBelowLeft.load() == nullptr)
            handlerBelowLeft = below;
        keepLibraryLoaded();
    }
    else if (const auto left = handlerBelowLeft.load(); left != nullptr)
    {
        // The one put back lies above ours where ours was left: what it passes down goes
        // straight on below.
        handlerBelow = left;
    }

    isolating = false;
}
