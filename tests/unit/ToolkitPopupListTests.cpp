/*
 * Tests TQPopupView and TQList. Covered here: showing into a host, the host-sized plate that
 * catches presses outside, background fill and frame rendering, grid layout, item click rules, and
 * SettingsList check marks. fillList wires a list to a host the way owners do. ListLog records the
 * list delegate's callbacks as strings, so each test compares the logged lines.
 */
#include "ToolkitTestSupport.h"

#include "toolkit/TQList.h"

using toolkit_test::mouseAt;

using toolkit_test::solidImage;

namespace
{
// Records selections by item id, and closings.
struct ListLog : TQList::Delegate
{
    void itemSelected (TQList*, TQListItem* item) override { lines.push_back ("selected " + std::to_string (item->id)); }
    void listClosed (TQList*) override { lines.push_back ("closed"); }
    std::vector<std::string> lines;
};

// A list set up the way its owners do it.
template <typename ListType = TQList, typename ItemType = TQListItem>
void fillList (ListType& list, juce::Component& host, int itemCount)
{
    list.host = &host;
    list.plate.delegate = &list;
    list.background.delegate = &list;
    list.addAndMakeVisible (list.content);
    for (int i = 0; i < itemCount; ++i)
    {
        auto* item = new ItemType();
        item->text = juce::String (i);
        item->id = i;
        item->delegate = &list;
        list.items.add (item);
    }
    for (auto* item : list.items)
        list.content.addAndMakeVisible (item);
}
} // namespace

TEST (ToolkitPopupView, RealPressOutsideClosesItEvenThroughATransparentPlate)
{
    juce::Component host;
    TQPopupView popup;
    popup.host = &host;
    popup.plate.delegate = &popup;
    popup.background.delegate = &popup;
    popup.plate.colour = juce::Colour (0x00000000);
    popup.setBounds (50, 50, 60, 40);

    toolkit_test::DesktopWindow window (host, 200, 150);

    // Hiding before any show must neither fail nor add anything to the host.
    popup.hide(); // never shown: nothing happens
    EXPECT_EQ (popup.getParentComponent(), nullptr);

    popup.show();
    ASSERT_EQ (popup.getParentComponent(), &host);
    // The plate sits directly below the popup in the host's child order and covers the whole host.
    EXPECT_EQ (host.getIndexOfChildComponent (&popup.plate) + 1, host.getIndexOfChildComponent (&popup));
    EXPECT_EQ (popup.plate.getBounds(), host.getLocalBounds());

    window.click (60, 60); // inside
    EXPECT_EQ (popup.getParentComponent(), &host);

    // (190, 10) is outside the popup's 50..110 by 50..90 but on the transparent plate, which still
    // takes the press and closes both.
    window.click (190, 10); // outside, on the plate
    EXPECT_EQ (popup.getParentComponent(), nullptr);
    EXPECT_EQ (popup.plate.getParentComponent(), nullptr);
}

TEST (ToolkitPopupView, WithoutPlateAPressOutsideReachesTheHostsControls)
{
    juce::Component host;
    TQButton hostButton;
    host.addAndMakeVisible (hostButton);
    hostButton.setBounds (150, 0, 50, 50);
    int clicks = 0;
    hostButton.onClick = [&] (juce::Component*) { ++clicks; };

    TQPopupView popup;
    popup.host = &host;
    // Without a plate nothing covers the host, so the press reaches hostButton at 150..200 and the
    // popup stays open.
    popup.usePlate = false;
    popup.setBounds (10, 10, 40, 40);

    toolkit_test::DesktopWindow window (host, 200, 150);
    popup.show();
    EXPECT_EQ (popup.plate.getParentComponent(), nullptr);
    window.click (170, 20);
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (popup.getParentComponent(), &host);
}

