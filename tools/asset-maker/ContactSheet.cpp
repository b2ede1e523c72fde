/*
 * Builds review images from artwork that has already been rendered: a mock of the window and of
 * the open preset browser, pieced together from named images, and grids showing every image with
 * its name and pixel size. Images are looked up by name through find, which yields an invalid
 * image when a name is absent. Every helper either checks isValid or draws through Graphics calls
 * that are handed the image, so a missing entry shows as a gap rather than stopping the run. The
 * mock functions work in logical units, and their callers add a scale of 2 so that half-size image
 * draws land on native pixels. makeContactSheet first calls sheetOfImages with a null Graphics to
 * measure the grid heights, sizes the sheet from those heights, and then paints everything.
 */
#include "tools/asset-maker/ContactSheet.h"

#include <cmath>

namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Image;
using juce::Rectangle;

// Linear search by exact name; the first match wins if a name repeats. When nothing matches it
// returns a function-local static default Image, which is invalid, and the reference outlives the
// call. A returned reference into images stays usable only while that vector is left unchanged.
const Image& find (const NamedImages& images, const std::string& name)
{
    static const Image none;
    for (const auto& [entryName, image] : images)
        if (entryName == name)
            return image;
    return none;
}

// Draws artwork at half its pixel size with its top-left corner at (x, y), as the editor does.
void half (Graphics& g, const Image& image, float x, float y)
{
    // The scale is applied before the translation, so (x, y) is the top-left corner in logical
    // units. For example, a 100x40 pixel image drawn at (9, 16) covers 50x20 units.
    if (image.isValid())
        g.drawImageTransformed (image, juce::AffineTransform::scale (0.5f).translated (x, y));
}

// A quarter of the pixel size is half of the drawn size, so subtracting it centres the image. For
// example, a 176-pixel-wide image in a box centred at x 456 is drawn from x 412, and offset then
// shifts it.
void halfCentred (Graphics& g, const Image& image, Rectangle<float> box, juce::Point<float> offset = {})
{
    if (image.isValid())
        half (g, image, box.getCentreX() - (float) image.getWidth() * 0.25f + offset.x,
              box.getCentreY() - (float) image.getHeight() * 0.25f + offset.y);
}

