#pragma once

#include <juce_core/juce_core.h>

namespace TQKIT
{
// JUCE loads libX11 by name and declares only the functions it uses itself. Others come
// from the same library, so they act on JUCE's connection and on the one error handler
// of the process; a plug-in links no libX11 of its own. Null where the library or the
// function is missing.
template <typename Function>
Function x11Function (const char* name)
{
    static juce::DynamicLibrary library ("libX11.so.6");
    return reinterpret_cast<Function> (library.getFunction (name));
}
} // namespace TQKIT
