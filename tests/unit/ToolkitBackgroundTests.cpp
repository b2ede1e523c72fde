/*
 * Checks how TQBackground turns a component tree into one cached image at twice the logical size,
 * and how TQDynamicImage edits raw pixels. Rendering walks the owner's children and calls each
 * visible TQBackgroundElement's drawing hook with doubled absolute coordinates, with an optional
 * delegate drawing the base first; painting then only copies the cached image back at half size.
 * The tests log what the walk reaches, sample pixels of getImageToPaint, count delegate calls
 * across resizes and paints, and trace text-box placement and pixel fading by hand.
 */
#include "ToolkitTestSupport.h"

#include "toolkit/TQBackground.h"

using toolkit_test::solidImage;

namespace
{
// An element that notes when the walk reaches it.
struct LoggingElement : juce::Component, TQBackgroundElement
{
    // Holds the log by reference, so the vector must outlive every element made from it.
    LoggingElement (std::vector<juce::String>& logToUse, juce::String nameToUse) : log (logToUse), name (std::move (nameToUse)) {}

    void drawCustomIntoBackground (juce::Graphics&, juce::Rectangle<float> area, juce::Point<float> origin) override
    {
        // Origin and area are truncated to whole pixels, so the expected strings compare exact
        // doubled integers such as "group 20,10 60x40".
        log.push_back (name + " " + juce::String ((int) origin.x) + "," + juce::String ((int) origin.y) + " "
                       + juce::String ((int) area.getWidth()) + "x" + juce::String ((int) area.getHeight()));
    }

    std::vector<juce::String>& log;
    juce::String name;
};

// Being both an element and a layer, it is drawn itself, but the walk does not go into its
// children, which is why layerChild never logs.
struct LoggingLayer : LoggingElement, TQBackgroundLayer
{
    using LoggingElement::LoggingElement;
};

struct CountingDelegate : TQBackground::Delegate
{
    void drawBackground (juce::Graphics& g, float w, float h) override
    {
        // Counts each render; paints that only copy the cached image must leave this count
        // unchanged.
        ++renders;
        // A logical 1-pixel frame; under the render's scale of 2 it is 2 pixels wide.
        g.setColour (juce::Colours::blue);
        g.drawRect (juce::Rectangle<float> (0, 0, w, h), 1.0f);
    }
    int renders = 0;
};

// Owns a background the way the editor's content does: render on resize, draw on paint.
struct OwnerComponent : juce::Component
{
    // Rendering only from resized rebuilds the cached image once per size change, and every paint
    // reuses it.
    void resized() override { background.render (*this, (float) getWidth(), (float) getHeight()); }
    void paint (juce::Graphics& g) override { background.drawInto (g, (float) getWidth(), (float) getHeight()); }
    TQBackground background;
};

juce::Colour pixelAt (TQBackground& background, int x, int y)
{
    return background.getImageToPaint().getPixelAt (x, y);
}
} // namespace

TEST (ToolkitBackground, WalkPaintsVisibleElementsParentFirstAndStopsAtHiddenAndLayers)
{
    std::vector<juce::String> log;
    juce::Component owner;
    owner.setSize (100, 80);

    LoggingElement group (log, "group"), groupChild (log, "groupChild");
    juce::Component hiddenBox;
    LoggingElement hiddenChild (log, "hiddenChild");
    LoggingLayer layer (log, "layer");
    LoggingElement layerChild (log, "layerChild");
    // Added below with addChildComponent and never made visible, so the walk skips it.
    LoggingElement hiddenElement (log, "hiddenElement");

    owner.addAndMakeVisible (group);
    group.setBounds (10, 5, 30, 20);
    group.addAndMakeVisible (groupChild);
    groupChild.setBounds (3, 4, 5, 6);

    // A hidden parent: its visible child is skipped as well, because the walk stops at a hidden
    // component.
    owner.addChildComponent (hiddenBox);
    hiddenBox.setBounds (0, 0, 50, 50);
    hiddenBox.addAndMakeVisible (hiddenChild);

    owner.addAndMakeVisible (layer);
    layer.setBounds (60, 0, 20, 20);
    layer.addAndMakeVisible (layerChild);

    owner.addChildComponent (hiddenElement);

    TQBackground background;
    background.render (owner, 100.0f, 80.0f);

    // Origins are absolute and doubled; areas are the widgets' own sizes doubled.
    const std::vector<juce::String> expected { "group 20,10 60x40", "groupChild 26,18 10x12", "layer 120,0 40x40" };
    EXPECT_EQ (log, expected);
}

