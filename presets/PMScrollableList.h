#pragma once

#include "presets/PMList.h"

// Draws the list's scroll bar as a thin rounded track and thumb, the same in every state.
class ScrollerLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int, int, int width, int height, bool, int thumbStart,
                        int thumbSize, bool, bool) override
    {
        g.setColour (juce::Colour (0xff4e4e4e));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) (height - 2), 2.0f);
        g.setColour (juce::Colour (0xffcccccc));
        g.fillRoundedRectangle (0.0f, (float) thumbStart, (float) width, (float) (thumbSize - 2), 2.0f);
    }
};

// Scrolls one list vertically; the list is owned elsewhere.
class PMScrollableList : public juce::Viewport
{
public:
    // The list takes no typing: a focused list would be the component JUCE hands the
    // keyboard back to when the window regains the X focus, even over the name field.
    PMScrollableList() : juce::Viewport (juce::String()) { setWantsKeyboardFocus (false); }

    ~PMScrollableList() override
    {
        getVerticalScrollBar().setLookAndFeel (nullptr);
        setViewedComponent (nullptr, false);
    }

    void setList (PMList* newList)
    {
        setScrollBarsShown (true, false);
        setScrollBarThickness (4);
        list = newList;
        setViewedComponent (list, false);
        getVerticalScrollBar().setLookAndFeel (&scrollerLookAndFeel);

        // On the bar's own look-and-feel, not the process-wide default one.
        auto& barLookAndFeel = scrollerLookAndFeel;
        barLookAndFeel.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0x00000000));
        barLookAndFeel.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff4e4e4e));
        barLookAndFeel.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffcccccc));
    }

    void resized() override
    {
        juce::Viewport::resized();
        fitList();
        setViewPosition (0, 0);
    }

    // The list is as wide as the viewport less the scroll bar's room, and at least as tall
    // as the visible area less 5 pixels, so "[EMPTY]" sits in the middle.
    void fitList()
    {
        if (list == nullptr)
            return;

        const auto visibleHeight = getMaximumVisibleHeight();
        const auto height = (int) juce::jmax ((float) (list->items.size() * PMList::rowHeight), (float) (visibleHeight - 5));
        list->setBounds (0, 0, juce::jmax (0, getWidth() - 8), juce::jmax (0, height));
    }

    ScrollerLookAndFeel scrollerLookAndFeel;
    PMList* list = nullptr;
};
