#pragma once

#include "toolkit/TQButton.h"
#include "toolkit/TQPopupView.h"

// Icon, text style and icon geometry of a list item.
struct TQListItemStyle
{
    juce::Image icon;
    TQElementStyle text;
    int iconSide = 1; // 0: left; anything else: right
    float iconMargin = 0.0f;
    float iconWidth = 10.0f;
    float iconHeight = 10.0f;
};

inline TQListItemStyle copyListItemStyle (const TQElementStyle& text, const juce::Image& icon)
{
    TQListItemStyle style;
    style.icon = icon;
    style.text = text;
    style.iconSide = 1;
    style.iconMargin = 0.0f;
    style.iconWidth = 10.0f;
    style.iconHeight = 10.0f;
    return style;
}

// One clickable entry of a TQList.
class TQListItem : public juce::Component
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void itemClicked (TQListItem* item) = 0;
    };

    TQListItem() : style (copyListItemStyle (defaultTextStyle(), {})) {}

    void mouseDown (const juce::MouseEvent&) override
    {
        if (! isEnabled())
            return;

        parentYAtPress = getParentComponent() != nullptr ? getParentComponent()->getY() : 0;
        pressed = true;
        repaint();
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! isEnabled())
            return;

        pressed = false;

        // A press that scrolled the list by two pixels or more was a scroll, not a click.
        const auto parentY = getParentComponent() != nullptr ? getParentComponent()->getY() : 0;
        const auto inside = e.x >= 0 && e.x < getWidth() && e.y >= 0 && e.y < getHeight();

        if (inside && ! selected && std::abs (parentY - parentYAtPress) <= 1 && delegate != nullptr)
            delegate->itemClicked (this);

        repaint();
    }

    void paint (juce::Graphics& g) override
    {
        const auto& s = style.text;
        const auto w = (float) getWidth(), h = (float) getHeight();

        g.setColour (juce::Colour (selected ? s.selectedBackgroundColour
                                   : pressed ? s.pressedBackgroundColour
                                             : s.backgroundColour));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, s.cornerRadius);

        const auto* icon = getIcon();

        if (text.isNotEmpty())
        {
            auto colour = selected ? s.selectedTextColour : pressed ? s.pressedTextColour : s.textColour;
            if (! selected && ! pressed && ! isEnabled())
                colour = colour.withAlpha ((juce::uint8) 0x66);

            const auto margin = s.textOffset.x;
            auto left = margin;
            auto width = w - margin;
            if (icon != nullptr)
            {
                if (style.iconSide == 0)
                    left = margin + style.iconWidth + style.iconMargin;
                width = w - style.iconWidth - style.iconMargin - margin;
            }

            g.setColour (colour);
            g.setFont (s.font);
            g.drawText (text, juce::Rectangle<float> (left, 0.0f, width, h), textJustification (s.textPosition), true);
        }

        if (icon != nullptr)
        {
            const auto x = style.iconSide == 0 ? style.iconMargin : w - style.iconMargin - style.iconWidth;
            g.drawImage (*icon, juce::Rectangle<float> (x, h / 2.0f - style.iconHeight / 2.0f, style.iconWidth, style.iconHeight),
                         juce::RectanglePlacement::stretchToFit);
        }
    }

    virtual const juce::Image* getIcon() const { return style.icon.isValid() ? &style.icon : nullptr; }

    // The same mapping as a background element's label: 1 (right of) reads from the left
    // edge, 3 (left of) from the right edge.
    static juce::Justification textJustification (int textPosition)
    {
        return textPosition == 1 ? juce::Justification::centredLeft
             : textPosition == 3 ? juce::Justification::centredRight
                                 : juce::Justification::centred;
    }

    static TQElementStyle defaultTextStyle()
    {
        TQElementStyle s;
        s.textPosition = 2;
        s.textColour = s.selectedTextColour = s.pressedTextColour = juce::Colour (0xffffffff);
        s.backgroundColour = s.selectedBackgroundColour = s.pressedBackgroundColour = 0x00000000;
        s.cornerRadius = 3.0f;
        s.textOffset = {};
        s.font = juce::Font (18.0f);
        return s;
    }

    TQListItemStyle style;
    juce::String text;
    bool selected = false;
    bool pressed = false;
    int id = 0;
    int parentYAtPress = 0;
    Delegate* delegate = nullptr;
};

// An item that shows a check-box icon in a SettingsList.
class ListItemWithIcon : public TQListItem
{
};