TEST (ToolkitBackground, ElementImageIsCentredOnItsDoubleSizeBoxAndLabelDrawnBelow)
{
    juce::Component owner;
    owner.setSize (40, 40);

    struct Element : juce::Component, TQBackgroundElement {} element;
    owner.addAndMakeVisible (element);
    element.setBounds (5, 5, 10, 10);

    TQElementStyle style;
    style.textColour = juce::Colours::black;
    style.font = juce::Font (18.0f);
    element.setElementContent (solidImage (4, 4, juce::Colours::red), "Ratio", style);
    element.imageOffset = { 2.0f, 0.0f };

    TQBackground background;
    background.colour = juce::Colours::white;
    background.render (owner, 40.0f, 40.0f);

    // Box (10, 10, 20, 20): the 4-pixel image sits at 18..22, shifted right by 2.
    EXPECT_EQ (pixelAt (background, 21, 19), juce::Colours::red);
    EXPECT_EQ (pixelAt (background, 23, 21), juce::Colours::red);
    // Column 19 lies left of the shifted span 20..24, so it shows the white base colour.
    EXPECT_EQ (pixelAt (background, 19, 19), juce::Colours::white);

    // The label box starts at the bottom of the element's box (y = 30).
    const auto label = element.getTextBounds ({ 10, 10, 20, 20 }, { 10, 10 });
    EXPECT_FLOAT_EQ (label.getY(), 30.0f);
    bool anyDark = false;
    // Only looks for some dark text pixel below the box, not for exact glyphs, so font rendering
    // details do not affect the result.
    for (int y = 30; y < 53; ++y)
        for (int x = 0; x < 80; ++x)
            anyDark = anyDark || pixelAt (background, x, y).getBrightness() < 0.5f;
    EXPECT_TRUE (anyDark) << "the label is not drawn";
}

TEST (ToolkitBackground, TextBoxFollowsTextPositionAndOffset)
{
    struct Element : TQBackgroundElement {} element;
    element.elementText = "Attack";
    element.elementStyle.fontHeight = 20.0f; // box height 25
    element.elementStyle.textOffset = { 1.0f, 2.0f };
    const auto w = element.elementStyle.font.getStringWidthFloat ("Attack");
    const juce::Rectangle<float> area (0, 0, 100, 50);
    const juce::Point<float> origin (200, 300);

    struct Case
    {
        int textPosition;
        float x, y;
        int justification;
    };
    // Each row is the top-left before the (1, 2) offset, for area (0, 0, 100, 50) at origin (200,
    // 300). Position 1 puts x at 200 + 100 = 300 and centres y at 300 + (50 - 25) / 2 = 312.5.
    // Position 3 ends the text at the left edge, x = 200 - w. Positions 9 and -1 place the box at
    // (0, 0) plus the offset.
    const Case cases[] = {
        { 0, 200 + (100 - w) / 2, 300 - 25, 0x14 },
        { 1, 300, 300 + 12.5f, 0x21 },
        { 2, 200 + (100 - w) / 2, 350, 0x0c },
        { 3, 200 - w, 300 + 12.5f, 0x22 },
        { 5, 300 - w, 275, 0x12 },
        { 7, 300 - w, 350, 0x0a },
        { 8, 200 + (100 - w) / 2, 300 + 12.5f, 0x24 },
        { 9, 0, 0, 0x24 },
        { -1, 0, 0, 0x24 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.textPosition);
        element.elementStyle.textPosition = c.textPosition;
        const auto box = element.getTextBounds (area, origin);
        EXPECT_FLOAT_EQ (box.getX(), c.x + 1.0f);
        EXPECT_FLOAT_EQ (box.getY(), c.y + 2.0f);
        EXPECT_FLOAT_EQ (box.getWidth(), w);
        EXPECT_FLOAT_EQ (box.getHeight(), 25.0f);
        // These are juce::Justification bits: 0x14 is bottom and horizontally centred for text
        // above, 0x0c is top and centred for text below, 0x21 and 0x22 are vertically centred with
        // left or right, and 0x24 is fully centred, which is also used for out-of-range positions.
        EXPECT_EQ (TQBackgroundElement::textJustification (c.textPosition).getFlags(), c.justification);
    }

    element.elementText.clear();
    // With no text there is nothing to place, so the box is empty whatever the position.
    EXPECT_TRUE (element.getTextBounds (area, origin) == juce::Rectangle<float>());
}