// The editor grows from 204 to 335 pixels when a state load opens its details section,
// possibly while a pop-up is open: the plate must keep covering everything below it.
TEST (ToolkitPopupView, PlateFollowsTheHostWhileShownAndStopsAfterHide)
{
    juce::Component host;
    TQButton lowerButton;
    host.addAndMakeVisible (lowerButton);
    lowerButton.setBounds (0, 220, 200, 80);
    int clicks = 0;
    lowerButton.onClick = [&] (juce::Component*) { ++clicks; };

    TQPopupView popup;
    popup.host = &host;
    popup.plate.delegate = &popup;
    popup.setBounds (10, 10, 40, 40);

    toolkit_test::DesktopWindow window (host, 200, 150);
    popup.show();
    // The host grows after show, and the plate must resize with it.
    host.setSize (200, 300);
    EXPECT_EQ (popup.plate.getBounds(), host.getLocalBounds());

    // (100, 260) is over lowerButton at y 220..300, yet the plate takes the press.
    window.click (100, 260); // where the grown window shows the lower control
    EXPECT_EQ (clicks, 0) << "the click belongs to the plate";
    EXPECT_EQ (popup.getParentComponent(), nullptr);

    // Hidden, it no longer follows; shown again, it covers the host as it is then.
    host.setSize (200, 120);
    EXPECT_EQ (popup.plate.getBounds(), juce::Rectangle<int> (0, 0, 200, 300));
    popup.show();
    EXPECT_EQ (popup.plate.getBounds(), host.getLocalBounds());
    window.click (100, 110);
    EXPECT_EQ (popup.getParentComponent(), nullptr);
}

TEST (ToolkitPopupView, ShowingAgainKeepsTheStackingOrder)
{
    juce::Component host, other;
    host.setSize (100, 100);
    TQPopupView popup;
    popup.host = &host;
    popup.setBounds (0, 0, 10, 10);
    popup.show();
    host.addAndMakeVisible (other);
    popup.show();
    // The second show leaves the popup at index 1, below the later child, instead of moving it to
    // the front.
    EXPECT_EQ (host.getIndexOfChildComponent (&popup), 1);
    EXPECT_EQ (host.getIndexOfChildComponent (&other), 2);
}

TEST (ToolkitPopupView, WithoutHostShowAndLayoutDoNothing)
{
    TQList list;
    list.items.add (new TQListItem());
    list.columns = 0;
    list.setBounds (0, 0, 50, 50);
    list.show();
    EXPECT_EQ (list.getParentComponent(), nullptr);
    // With no host, show adds nothing and the background is never rendered, even with zero
    // columns.
    EXPECT_FALSE (list.background.hasRendered());
}

TEST (ToolkitPopupView, PanelIsFilledOrFramedOverTheBackgroundColour)
{
    juce::Component host;
    host.setSize (100, 100);
    TQPopupView popup;
    popup.host = &host;
    popup.background.delegate = &popup;
    popup.background.colour = juce::Colours::white;
    popup.fillColour = juce::Colour (0x80000000);
    popup.frameSize = 4.0f;
    popup.frameTopLeft = solidImage (3, 3, juce::Colours::red);
    popup.frameLeft = solidImage (2, 7, juce::Colours::green);
    popup.frameTop = solidImage (5, 2, juce::Colours::blue); // other pieces missing
    popup.setBounds (0, 0, 20, 20);

    struct Case
    {
        bool useFrame;
        int x, y; // in the double-size image
        juce::Colour expected;
    };
    // Half-black over white gives a mid grey, expected wherever neither a frame piece nor the
    // missing corner decides the pixel.
    const auto grey = juce::Colours::white.overlaidWith (juce::Colour (0x80000000));
    // The background image is twice the popup's 20 px, so (2, 2) is logical (1, 1). Red, green and
    // blue come from the top-left, left and top pieces; (38, 38) is where the missing bottom-right
    // piece leaves the white background.
    const Case cases[] = {
        { false, 2, 2, grey },
        { false, 20, 20, grey },
        { true, 2, 2, juce::Colours::red },
        { true, 2, 20, juce::Colours::green },
        { true, 20, 2, juce::Colours::blue },
        { true, 38, 38, juce::Colours::white }, // missing bottom-right piece
        { true, 20, 20, grey },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.useFrame << " " << c.x << "," << c.y);
        popup.useFrame = c.useFrame;
        popup.show();
        const auto pixel = popup.background.getImageToPaint().getPixelAt (c.x, c.y);
        // A tolerance of 2 per channel allows for rounding in the blend.
        EXPECT_NEAR (pixel.getRed(), c.expected.getRed(), 2);
        EXPECT_NEAR (pixel.getGreen(), c.expected.getGreen(), 2);
        EXPECT_NEAR (pixel.getBlue(), c.expected.getBlue(), 2);
    }
}