// The knob's moving parts; its scale lies in the background, under every control.
void knob (Graphics& g, const NamedImages& images, Rectangle<float> box, const char* cap, float value, float thickness)
{
    // The angle maps value 0..1 onto -0.75pi..+0.75pi, a 270-degree range. Value 0.5 gives 0, and
    // 0.62 gives 0.09pi.
    const auto sweep = 0.75f * juce::MathConstants<float>::pi;
    const auto angle = (2.0f * value - 1.0f) * sweep;

    // The cap's width is used for both axes of the pivot and of the centring, so the cap is
    // treated as square.
    const auto& capImage = find (images, cap);
    if (capImage.isValid())
    {
        const auto w = (float) capImage.getWidth();
        // The cap is rotated about its own centre in pixels, then halved, then moved so that its
        // centre lands on the box centre.
        g.drawImageTransformed (capImage, juce::AffineTransform::rotation (angle, w * 0.5f, w * 0.5f)
                                              .scaled (0.5f)
                                              .translated (box.getCentreX() - w * 0.25f, box.getCentreY() - w * 0.25f));
    }

    // The radius is reduced by half the stroke so the stroke's outer edge stays inside the box.
    // The arc runs from -sweep (value 0) to the current angle, so a value of 0 gives an empty arc.
    juce::Path arc;
    arc.addCentredArc (box.getCentreX(), box.getCentreY(), (box.getWidth() - thickness) * 0.5f,
                       (box.getHeight() - thickness) * 0.5f, 0.0f, -sweep, angle, true);
    g.setColour (Colour (0xffcb3b35));
    // Butt caps make the stroke end exactly at the arc's angles.
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// Flips horizontally: the scale of -1 sends pixels to negative x, and translating by the width
// brings them back into 0..width. The target is cleared ARGB, so transparency is kept.
Image mirrored (const Image& image)
{
    Image flipped (Image::ARGB, image.getWidth(), image.getHeight(), true);
    Graphics g (flipped);
    g.drawImageTransformed (image, juce::AffineTransform::scale (-1.0f, 1.0f).translated ((float) image.getWidth(), 0.0f));
    return flipped;
}

// The frequency-span slider's drawing, reduced to what shows the artwork.
void spanSlider (Graphics& g, const Image& thumb, const Image& label, bool onTop, float low, float high)
{
    // The slider's geometry in logical units. s is the thumb's drawn size (half its pixel width),
    // and L is the travel, so a thumb at 1.0 ends at W. For example, a 48-pixel thumb gives s 24
    // and L 368, and low 0.55 puts the left thumb at x 202.4.
    const float W = 392.0f, H = 135.0f, top = 200.0f;
    const auto s = (float) thumb.getWidth() * 0.5f;
    const auto L = W - s;
    // The line colour is sampled from the thumb pixel just up and to the left of its centre. An
    // invalid thumb gives a default Colour.
    const auto line = thumb.isValid() ? thumb.getPixelAt (thumb.getWidth() / 2 - 2, thumb.getHeight() / 2 - 2) : Colour();

    // Saving and restoring state keeps the translation and colours from leaking into the next
    // slider.
    g.saveState();
    g.addTransform (juce::AffineTransform::translation (0.0f, top));
    g.setColour (line.withAlpha ((juce::uint8) 0x1a));
    // A faint band fills the span between the two thumb centres, horizontally and vertically.
    g.fillRect (Rectangle<float> (s / 2 + L * low, s / 2, L * high - L * low, H - s));
    g.setColour (line);

    // onTop puts both thumbs in the top row; otherwise they sit at the bottom, H - s.
    const auto yH = onTop ? 0.0f : H - s;
    g.drawImage (thumb, Rectangle<float> (L * low, yH, s, s));
    // The thumb is forced into an s x s square, and the high end uses the flipped copy.
    g.drawImage (mirrored (thumb), Rectangle<float> (L * high, yH, s, s));

    // A 4-unit bar links the thumbs: it ends at the centre line from above when the thumbs are on
    // top, and starts at the centre line when they are at the bottom.
    g.fillRect (Rectangle<float> (s / 2 + L * low, onTop ? s / 2 - 4 : H - s / 2, L * high - L * low, 4));
    half (g, label, L * low + 12, onTop ? 11.0f : H - s);
    // These two 1-unit lines run down through each thumb's centre, marking the span's edges.
    g.fillRect (Rectangle<float> (s / 2 + L * low, s / 2, 1, H - s));
    g.fillRect (Rectangle<float> (s / 2 + L * high - 1, s / 2, 1, H - s));
    g.restoreState();
}

// The window is drawn in logical units, 512 wide and 335 or 204 high. Each later layer paints over
// the earlier ones, so the backgrounds and knob scales come before the knobs' moving parts.
void mockWindow (Graphics& g, const NamedImages& images, const artwork::Fonts& fonts, bool expanded = true)
{
    const Colour faceplate (0xfff6f6f4), brown (0xff6e5234), ink (0xff201e18), gold (0xffe9b800), red (0xffcb3b35);
    const float width = 512.0f, height = expanded ? 335.0f : 204.0f;
    // The clip trims anything below the window height. When collapsed (204), the small knobs drawn
    // from y 206 and the spectrum from y 208 are hidden this way.
    g.reduceClipRegion (Rectangle<int> (0, 0, 512, (int) height));

    g.setColour (faceplate);
    g.fillRect (Rectangle<float> (width, height));

    half (g, find (images, "logo.png"), 9, 16);
    half (g, find (images, "logo_tessq.png"), 436, 14);

    const auto& modeLabel = find (images, "lbl_suppressor_mode.png");
    half (g, modeLabel, 7, 172);
    g.setColour (Colour (0x1acb3b35));
    // The strip starts at the label's drawn right edge (7 + width/2) and matches the label's drawn
    // height.
    g.fillRoundedRectangle (7.0f + (float) modeLabel.getWidth() / 2, 172.0f, 250.0f, (float) modeLabel.getHeight() / 2, 4.0f);

    const auto& details = find (images, expanded ? "btn_details_on.png" : "btn_details_off.png");
    // The lower panel takes its colour from a pixel 10 pixels in from the details button's
    // bottom-right corner. It starts 2 units above the button's drawn bottom edge and runs to the
    // window bottom; the button is painted over the overlap later.
    const auto d = (float) details.getHeight() / 2 - 2;
    g.setColour (details.getPixelAt (details.getWidth() - 10, details.getHeight() - 10));
    g.fillRect (Rectangle<float> (0.0f, 172.0f + d, width, height - 172.0f - d));

    g.setColour (brown);
    g.setFont (fonts.plain (11.0f));
    // The version macro must expand to a string literal, because it is joined to "v" by literal
    // concatenation.
    g.drawText ("v" SORVELA_VERSION_STRING, Rectangle<float> (96, 16, 80, 13), juce::Justification::centredLeft);

    // Dynamics timeline with a made-up history.
    const Rectangle<float> timeline (8, 36, 376, 128);
    g.setColour (Colour (0x1ae9b800));
    g.fillRect (timeline);
    g.setColour (Colour (0xffdbc058));
    g.drawRect (timeline, 0.5f);
    // input is filled up from the bottom: level is a fraction of the height measured from the top,
    // ranging from 0.25 to 0.65. gain starts 1 unit below the top and dips only where sin(0.05x)
    // exceeds 0.6, at most 0.1 of the height, which is 12.8 units.
    juce::Path input, gain;
    input.startNewSubPath (timeline.getX(), timeline.getBottom());
    gain.startNewSubPath (timeline.getX(), timeline.getY() + 1);
    for (int x = 0; x < 376; ++x)
    {
        const auto level = 0.45f + 0.2f * std::sin ((float) x * 0.07f) * std::sin ((float) x * 0.013f);
        const auto reduction = juce::jmax (0.0f, std::sin ((float) x * 0.05f) - 0.6f) * 0.25f;
        input.lineTo (timeline.getX() + (float) x, timeline.getY() + timeline.getHeight() * level);
        gain.lineTo (timeline.getX() + (float) x, timeline.getY() + 1 + timeline.getHeight() * reduction);
    }
    // Returning to the bottom-right corner closes the input curve into an area under it.
    input.lineTo (timeline.getRight(), timeline.getBottom());
    input.closeSubPath();
    g.setColour (Colour (0x66e9b800));
    g.fillPath (input);
    g.setColour (red);
    g.strokePath (gain, juce::PathStrokeType (1.0f));

    // The same four boxes later place the knob caps and the names, so they line up with these
    // scales.
    const Rectangle<float> small[] = { { 398, 206, 44, 44 }, { 454, 206, 44, 44 }, { 398, 270, 44, 44 }, { 454, 270, 44, 44 } };
    halfCentred (g, find (images, "knb_thrs_bg.png"), { 412, 44, 88, 88 }, { 15, 25 });
    for (const auto& box : small)
        halfCentred (g, find (images, "knb_sml_bg.png"), box);

    // The button is right-aligned to the window edge.
    half (g, details, width - (float) details.getWidth() / 2, 172);

    const Rectangle<float> bar (206, 6, 208, 24);
    g.drawImage (find (images, "presets/bg_presets.png"), bar);
    // The prev button fills the bar's first 24 units, and next fills its last 24 (208 - 184).
    g.drawImage (find (images, "presets/btn_presets_prev_default.png"), bar.withWidth (24));
    g.drawImage (find (images, "presets/btn_presets_next_disabled.png"), bar.withTrimmedLeft (184));
    g.setColour (brown);
    g.setFont (fonts.plain (13.0f));
    g.drawText ("Vocal - Gentle", bar, juce::Justification::centred);

    halfCentred (g, find (images, "btn_bypass.png"), { 168, 6, 24, 24 });
    halfCentred (g, find (images, "btn_solo_active.png"), { 360, 172, 24, 24 });
    g.drawImage (find (images, "btn_zoom.png"), Rectangle<float> (486, 10, 16, 16));

    // The knobs come after all the static images so that the caps and arcs sit on top.
    knob (g, images, { 412, 44, 88, 88 }, "knb_thrs.png", 0.62f, 4.0f);

    const char* names[] = { "Ratio", "Sensitivity", "Attack", "Release" };
    for (int i = 0; i < 4; ++i)
    {
        // The four small knobs show 0.2, 0.4, 0.6 and 0.8.
        knob (g, images, small[i], "knb_sml.png", 0.2f + 0.2f * (float) i, 2.0f);
        g.setColour (ink);
        g.setFont (fonts.plain (12.0f));
        // The 64-unit name box starts 10 left of a 44-unit knob box, so it overhangs by 10 on each
        // side and stays centred.
        g.drawText (names[i], Rectangle<float> (small[i].getX() - 10, small[i].getBottom() + 3, 64, 14.5f), juce::Justification::centredTop);
    }

    // The buttons are 60 wide on a 62 step from x 108, and index 2 is the active one; for example,
    // "btn_supmode_band_active.png".
    const char* modes[] = { "link", "wide", "band", "shelf" };
    for (int i = 0; i < 4; ++i)
        g.drawImage (find (images, std::string ("btn_supmode_") + modes[i] + (i == 2 ? "_active.png" : "_default.png")),
                     Rectangle<float> (108.0f + 62.0f * (float) i, 174, 60, 20));

    g.setColour (Colour (0xffe5eaee));
    g.fillRoundedRectangle (Rectangle<float> (8, 208, 376, 119), 2.0f);
    juce::Path spectrum;
    spectrum.startNewSubPath (8, 327);
    // A bell-shaped bump 50 units high centred at x 250, plus a ripple of 8, on a baseline of 300.
    // The shape is closed along y 327, the panel bottom (208 + 119).
    for (int x = 0; x <= 376; x += 2)
        spectrum.lineTo (8.0f + (float) x, 300.0f - 50.0f * std::exp (-std::pow (((float) x - 250.0f) / 60.0f, 2.0f)) - 8.0f * std::sin ((float) x * 0.2f));
    spectrum.lineTo (384, 327);
    spectrum.closeSubPath();
    g.setColour (gold.withAlpha (0.5f));
    g.fillPath (spectrum);

    // The detector slider is drawn first with its thumbs at the bottom; the suppressor slider on
    // top paints over it.
    spanSlider (g, find (images, "thmb_bl.png"), find (images, "lbl_detector.png"), false, 0.55f, 0.82f);
    spanSlider (g, find (images, "thmb_tl.png"), find (images, "lbl_suppressor.png"), true, 0.42f, 0.9f);
}

// The preset browser open over the window: the frame pieces, column titles, buttons and
// row icons where the browser puts them.
void mockBrowser (Graphics& g, const NamedImages& images, const artwork::Fonts& fonts)
{
    // L and R are 40% and 60% of the 338-unit inner width (135.2 and 202.8), and they set the two
    // column widths.
    const float W = 370.0f, H = 270.0f;
    const auto L = 0.4f * (W - 32.0f), R = 0.6f * (W - 32.0f);

    g.setColour (Colour (0x99000000));
    g.fillRect (Rectangle<float> (W, H));

    const char* pieces[] = { "pm_frame_top_left.png", "pm_frame_top.png", "pm_frame_top_right.png",
                             "pm_frame_left.png", "pm_frame_centre.png", "pm_frame_right.png",
                             "pm_frame_bottom_left.png", "pm_frame_bottom.png", "pm_frame_bottom_right.png" };
    const float xs[] = { 0, 16, W - 16 }, ws[] = { 16, W - 32, 16 };
    const float ys[] = { 0, 16, H - 16 }, hs[] = { 16, H - 32, 16 };
    // Nine-slice frame: the 16-unit corners stay fixed while the edges and centre stretch to fill
    // W x H.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            g.drawImage (find (images, pieces[row * 3 + column]), Rectangle<float> (xs[column], ys[row], ws[column], hs[row]));

    juce::Path header;
    // Only the top two corners are rounded, so the header meets the lists squarely.
    header.addRoundedRectangle (12.0f, 12.0f, W - 24.0f, 40.0f, 2.0f, 2.0f, true, true, false, false);
    g.setColour (Colour (0xff141414));
    g.fillPath (header);

    const float panelX = 23.0f, panelW = W - 45.0f;
    g.drawImage (find (images, "pm_btn_panel_save_normal.png"), Rectangle<float> (panelX, 20, 53, 24));
    g.drawImage (find (images, "pm_btn_panel_saveas_normal.png"), Rectangle<float> (panelX + 61, 20, 72, 24));
    // Export ends at panelX + panelW, and import sits 8 units to its left.
    g.drawImage (find (images, "pm_btn_panel_import_normal.png"), Rectangle<float> (panelX + panelW - 68 - 60 - 8, 20, 60, 24));
    g.drawImage (find (images, "pm_btn_panel_export_normal.png"), Rectangle<float> (panelX + panelW - 68, 20, 68, 24));

    g.drawImage (find (images, "pm_lbl_category.png"), Rectangle<float> (19, 60, 41, 7));
    g.drawImage (find (images, "pm_lbl_preset.png"), Rectangle<float> (L + 36, 60, 30, 7));
    g.setColour (Colour (0xff2b2b2b));
    g.fillRoundedRectangle (Rectangle<float> (19, 70, L + 8 + 2, H - 91), 2.0f);
    g.fillRoundedRectangle (Rectangle<float> (L + 36, 70, R - 26 + 2, H - 91), 2.0f);

    const char* categories[] = { "General", "Vocals", "Podcast", "User Presets" };
    const char* presets[] = { "Default", "Gentle", "Heavy", "Bright Source", "Wide Band" };
    g.setFont (fonts.strong (13.0f));
    for (int i = 0; i < 4; ++i)
    {
        // Rows are 24 units tall from y 71; category 1 and preset 2 are shown as selected.
        const Rectangle<float> row (19, 71.0f + 24.0f * (float) i, L + 8, 24);
        if (i == 1)
        {
            g.setColour (Colour (0xff3a3a3a));
            g.fillRect (row);
        }
        g.setColour (juce::Colours::white);
        g.drawText (categories[i], row.withTrimmedLeft (5), juce::Justification::centredLeft);
    }
    for (int i = 0; i < 5; ++i)
    {
        const Rectangle<float> row (L + 36, 71.0f + 24.0f * (float) i, R - 26, 24);
        if (i == 2)
        {
            g.setColour (Colour (0xff3a3a3a));
            g.fillRect (row);
        }
        g.setColour (juce::Colours::white);
        g.drawText (presets[i], row.withTrimmedLeft (5), juce::Justification::centredLeft);
        g.drawImage (find (images, "pm_icon_trash_normal.png"), Rectangle<float> (row.getRight() - 22, row.getY() + 3, 18, 18));
    }

    // The save-as box over the lists, with its field and buttons.
    const Rectangle<float> box (W * 0.5f - 110, 150, 220, 100);
    // The box is centred horizontally, from W/2 - 110 to W/2 + 110.
    g.setColour (Colour (0xff202020));
    g.fillRoundedRectangle (box, 3.0f);
    g.drawImage (find (images, "pm_lbl_preset_name.png"), Rectangle<float> (box.getX() + 16, box.getY() + 14, 53, 7));
    g.setColour (Colour (0xffeeeeee));
    g.fillRoundedRectangle (Rectangle<float> (box.getX() + 16, box.getY() + 24, box.getWidth() - 32, 24), 2.0f);
    g.setColour (Colour (0xff3d3d3d));
    g.drawText ("My Preset", Rectangle<float> (box.getX() + 22, box.getY() + 24, 150, 24), juce::Justification::centredLeft);
    g.drawImage (find (images, "pm_btn_cancel_normal.png"), Rectangle<float> (box.getX() + 16, box.getY() + 62, 48, 24));
    // Overwrite ends at right - 76 and save starts at right - 72, leaving a 4-unit gap.
    g.drawImage (find (images, "pm_btn_overwrite_normal.png"), Rectangle<float> (box.getRight() - 16 - 56 - 60, box.getY() + 62, 56, 24));
    g.drawImage (find (images, "pm_btn_save_disabled.png"), Rectangle<float> (box.getRight() - 16 - 56, box.getY() + 62, 56, 24));
}

// Lays the images out in rows, each on its backdrop with its name and pixel size below.
int sheetOfImages (Graphics* g, const NamedImages& images, int top, int sheetWidth, Colour backdrop, const artwork::Fonts& fonts)
{
    // Cells are the image plus 8 on each side, and at least 150 wide. A cell wraps to a new row
    // when it would cross the right margin. For example, a 100x60 image gets a 150x76 cell, and
    // the next cell starts at 24 + 150 + 18 = 192. With g null, this only measures.
    const int margin = 24, gap = 18, caption = 30;
    int x = margin, y = top, rowHeight = 0;

    for (const auto& [name, image] : images)
    {
        const auto cellWidth = juce::jmax (image.getWidth() + 16, 150);
        const auto cellHeight = image.getHeight() + 16;
        if (x + cellWidth > sheetWidth - margin)
        {
            x = margin;
            y += rowHeight + caption + gap;
            rowHeight = 0;
        }

        if (g != nullptr)
        {
            g->setColour (backdrop);
            g->fillRoundedRectangle (Rectangle<int> (x, y, cellWidth, cellHeight).toFloat(), 4.0f);
            g->drawImageAt (image, x + (cellWidth - image.getWidth()) / 2, y + 8);
            g->setColour (Colour (0xff3a3a3a));
            g->setFont (fonts.plain (12.0f));
            // The name may run into the gap after the cell; a longer name is cut with an ellipsis.
            g->drawText (juce::String (name), Rectangle<int> (x, y + cellHeight + 2, cellWidth + gap, 14),
                         juce::Justification::centredLeft, true);
            g->setColour (Colour (0xff8a8a8a));
            g->drawText (juce::String (image.getWidth()) + " x " + juce::String (image.getHeight()),
                         Rectangle<int> (x, y + cellHeight + 15, cellWidth, 13), juce::Justification::centredLeft);
        }

        x += cellWidth + gap;
        rowHeight = juce::jmax (rowHeight, cellHeight);
    }

    // The result lies below the last row's caption and gap. With no images, it is top + 48.
    return y + rowHeight + caption + gap;
}
}