TEST (ToolkitBackground, RendersOncePerResizeNotPerPaint)
{
    OwnerComponent owner;
    CountingDelegate delegate;
    owner.background.delegate = &delegate;
    owner.background.colour = juce::Colour (0xfff6f6f4);

    // The first size change calls resized, which renders once at scale 2 and gives a 120 by 60
    // image.
    owner.setSize (60, 30);
    EXPECT_EQ (delegate.renders, 1);
    ASSERT_NE (owner.background.getDynamicImage(), nullptr);
    EXPECT_EQ (owner.background.getImageToPaint().getWidth(), 120);
    EXPECT_EQ (owner.background.getImageToPaint().getHeight(), 60);

    // Three paints through snapshots must all reuse the cached image.
    for (int i = 0; i < 3; ++i)
    {
        const auto snapshot = owner.createComponentSnapshot (owner.getLocalBounds());
        // Painted at half size: the logical frame is one pixel, the fill inside it.
        EXPECT_EQ (snapshot.getPixelAt (0, 10), juce::Colours::blue);
        EXPECT_EQ (snapshot.getPixelAt (30, 15), juce::Colour (0xfff6f6f4));
    }
    EXPECT_EQ (delegate.renders, 1);

    owner.setSize (60, 30); // same size: no resize, no render
    owner.setSize (80, 30);
    EXPECT_EQ (delegate.renders, 2);
    EXPECT_EQ (owner.background.getImageToPaint().getWidth(), 160);
}

TEST (ToolkitBackground, OwnerSmallerThanHalfAPixelKeepsItsLastImage)
{
    OwnerComponent owner;
    // A width under half a pixel renders nothing, so no image exists yet.
    owner.background.render (owner, 0.4f, 10.0f);
    EXPECT_FALSE (owner.background.hasRendered());
    EXPECT_FALSE (owner.background.getImageToPaint().isValid());

    owner.background.render (owner, 10.0f, 10.0f);
    // A zero height is skipped the same way, and the earlier 10 by 10 render, 20 pixels wide,
    // stays in place.
    owner.background.render (owner, 10.0f, 0.0f);
    EXPECT_EQ (owner.background.getImageToPaint().getWidth(), 20);
}

TEST (ToolkitBackground, DynamicImagePixelsClampFadeAndPremultiply)
{
    TQDynamicImage canvas (4, 3);
    EXPECT_EQ (canvas.getPixel (3, 2), 0u);

    canvas.setColour (0x80ff4000);
    EXPECT_EQ (canvas.getColour(), 0x80ff4000u);
    // Each colour channel is scaled by alpha 0x80 / 0xff, so 0xff becomes 0x80 and 0x40 becomes
    // 0x20, while alpha stays 0x80.
    EXPECT_EQ (canvas.getPremultipliedColour(), 0x80802000u);

    canvas.plot (10, 10); // past both far edges: the last pixel
    EXPECT_EQ (canvas.getPixel (3, 2), 0x80802000u);
    // Row 7 is past the last row, 2, so the write lands on row 2, which is where the next check
    // reads it.
    canvas.setPixel (1, 7, 0xff102030);
    EXPECT_EQ (canvas.getPixel (1, 2), 0xff102030u);

    // Subtracts 0x40 from alpha and 0x18 from each colour channel, stopping at zero. 0x80802000
    // becomes 0x40680800 with blue left at 0, and 0xff102030 becomes 0xbf000818 with red clamped
    // from 0x10.
    canvas.fade (0x40, 0x18);
    EXPECT_EQ (canvas.getPixel (3, 2), 0x40680800u);
    EXPECT_EQ (canvas.getPixel (1, 2), 0xbf000818u);

    canvas.clear();
    EXPECT_EQ (canvas.getPixel (1, 2), 0u);
}
