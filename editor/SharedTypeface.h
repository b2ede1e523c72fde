#pragma once

#include "editor/SorvelaFonts.h"

// The window's monospaced font (Roboto Mono Regular), shared by every editor of the
// process; callers copy it and set their own height. Each editor holds the shared font
// for its lifetime, so the typeface is built once and let go with the last window.
inline juce::Font getSharedTypeface()
{
    return juce::SharedResourcePointer<RobotoMonoRegularFont>()->font;
}