TEST (ToolkitList, GridLayoutStacksRowsAndSizesScrolledContent)
{
    struct Case
    {
        const char* name;
        int columns, itemCount;
        float columnGap, rowGap, frame;
        bool scrolling;
        std::vector<juce::Rectangle<int>> expected;
        int contentHeight;
    };
    // The 26.5 item height appears as 26 and rows stack without drift: 0, 26, 52. With two columns
    // and a gap of 10, each column is (100 - 10) / 2 = 45 and the second starts at 55; a row gap
    // of 4 puts row two at 30. Scrolling leaves 10 of the 100 px for the bar, and content is two
    // rows, 52 px, high.
    const Case cases[] = {
        { "one column", 1, 3, 0, 0, 0, false, { { 0, 0, 100, 26 }, { 0, 26, 100, 26 }, { 0, 52, 100, 26 } }, 80 },
        { "two columns with gaps", 2, 3, 10, 4, 5, false, { { 0, 0, 45, 26 }, { 55, 0, 45, 26 }, { 0, 30, 45, 26 } }, 80 },
        { "scrolling keeps room for the bar", 2, 3, 0, 0, 0, true, { { 0, 0, 45, 26 }, { 45, 0, 45, 26 }, { 0, 26, 45, 26 } }, 52 },
        { "no columns is one column", 0, 2, 0, 0, 0, false, { { 0, 0, 100, 26 }, { 0, 26, 100, 26 } }, 80 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component host;
        host.setSize (300, 300);
        TQList list;
        fillList (list, host, c.itemCount);
        list.columns = c.columns;
        list.itemHeight = 26.5f;
        list.columnGap = c.columnGap;
        list.rowGap = c.rowGap;
        list.frameSize = c.frame;
        list.scrolling = c.scrolling;
        // The frame is added on both sides so the inner area stays 100 by 80.
        list.setBounds (0, 0, 100 + 2 * (int) c.frame, 80 + 2 * (int) c.frame);

        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ (list.items[(int) i]->getBounds(), c.expected[i]) << "item " << i;
        EXPECT_EQ (list.content.getHeight(), c.contentHeight);
        if (c.scrolling)
        {
            EXPECT_EQ (list.scrollView.getViewedComponent(), &list.content);
        }
        else
        {
            EXPECT_EQ (list.content.getPosition(), juce::Point<int> ((int) c.frame, (int) c.frame));
        }
    }
}

TEST (ToolkitList, EveryRowHoldsExactlyTheColumnCountWhateverTheWidth)
{
    // Widths whose share per column is not exact in float: a row summed item by item falls
    // a hair short of the width, and the next item must still start a new row.
    struct Case
    {
        int width, columns;
        float columnGap;
    };
    const Case cases[] = { { 25, 6, 0 }, { 22, 7, 0 }, { 28, 10, 0 }, { 80, 3, 0 }, { 157, 7, 1.5f }, { 100, 2, 10 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " wide, " << c.columns << " columns, gap " << c.columnGap);
        juce::Component host;
        host.setSize (300, 300);
        TQList list;
        fillList (list, host, 2 * c.columns + 1);
        list.columns = c.columns;
        list.columnGap = c.columnGap;
        list.setBounds (0, 0, c.width, 100);

        for (int i = 0; i < list.items.size(); ++i)
        {
            SCOPED_TRACE (i);
            // Rows are expected 20 px apart, and row index is item index divided by the column
            // count, so a float shortfall must not push an item into the previous row.
            EXPECT_EQ (list.items[i]->getY(), (i / c.columns) * 20);
            if (i % c.columns == 0)
            {
                EXPECT_EQ (list.items[i]->getX(), 0);
            }
            EXPECT_LE (list.items[i]->getRight(), c.width);
        }
    }
}

TEST (ToolkitList, ItemReportsAClickOnlyForAStillUnselectedItemReleasedInside)
{
    struct Case
    {
        const char* name;
        bool selected;
        float releaseX;
        int scrolledBy;
        bool click;
    };
    // Item 1 is 50 px wide, so a release at x 50 is already outside. Moving the content 1 px down
    // between press and release still counts as a click; moving it 2 px up does not.
    const Case cases[] = {
        { "plain click", false, 10, 0, true },
        { "released outside", false, 60, 0, false },
        { "released on the right edge", false, 50, 0, false },
        { "already selected", true, 10, 0, false },
        { "scrolled one pixel", false, 10, 1, true },
        { "scrolled two pixels", false, 10, -2, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component host;
        host.setSize (100, 100);
        TQList list;
        ListLog log;
        list.delegate = &log;
        fillList (list, host, 2);
        list.setBounds (0, 0, 50, 40);
        list.setSelectedId (c.selected ? 1 : -1);

        auto& item = *list.items[1];
        item.mouseDown (mouseAt (item, 10, 5));
        EXPECT_TRUE (item.pressed);
        list.content.setTopLeftPosition (0, c.scrolledBy);
        item.mouseUp (mouseAt (item, c.releaseX, 5));
        EXPECT_FALSE (item.pressed);

        EXPECT_EQ (log.lines, (c.click ? std::vector<std::string> { "selected 1" } : std::vector<std::string> {}));
        // A click selects only item 1, never item 0.
        EXPECT_EQ (item.selected, c.click || c.selected);
        EXPECT_FALSE (list.items[0]->selected);
    }
}

TEST (ToolkitList, DisabledAncestorStopsItemsAndDimsTheirText)
{
    juce::Component host;
    host.setSize (100, 100);
    TQList list;
    ListLog log;
    list.delegate = &log;
    fillList (list, host, 1);
    list.setBounds (0, 0, 60, 20);
    list.show();
    auto& item = *list.items[0];
    item.text = "MMMMMMMM";
    item.style.text.textColour = juce::Colours::white;

    const auto maxAlpha = [&]
    {
        juce::Image image (juce::Image::ARGB, item.getWidth(), item.getHeight(), true);
        juce::Graphics g (image);
        item.paint (g);
        int best = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                best = std::max (best, (int) image.getPixelAt (x, y).getAlpha());
        return best;
    };
    EXPECT_EQ (maxAlpha(), 0xff);

    host.setEnabled (false);
    // With an ancestor disabled, text that was fully opaque is drawn at alpha 0x66, and presses
    // neither mark the item pressed nor report anything.
    EXPECT_EQ (maxAlpha(), 0x66);
    item.mouseDown (mouseAt (item, 5, 5));
    EXPECT_FALSE (item.pressed);
    item.mouseUp (mouseAt (item, 5, 5));
    EXPECT_TRUE (log.lines.empty());
}

TEST (ToolkitList, ButtonOpensListAndHideAlwaysTellsTheDelegate)
{
    juce::Component host;
    host.setSize (200, 200);
    TQList list;
    ListLog log;
    list.delegate = &log;
    fillList (list, host, 3);
    list.setBounds (10, 10, 80, 60);

    // hide reports closed even for a list that was never shown.
    list.hide(); // never shown, still reported
    EXPECT_EQ (log.lines, std::vector<std::string> { "closed" });

    TQButton opener;
    opener.setSize (16, 16);
    // A button whose delegate is the list opens it on a full click.
    opener.delegate = &list;
    opener.mouseDown (mouseAt (opener, 8, 8));
    opener.mouseUp (mouseAt (opener, 8, 8));
    EXPECT_EQ (list.getParentComponent(), &host);

    // A plate click closes the list and reports it again.
    list.plateClicked (&list.plate);
    EXPECT_EQ (list.getParentComponent(), nullptr);
    EXPECT_EQ (log.lines.back(), "closed");
}

TEST (ToolkitList, SettingsListMovesTheCheckMarkToTheChosenItem)
{
    juce::Component host;
    host.setSize (200, 200);
    SettingsList list;
    ListLog log;
    list.delegate = &log;
    fillList<SettingsList, ListItemWithIcon> (list, host, 3);
    // A plain TQListItem with id 7 gets no icon from the check-mark handling.
    list.items.add (new TQListItem()); // a plain item never gets a check box
    list.items.getLast()->id = 7;
    list.checkedIcon = solidImage (10, 10, juce::Colours::green);
    list.uncheckedIcon = solidImage (10, 10, juce::Colours::grey);

    list.setSelectedId (1);
    EXPECT_TRUE (list.items[1]->selected);
    EXPECT_TRUE (list.items[1]->style.icon == list.checkedIcon);
    EXPECT_TRUE (list.items[0]->style.icon == list.uncheckedIcon);
    EXPECT_EQ (list.items[3]->getIcon(), nullptr);

    list.itemClicked (list.items[2]);
    EXPECT_EQ (log.lines, std::vector<std::string> { "selected 2" });
    EXPECT_TRUE (list.items[2]->style.icon == list.checkedIcon);
    EXPECT_TRUE (list.items[1]->style.icon == list.uncheckedIcon);

    // An id that matches no item deselects every item and leaves each one unchecked.
    list.setSelectedItem (42);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE (list.items[i]->selected);
        EXPECT_TRUE (list.items[i]->style.icon == list.uncheckedIcon);
    }
}
