/*
 * Shows a column of named rows, turning a click into a selection and reporting it, with the list's
 * id, to one outside delegate. Each Item is created and deleted by the list and reports through
 * PMListItemDelegate to the list itself. The list then selects the clicked row and passes the
 * click on. A row's delete button reports to its row, which sends its index up the same way. Rows
 * get their bounds only in layOutItems, which resized runs, so rows added later stay unplaced
 * until the next layout.
 */
#pragma once

#include "presets/PMFonts.h"
#include "presets/PMSimpleButton.h"

// What a list row reports to its list.
class PMListItemDelegate
{
public:
    virtual ~PMListItemDelegate() = default;
    virtual void itemClicked (int index) = 0;
    virtual void itemButtonClicked (int index) = 0;
};

// A column of 24-pixel rows, each with a name and, for presets that may be deleted,
// a delete button. The list owns its rows.
class PMList : public juce::Component, public PMListItemDelegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void itemClicked (int listId, int index) = 0;
        virtual void itemButtonClicked (int listId, int index) = 0;
    };

    class Item : public juce::Component, public PMSimpleButton::Delegate
    {
    public:
        void mouseDown (const juce::MouseEvent&) override
        {
            // The list's own y is kept so that mouseUp can tell whether the press scrolled the
            // list.
            pressPosition = listPosition();
            pressed = true;
            repaint();
        }

        void mouseUp (const juce::MouseEvent& e) override
        {
            if (! pressed)
                return;

            pressed = false;

            // A press that scrolled the list (a trackpad drag) is no click.
            const bool inside = e.x >= 0 && e.x < getWidth() && e.y >= 0 && e.y < getHeight();
            // Only an unselected row is clicked, with the release inside it and the list moved by
            // at most 1 px: a press with the list at y -120 and a release at -121 counts, a
            // release at -130 does not.
            if (inside && ! selected && std::abs (listPosition() - pressPosition) <= 1 && delegate != nullptr)
                delegate->itemClicked (index);

            repaint();
        }

        void paint (juce::Graphics& g) override
        {
            if (selected)
                g.fillAll (juce::Colour (0xff555555));

            g.setColour (juce::Colour (dimmed ? 0x70ffffff : 0xffffffff));
            g.setFont (font);
            // The 20 px delete button's column is kept clear of the name: a 200 px row with a
            // button leaves 175 px of text starting at x 5.
            const auto textWidth = getWidth() - 5 - (hasDeleteButton ? deleteButton.getWidth() : 0);
            g.drawText (name, juce::Rectangle<int> (5, 0, textWidth, getHeight()), juce::Justification::centredLeft, true);
        }

        void resized() override
        {
            if (hasDeleteButton)
                deleteButton.setBounds (getWidth() - 20, 0, 20, getHeight());
        }

        void buttonClicked (PMSimpleButton*) override
        {
            if (delegate != nullptr)
                delegate->itemButtonClicked (index);
        }

        void setSelected (bool shouldBeSelected)
        {
            // Repaints only when the selection really changes, since itemClicked calls this on
            // every row.
            if (selected == shouldBeSelected)
                return;
            selected = shouldBeSelected;
            repaint();
        }

        juce::Font font;
        // The list's y at the last press; compared on release.
        int pressPosition = 0;
        bool pressed = false;
        PMListItemDelegate* delegate = nullptr;
        PMSimpleButton deleteButton;
        juce::String name;
        int index = 0;
        bool hasDeleteButton = false;
        bool selected = false;
        bool dimmed = false;

    private:
        int listPosition() const
        {
            // The list's y within its parent, which changes as a viewport scrolls it; 0 with no
            // parent.
            auto* list = getParentComponent();
            return list != nullptr ? list->getY() : 0;
        }
    };

    PMList (Delegate* listDelegate, int id) : listId (id), delegate (listDelegate)
    {
        font = fonts->overpassSemiBold (14.0f);
    }

    ~PMList() override { clearItems(); }

    void addItem (const juce::String& name, int index, bool hasDeleteButton, bool selected)
    {
        // From the first row on, the list's font is 13 px, and the [EMPTY] text uses it too;
        // before that it is 14 px.
        font = font.withHeight (13.0f);

        auto* item = new Item();
        item->font = font;
        item->name = name;
        item->index = index;
        item->hasDeleteButton = hasDeleteButton;
        item->selected = selected;
        item->delegate = this;

        if (hasDeleteButton)
        {
            const auto normal = loadCompiledImage (BinaryData::pm_icon_trash_normal_png, BinaryData::pm_icon_trash_normal_pngSize);
            const auto pressedFace = loadCompiledImage (BinaryData::pm_icon_trash_pressed_png, BinaryData::pm_icon_trash_pressed_pngSize);
            // The normal face serves for both the first and the third state; the icon is drawn 18
            // by 18.
            item->deleteButton.setFaces (normal, pressedFace, normal, 18.0f, 18.0f);
            item->deleteButton.delegate = item;
            item->addAndMakeVisible (item->deleteButton);
        }

        addAndMakeVisible (item);
        items.add (item);
    }

    // Removes and deletes every row.
    void clearItems()
    {
        for (auto* item : items)
        {
            // Each row is taken off the list before it is deleted, so the list keeps no child
            // pointer to freed memory.
            removeChildComponent (item);
            delete item;
        }
        items.clear();
    }

    void paint (juce::Graphics& g) override
    {
        // Only an empty list paints anything of its own.
        if (! items.isEmpty())
            return;

        g.setColour (juce::Colour (0xff202020));
        g.setFont (font);
        g.drawText ("[EMPTY]", getLocalBounds(), juce::Justification::centred, true);
    }

    void resized() override
    {
        layOutItems();
        repaint();
    }

    void layOutItems()
    {
        for (int i = 0; i < items.size(); ++i)
            items.getUnchecked (i)->setBounds (0, i * rowHeight, getWidth(), rowHeight);
    }

    void itemClicked (int index) override
    {
        for (auto* item : items)
            item->setSelected (item->index == index);

        if (delegate != nullptr)
            delegate->itemClicked (listId, index);
    }

    void itemButtonClicked (int index) override
    {
        if (delegate != nullptr)
            delegate->itemButtonClicked (listId, index);
    }

    static constexpr int rowHeight = 24;

    juce::SharedResourcePointer<PMFonts> fonts;
    juce::Font font;
    int listId = 0;
    Delegate* delegate = nullptr;
    juce::Array<Item*> items;
};
