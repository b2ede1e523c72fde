#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The one-line name field of the save-as box.
class PMTextInput : public juce::TextEditor
{
public:
    PMTextInput() : juce::TextEditor ({}, 0) {}
    ~PMTextInput() override = default;
};