Image makeWindowMockup (const NamedImages& archiveImages, const artwork::Fonts& fonts, bool expanded)
{
    // 1024 x 670 or 408 is twice 512 x 335 or 204, matching the scale below.
    Image window (Image::ARGB, 1024, expanded ? 670 : 408, true);
    Graphics g (window);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    mockWindow (g, archiveImages, fonts, expanded);
    return window;
}

Image makeContactSheet (const NamedImages& archiveImages, const NamedImages& compiledImages, const artwork::Fonts& fonts)
{
    // windowHeight is the 2x window (670), a 40 gap, and the 2x browser (540). The grid tops are
    // measured before the image is made, because an Image has a fixed size.
    const int sheetWidth = 1400, windowTop = 60, windowHeight = 670 + 40 + 540;
    const auto archiveTop = windowTop + windowHeight + 60;
    const auto compiledTop = sheetOfImages (nullptr, archiveImages, archiveTop, sheetWidth, {}, fonts) + 40;
    const auto sheetHeight = sheetOfImages (nullptr, compiledImages, compiledTop, sheetWidth, {}, fonts) + 10;

    Image sheet (Image::ARGB, sheetWidth, sheetHeight, true);
    Graphics g (sheet);
    g.fillAll (Colour (0xffe9e9e9));

    g.setColour (Colour (0xff202020));
    g.setFont (fonts.strong (22.0f));
    g.drawText ("Sorvela artwork: the window at 2x (made-up values), the archive entries, the compiled-in images",
                Rectangle<int> (24, 16, sheetWidth - 48, 30), juce::Justification::centredLeft);

    g.saveState();
    // The translation applies after the scale, so (24, windowTop) is in sheet pixels.
    g.addTransform (juce::AffineTransform::scale (2.0f).translated (24.0f, (float) windowTop));
    mockWindow (g, archiveImages, fonts);
    g.restoreState();

    g.saveState();
    // 710 is the 670 window plus the 40 gap.
    g.addTransform (juce::AffineTransform::scale (2.0f).translated (24.0f, (float) windowTop + 710.0f));
    mockBrowser (g, compiledImages, fonts);
    g.restoreState();

    g.setColour (Colour (0xff202020));
    g.setFont (fonts.strong (18.0f));
    g.drawText ("Assets.tqa", Rectangle<int> (24, archiveTop - 34, 600, 24), juce::Justification::centredLeft);
    // These draws use the same tops as the measuring pass, so the grids fit the sheet height.
    sheetOfImages (&g, archiveImages, archiveTop, sheetWidth, Colour (0xfff6f6f4), fonts);

    g.setColour (Colour (0xff202020));
    g.drawText ("Compiled in (preset browser, on its dark panel)", Rectangle<int> (24, compiledTop - 34, 600, 24),
                juce::Justification::centredLeft);
    sheetOfImages (&g, compiledImages, compiledTop, sheetWidth, Colour (0xff202020), fonts);

    return sheet;
}
