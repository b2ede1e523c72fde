#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "toolkit/TQParameterComponent.h"

#include <dlfcn.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace toolkit_test
{
// JUCE 7.0.5 looks up WM_PROTOCOLS and WM_STATE without creating them and then uses them
// on every new window. A bare X server (Xvfb without a window manager) has no such atoms
// yet, so the request fails with BadAtom and Xlib ends the process. Creating the atoms before
// JUCE opens its display, and keeping this connection open so that the server does not
// reset and forget them, lets real windows open under a bare Xvfb.
inline void* openDisplayWithWindowManagerAtoms()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return nullptr;

    auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return nullptr;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
    if (openDisplay == nullptr || internAtom == nullptr)
        return nullptr;

    auto* display = openDisplay (nullptr);
    if (display == nullptr)
        return nullptr;

    for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
                        "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        internAtom (display, name, 0);
    return display;
}

// Held open for the life of the process: the server forgets atoms when its last client goes.
inline void* const windowManagerAtomsDisplay = openDisplayWithWindowManagerAtoms();

// A mouse event for a component's own handlers, at a position relative to it.
inline juce::MouseEvent mouseAt (juce::Component& c, float x, float y, juce::ModifierKeys mods = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, { x, y }, now,
                             clicks, false);
}

// Writes a picture among the test outputs for a person to look at.
inline bool writeTestOutputPng (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (SORVELA_TEST_OUTPUT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

inline juce::Image solidImage (int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, false);
    image.clear (image.getBounds(), colour);
    return image;
}

// What a component's own paint draws, on a transparent image of its size.
inline juce::Image paintOf (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paint (g);
    return image;
}

inline juce::MouseWheelDetails wheelBy (float deltaY)
{
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = deltaY;
    return wheel;
}

// Writes down every call a control makes, in order, as short text lines.
struct RecordingParameterDelegate : TQParameterDelegate
{
    void parameterValueChanged (TQParameterComponent*, int index, float v) override
    {
        calls.push_back ("value " + std::to_string (index));
        values.push_back (v);
    }
    void parameterHoverStarted (TQParameterComponent*, int index) override { calls.push_back ("hover+ " + std::to_string (index)); }
    void parameterHoverEnded (TQParameterComponent*, int index) override { calls.push_back ("hover- " + std::to_string (index)); }
    void beginParameterGesture (TQParameterComponent*, int index) override { calls.push_back ("begin " + std::to_string (index)); }
    void endParameterGesture (TQParameterComponent*, int index) override { calls.push_back ("end " + std::to_string (index)); }
    float getParameterDefaultValue (int) override { return defaultValue; }
    float getParameterValue (int) override { return parameterValue; }

    std::vector<std::string> calls;
    std::vector<float> values;
    float defaultValue = 0.5f;
    float parameterValue = 0.0f;
};

// A real desktop window (under Xvfb in the test runs) whose peer receives mouse input
// exactly as the windowing system would deliver it, so hit testing, enter and exit,
// drags and double-click counting are JUCE's own.
class DesktopWindow
{
public:
    DesktopWindow (juce::Component& content, int w, int h) : component (content)
    {
        component.setBounds (0, 0, w, h);
        component.addToDesktop (0);
        component.setVisible (true);
        time = juce::Time::currentTimeMillis();
    }

    // The content may have been deleted on the desktop, as a host deletes a plug-in's window.
    ~DesktopWindow()
    {
        if (alive != nullptr)
            component.removeFromDesktop();
    }

    void move (float x, float y, juce::ModifierKeys mods = {}) { send ({ x, y }, mods); }
    // A real pointer always moves to where it is pressed first.
    void press (float x, float y, juce::ModifierKeys mods = {})
    {
        move (x, y, mods);
        drag (x, y, mods);
    }
    void drag (float x, float y, juce::ModifierKeys mods = {}) { send ({ x, y }, mods.withFlags (juce::ModifierKeys::leftButtonModifier)); }
    void release (float x, float y, juce::ModifierKeys mods = {}) { send ({ x, y }, mods.withoutMouseButtons()); }

    void click (float x, float y)
    {
        press (x, y);
        release (x, y);
    }

    void wheel (float x, float y, float deltaY)
    {
        time += 10;
        peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, { x, y }, time, wheelBy (deltaY));
    }

    // Moves the pointer far enough in time that the next press is not a double-click.
    void pause() { time += 2000; }

private:
    juce::ComponentPeer& peer() { return *component.getPeer(); }

    void send (juce::Point<float> position, juce::ModifierKeys mods)
    {
        time += 10;
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& component;
    juce::Component::SafePointer<juce::Component> alive { &component };
    juce::int64 time = 0;
};
} // namespace toolkit_test