// A viewport whose vertical scroll bar is a plain rounded thumb on a rounded track.
class TQScrollableListView : public juce::Viewport
{
public:
    class LAF : public juce::LookAndFeel_V4
    {
    public:
        // Drawn as a vertical bar whatever its orientation; the mouse state is not shown.
        void drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int, int, int width, int height, bool, int thumbStart,
                            int thumbSize, bool, bool) override
        {
            const auto w = (float) width, h = (float) height;
            g.setColour (juce::Colour (trackColour));
            g.fillRoundedRectangle (w / 2.0f - trackWidth * w / 2.0f, 0.0f, trackWidth * w, h - 2.0f, cornerRadius);
            g.setColour (juce::Colour (thumbColour));
            g.fillRoundedRectangle (0.0f, (float) thumbStart, w, (float) thumbSize - 2.0f, cornerRadius);
        }

        float cornerRadius = 2.0f;
        uint32_t thumbColour = 0x00000000;
        uint32_t trackColour = 0x00000000;
        float trackWidth = 1.0f; // fraction of the bar's width
    };

    TQScrollableListView() : juce::Viewport (juce::String())
    {
        getVerticalScrollBar().setLookAndFeel (&laf);
        setScrollBarsShown (true, false);
        // A list takes no typing, so it never holds the keyboard a text field needs.
        setWantsKeyboardFocus (false);
    }

    ~TQScrollableListView() override { getVerticalScrollBar().setLookAndFeel (nullptr); }

    LAF laf;
};

// A pop-up grid of items that reports the chosen one; a TQButton whose delegate is the
// list opens it.
class TQList : public TQPopupView, public TQButton::Delegate, public TQListItem::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void itemSelected (TQList* list, TQListItem* item) = 0;
        virtual void listClosed (TQList* list) = 0;
    };

    void resized() override
    {
        if (host == nullptr)
            return;

        const auto w = getWidth(), h = getHeight();
        const auto f = (int) frameSize;
        auto available = w - 2 * f;

        if (scrolling)
        {
            if (scrollView.getParentComponent() != this)
                addAndMakeVisible (scrollView);
            if (scrollView.getViewedComponent() != &content)
                scrollView.setViewedComponent (&content, false);
            scrollView.setScrollBarThickness (juce::jmax (1, (int) scrollBarWidth));
            scrollView.setBounds (f, f, w - 2 * f, h - 2 * f);
            available = (int) ((float) available - (scrollBarWidth + 4.0f));
        }
        else
        {
            content.setBounds (f, f, w - 2 * f, h - 2 * f);
        }

        int bottom = 0;
        if (! items.isEmpty())
        {
            // A list is never laid out with fewer than one column.
            const auto columnCount = juce::jmax (1, columns);
            const auto itemWidth = ((float) available - columnGap * (float) (columnCount - 1)) / (float) columnCount;
            const auto rowHeight = (int) itemHeight;
            float x = 0.0f, y = 0.0f;
            int inRow = 0;

            for (auto* item : items)
            {
                item->setBounds ((int) x, (int) y, (int) itemWidth, rowHeight);
                bottom = (int) y + rowHeight;
                x += itemWidth + columnGap;

                // A full row ends the width exactly, but summed in float it can fall a hair
                // short of it (25 pixels in 6 columns), so the count ends the row as well.
                if (++inRow >= columnCount || x >= (float) available)
                {
                    y += rowGap + (float) rowHeight;
                    x = 0.0f;
                    inRow = 0;
                }
            }
        }

        if (scrolling)
            content.setBounds (0, 0, available, bottom);

        TQPopupView::resized();
    }

    // The delegate hears of the closing even when the list was not showing.
    void hide() override
    {
        TQPopupView::hide();
        if (delegate != nullptr)
            delegate->listClosed (this);
    }

    void buttonClicked (TQButton*) override { show(); }

    // The list stays open after a choice; closing it is the delegate's call.
    void itemClicked (TQListItem* item) override
    {
        setSelectedId (item->id);
        if (delegate != nullptr)
            delegate->itemSelected (this, item);
    }

    virtual void setSelectedId (int id)
    {
        for (auto* item : items)
        {
            item->selected = item->id == id;
            item->repaint();
        }
    }

    int columns = 1;
    float itemHeight = 20.0f;
    float columnGap = 0.0f;
    float rowGap = 0.0f;
    bool scrolling = false;
    float scrollBarWidth = 5.0f;
    Delegate* delegate = nullptr;
    juce::Component content;
    TQScrollableListView scrollView;
    juce::OwnedArray<TQListItem> items;
};

// A list whose items carry a check box that marks the selected one.
class SettingsList : public TQList
{
public:
    void itemClicked (TQListItem* item) override
    {
        setSelectedItem (item->id);
        if (delegate != nullptr)
            delegate->itemSelected (this, item);
    }

    void setSelectedId (int id) override { setSelectedItem (id); }

    void setSelectedItem (int id)
    {
        for (auto* item : items)
        {
            if (dynamic_cast<ListItemWithIcon*> (item) != nullptr)
                item->style.icon = item->id == id ? checkedIcon : uncheckedIcon;
            item->selected = item->id == id;
            item->repaint();
        }
    }

    juce::Image uncheckedIcon;
    juce::Image checkedIcon;
};
