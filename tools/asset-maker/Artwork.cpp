// Sorvela's artwork. Every image is drawn at twice the size at which the window shows it.
//
// Archive entries (Assets.tqa, read through TQAssetManager), pixel sizes:
//
//   logo.png                                  160 x 32    product logo, drawn at (9, 16)
//   logo_tessq.png                             92 x 32    maker's logo, drawn at (436, 14)
//   lbl_suppressor_mode.png                   196 x 48    tag in front of the split-mode buttons
//   btn_details_off.png, btn_details_on.png   248 x 64    details tab; pixel (w-10, h-10) is the lower panel's colour
//   btn_bypass.png, btn_bypass_active.png      48 x 48    bypass switch, off / on
//   btn_solo_default.png, btn_solo_active.png  48 x 48    solo switch, off / on
//   knb_thrs.png                              144 x 144   threshold knob cap with pointer (turns)
//   knb_thrs_bg.png                           260 x 300   its scale, track and title; centre 15, 25 (logical) right of and below the knob's
//   knb_sml.png                                68 x 68    small knob cap with pointer (turns)
//   knb_sml_bg.png                            104 x 104   small knob scale and track, centred on the knob
//   btn_supmode_<w>_default.png, _active.png  120 x 40    split-mode buttons, w = link, wide, band, shelf
//   thmb_tl.png, thmb_bl.png                   40 x 40    frequency-span handles (suppressor on top, detector below);
//                                                         the centre pixels give the slider's line colour
//   lbl_suppressor.png, lbl_detector.png      120 x 20    band labels beside the low handle
//   btn_zoom.png, btn_zoom_click.png           32 x 32    zoom button
//   checkbox_on.png, checkbox_off.png          20 x 20    zoom list check boxes (on the list's dark fill)
//   presets/bg_presets.png                    416 x 48    preset name bar
//   presets/btn_presets_prev_<s>.png,          48 x 48    previous / next, s = default, click, disabled
//   presets/btn_presets_next_<s>.png
//   overpass-regular.ttf                                  the label font (packed by the tool, not drawn)
//
// Compiled in (BinaryData, from the file names: pm_btn_delete_normal.png is
// BinaryData::pm_btn_delete_normal_png), pixel sizes:
//
//   pm_btn_delete_{normal,pressed}                     96 x 48   confirm box: Delete (green)
//   pm_btn_cancel_{normal,pressed}                     96 x 48   confirm and save-as boxes: Cancel (red)
//   pm_btn_save_{normal,pressed,disabled}             112 x 48   save-as box: Save (green)
//   pm_btn_overwrite_{normal,pressed}                 112 x 48   save-as box: Overwrite (olive)
//   pm_lbl_preset_name                                106 x 14   PRESET NAME
//   pm_btn_panel_saveas_{normal,pressed}              144 x 48   + Save as...
//   pm_btn_panel_save_{normal,pressed,disabled}       106 x 48   check mark, Save
//   pm_btn_panel_import_{normal,pressed}              120 x 48   arrow into box, Load...
//   pm_btn_panel_export_{normal,pressed}              136 x 48   arrow out of box, Export...
//   pm_lbl_category, pm_lbl_preset                  82 / 60 x 14 column titles
//   pm_frame_{top,left,right,bottom,top_left,top_right,bottom_left,bottom_right,centre}
//                                                      32 x 32   browser panel frame, 16 px pieces when drawn
//   pm_icon_trash_{normal,pressed}                     36 x 36   delete icon of a preset row
//
// Fonts compiled in: Overpass-Regular.ttf, Overpass-SemiBold.ttf, RobotoMono-Regular.ttf,
// RobotoMono-Medium.ttf (BinaryData::OverpassRegular_ttf and so on).

#include "tools/asset-maker/Artwork.h"

namespace artwork
{
namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Path;
using juce::Rectangle;

// The window's fill and the text colours drawn straight onto it are fixed by the editor;
// everything here is chosen to sit with them: a warm light faceplate, charcoal controls,
// red for what turns the signal down, amber for what listens.
namespace palette
{
const Colour faceplate { 0xfff6f6f4 };
const Colour panel { 0xffe4e0d8 };
const Colour panelEdge { 0xffd2ccc0 };
const Colour ink { 0xff201e18 };
const Colour brown { 0xff6e5234 };
const Colour red { 0xffcb3b35 };
const Colour redLight { 0xffdc4d46 };
const Colour redDeep { 0xffa92e29 };
const Colour amber { 0xffc98f00 };
const Colour gold { 0xffe9b800 };
const Colour goldLight { 0xfff4c93a };
const Colour charcoal { 0xff2b2a27 };
const Colour charcoalLight { 0xff48463f };
const Colour charcoalDeep { 0xff1c1b19 };
const Colour track { 0xffd6d1c7 };
const Colour tick { 0xffa39c8e };
const Colour engraving { 0xffe0dbd1 };
const Colour browserBody { 0xff202020 };
const Colour browserRim { 0xff343434 };
const Colour browserGrey { 0xff8c8c8c };
}

constexpr float pi = juce::MathConstants<float>::pi;
constexpr float sweep = 0.75f * pi; // the knobs turn 135 degrees either side of the top

juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
{
    return centre.getPointOnCircumference (radius, angle);
}

Path roundedBox (Rectangle<float> r, float corner)
{
    Path p;
    p.addRoundedRectangle (r, corner);
    return p;
}

// A raised face lit from above: gradient body, a hairline of light on its top edge and
// a soft shadow below. The shadow is drawn first so it lies under the face.
void raisedFace (Graphics& g, const Path& shape, Colour top, Colour bottom, float shadow = 1.0f)
{
    const auto bounds = shape.getBounds();

    if (shadow > 0.0f)
    {
        for (int i = 3; i >= 1; --i)
        {
            g.setColour (juce::Colours::black.withAlpha (0.07f));
            g.fillPath (shape, juce::AffineTransform::translation (0.0f, shadow * 0.5f * (float) i));
        }
    }

    g.setGradientFill (juce::ColourGradient::vertical (top, bounds.getY(), bottom, bounds.getBottom()));
    g.fillPath (shape);

    g.saveState();
    g.reduceClipRegion (shape);
    g.setColour (juce::Colours::white.withAlpha (0.22f));
    g.strokePath (shape, juce::PathStrokeType (0.8f), juce::AffineTransform::translation (0.0f, 0.6f));
    g.restoreState();

    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.strokePath (shape, juce::PathStrokeType (0.5f));
}

void fittedText (Graphics& g, const juce::String& text, juce::Font font, Rectangle<float> area,
                 juce::Justification justification)
{
    const auto width = font.getStringWidthFloat (text);
    if (width > area.getWidth())
        font = font.withHeight (font.getHeight() * area.getWidth() / width);
    g.setFont (font);
    g.drawText (text, area, justification, false);
}

// ---------------------------------------------------------------------------------------
// Knobs. The caps turn with the value, so they are lit evenly all round; the light and
// shadow that must stay put live in the scale images underneath.

void knobCap (Graphics& g, float size, float radius, float pointerFrom, float pointerTo, float pointerWidth)
{
    const juce::Point<float> c { size * 0.5f, size * 0.5f };

    g.setColour (palette::charcoalDeep);
    g.fillEllipse (Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (c));

    const auto face = radius * 0.88f;
    juce::ColourGradient body (palette::charcoalLight, c.x, c.y, palette::charcoal, c.x + face, c.y, true);
    g.setGradientFill (body);
    g.fillEllipse (Rectangle<float> (face * 2.0f, face * 2.0f).withCentre (c));

    // Fine concentric turning marks, as on a machined cap.
    for (float r = face * 0.35f; r < face; r += face * 0.13f)
    {
        g.setColour (juce::Colours::white.withAlpha (0.035f));
        g.drawEllipse (Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (c), 0.5f);
    }

    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.drawEllipse (Rectangle<float> (face * 2.0f, face * 2.0f).withCentre (c), 0.6f);

    Path pointer;
    pointer.startNewSubPath (c.x, c.y - pointerFrom);
    pointer.lineTo (c.x, c.y - pointerTo);
    g.setColour (juce::Colour (0xfff4f0e8));
    g.strokePath (pointer, juce::PathStrokeType (pointerWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void knobShadow (Graphics& g, juce::Point<float> c, float radius, float drop)
{
    for (int i = 6; i >= 1; --i)
    {
        const auto spread = radius + (float) i * drop * 0.45f;
        g.setColour (juce::Colours::black.withAlpha (0.035f));
        g.fillEllipse (Rectangle<float> (spread * 2.0f, spread * 2.0f).withCentre (c.translated (drop * 0.5f, drop)));
    }
}

void knobTrack (Graphics& g, juce::Point<float> c, float radius, float thickness)
{
    Path arc;
    arc.addCentredArc (c.x, c.y, radius, radius, 0.0f, -sweep, sweep, true);
    g.setColour (palette::track);
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void knobTicks (Graphics& g, juce::Point<float> c, float inner, float outer, int count, float width)
{
    for (int i = 0; i < count; ++i)
    {
        const auto angle = -sweep + 2.0f * sweep * (float) i / (float) (count - 1);
        const auto major = i == 0 || i == count - 1 || i * 2 == count - 1;
        g.setColour (major ? palette::brown.withAlpha (0.75f) : palette::tick);
        g.drawLine ({ polar (c, inner, angle), polar (c, major ? outer + 1.0f : outer, angle) }, major ? width * 1.25f : width);
    }
}

void paintThresholdKnob (Graphics& g, float w, float h, const Fonts&)
{
    knobCap (g, w, 35.0f, 11.0f, 29.0f, 3.0f);
    juce::ignoreUnused (h);
}

// The image's centre sits 15, 25 right of and below the knob's, so the knob is drawn
// about that point and the margin beyond stays clear.
void paintThresholdScale (Graphics& g, float w, float h, const Fonts& fonts)
{
    const juce::Point<float> c { w * 0.5f - 15.0f, h * 0.5f - 25.0f };

    knobShadow (g, c, 35.0f, 2.5f);
    knobTrack (g, c, 42.0f, 4.0f);
    knobTicks (g, c, 46.5f, 49.5f, 11, 1.1f);

    g.setColour (palette::ink);
    fittedText (g, "THRESHOLD", fonts.strong (10.5f, 0.14f), { c.x - 32.0f, c.y + 44.5f, 64.0f, 12.0f },
                juce::Justification::centred);
}

void paintSmallKnob (Graphics& g, float w, float h, const Fonts&)
{
    knobCap (g, w, 16.0f, 5.0f, 13.5f, 2.0f);
    juce::ignoreUnused (h);
}

void paintSmallScale (Graphics& g, float w, float h, const Fonts&)
{
    const juce::Point<float> c { w * 0.5f, h * 0.5f };
    knobShadow (g, c, 16.0f, 1.5f);
    knobTrack (g, c, 21.0f, 2.0f);
    // No tick at the top: the details tab covers the row above the upper small knobs.
    knobTicks (g, c, 23.5f, 25.0f, 6, 0.9f);
}

// ---------------------------------------------------------------------------------------
// Switches and buttons.

Path powerIcon (juce::Point<float> c, float r)
{
    Path p;
    p.addCentredArc (c.x, c.y, r, r, 0.0f, 0.22f * pi, 1.78f * pi, true);
    p.startNewSubPath (c.x, c.y - r * 1.25f);
    p.lineTo (c.x, c.y - r * 0.15f);
    return p;
}

void paintRoundSwitch (Graphics& g, float w, float h, Colour top, Colour bottom, const Path& icon, Colour iconColour, bool filledIcon)
{
    const auto face = Rectangle<float> (w - 4.0f, h - 4.0f).withCentre ({ w * 0.5f, h * 0.5f - 0.5f });
    Path shape;
    shape.addEllipse (face);
    raisedFace (g, shape, top, bottom, 1.0f);

    g.setColour (iconColour);
    if (filledIcon)
        g.fillPath (icon);
    else
        g.strokePath (icon, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void paintBypass (Graphics& g, float w, float h, bool active)
{
    const auto icon = powerIcon ({ w * 0.5f, h * 0.5f }, 4.6f);
    if (active)
        paintRoundSwitch (g, w, h, palette::redLight, palette::redDeep, icon, juce::Colours::white, false);
    else
        paintRoundSwitch (g, w, h, palette::charcoalLight, palette::charcoal, icon, juce::Colour (0xffd9d4c9), false);
}

void paintSolo (Graphics& g, float w, float h, bool active)
{
    Path band;
    band.addCentredArc (w * 0.5f, h * 0.5f - 1.2f + 1.25f, 5.0f, 5.0f, 0.0f, -0.5f * pi, 0.5f * pi, true);
    if (active)
    {
        paintRoundSwitch (g, w, h, palette::goldLight, juce::Colour (0xffd2a000), Path(), palette::ink, true);
        g.setColour (palette::ink);
    }
    else
    {
        paintRoundSwitch (g, w, h, palette::charcoalLight, palette::charcoal, Path(), palette::ink, true);
        g.setColour (juce::Colour (0xffd9d4c9));
    }

    g.strokePath (band, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    Path cups;
    cups.addRoundedRectangle (w * 0.5f - 5.9f, h * 0.5f - 0.4f, 2.8f, 4.6f, 0.9f);
    cups.addRoundedRectangle (w * 0.5f + 3.1f, h * 0.5f - 0.4f, 2.8f, 4.6f, 0.9f);
    g.fillPath (cups);
}

void paintModeButton (Graphics& g, float w, float h, const Fonts& fonts, const juce::String& word, bool active)
{
    const auto face = Rectangle<float> (0.5f, 0.5f, w - 1.0f, h - 1.5f);
    const auto shape = roundedBox (face, 3.0f);

    if (active)
        raisedFace (g, shape, palette::redLight, palette::redDeep, 1.0f);
    else
        raisedFace (g, shape, palette::charcoalLight, palette::charcoal, 1.0f);

    g.setColour (active ? juce::Colours::white : juce::Colour (0xffcfc9bd));
    fittedText (g, word.toUpperCase(), fonts.strong (9.5f, 0.16f), face.reduced (4.0f, 0.0f).translated (0.0f, 0.6f),
                juce::Justification::centred);
}

// A tag that points into the tinted box the editor draws to its right.
void paintModeLabel (Graphics& g, float w, float h, const Fonts& fonts)
{
    Path tag;
    const float tip = 7.0f, corner = 4.0f;
    tag.startNewSubPath (corner, 0.0f);
    tag.lineTo (w - tip, 0.0f);
    tag.lineTo (w, h * 0.5f);
    tag.lineTo (w - tip, h);
    tag.lineTo (corner, h);
    tag.quadraticTo (0.0f, h, 0.0f, h - corner);
    tag.lineTo (0.0f, corner);
    tag.quadraticTo (0.0f, 0.0f, corner, 0.0f);
    tag.closeSubPath();

    g.setColour (palette::red.withAlpha (0.16f));
    g.fillPath (tag);

    g.setColour (palette::redDeep);
    fittedText (g, "SUPRESSOR", fonts.strong (10.0f, 0.12f), { 8.0f, 3.0f, w - tip - 12.0f, 11.0f },
                juce::Justification::centredLeft);
    g.setColour (palette::brown);
    fittedText (g, "SPLIT MODE", fonts.plain (8.5f, 0.14f), { 8.0f, 13.0f, w - tip - 12.0f, 9.0f },
                juce::Justification::centredLeft);
}

// The tab rises from the lower panel; its bottom rows are the panel's colour, which the
// editor reads back to fill the details section.
void paintDetailsTab (Graphics& g, float w, float h, const Fonts& fonts, bool open)
{
    const float top = 3.0f, left = 6.0f, corner = 6.0f;

    Path tab;
    tab.startNewSubPath (0.0f, h);
    tab.quadraticTo (left, h, left, h - corner);
    tab.lineTo (left, top + corner);
    tab.quadraticTo (left, top, left + corner, top);
    tab.lineTo (w, top);
    tab.lineTo (w, h);
    tab.closeSubPath();

    for (int i = 3; i >= 1; --i)
    {
        g.setColour (juce::Colours::black.withAlpha (0.045f));
        g.fillPath (tab, juce::AffineTransform::translation (-0.4f * (float) i, -0.5f * (float) i));
    }

    g.setColour (palette::panel);
    g.fillPath (tab);
    g.setColour (palette::panelEdge);
    g.strokePath (tab, juce::PathStrokeType (0.6f));
    g.setColour (palette::panel);
    g.fillRect (Rectangle<float> (0.0f, h - 6.0f, w, 6.0f));

    const auto text = Rectangle<float> (left + 12.0f, top + 4.0f, 72.0f, 14.0f);
    g.setColour (palette::ink);
    fittedText (g, open ? "HIDE DETAILS" : "SHOW DETAILS", fonts.strong (9.5f, 0.12f), text, juce::Justification::centredLeft);

    const juce::Point<float> c { w - 18.0f, top + 11.0f };
    Path chevron;
    const auto d = open ? -1.0f : 1.0f;
    chevron.startNewSubPath (c.x - 3.5f, c.y - 1.8f * d);
    chevron.lineTo (c.x, c.y + 1.8f * d);
    chevron.lineTo (c.x + 3.5f, c.y - 1.8f * d);
    g.setColour (palette::red);
    g.strokePath (chevron, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// ---------------------------------------------------------------------------------------
// Frequency-span handles and band labels. The handle is a grip on the outer side of its
// line; the 4 x 4 pixels at the image's centre are solid, since the slider takes its
// line and band colour from them.

void paintHandle (Graphics& g, float w, float h, Colour colour, bool onTop)
{
    const auto grip = onTop ? Rectangle<float> (1.5f, 0.5f, 9.5f, 16.0f) : Rectangle<float> (1.5f, h - 16.5f, 9.5f, 16.0f);

    // Rounded on the outer side only; the square side stands on the line.
    Path shape;
    shape.addRoundedRectangle (grip.getX(), grip.getY(), grip.getWidth(), grip.getHeight(), 2.5f, 2.5f, true, false, true, false);

    raisedFace (g, shape, colour.brighter (0.18f), colour.darker (0.12f), 0.8f);

    g.setColour (juce::Colours::white.withAlpha (0.75f));
    for (int i = 0; i < 3; ++i)
    {
        const auto y = grip.getCentreY() - 3.0f + 3.0f * (float) i;
        g.drawLine (grip.getX() + 2.5f, y, grip.getRight() - 3.5f, y, 0.9f);
    }

    // The solid core the slider samples, right on the line through the handle's centre.
    g.setColour (colour);
    g.fillRect (Rectangle<float> (w * 0.5f - 1.5f, h * 0.5f - 1.5f, 3.0f, 3.0f));
}

void paintBandLabel (Graphics& g, float w, float h, const Fonts& fonts, const juce::String& text, Colour colour)
{
    g.setColour (colour);
    fittedText (g, text, fonts.strong (8.5f, 0.16f), { 1.0f, 0.0f, w - 2.0f, h }, juce::Justification::centredLeft);
}

// ---------------------------------------------------------------------------------------
// Logos.

void paintLogo (Graphics& g, float w, float h, const Fonts& fonts)
{
    // Three bars, the loud middle one pulled down: a sibilant tamed.
    const float heights[] = { 7.0f, 11.0f, 5.0f, 9.0f };
    const Colour colours[] = { palette::ink, palette::ink, palette::red, palette::ink };
    for (int i = 0; i < 4; ++i)
    {
        g.setColour (colours[i]);
        g.fillRoundedRectangle (1.0f + 3.2f * (float) i, h * 0.5f - heights[i] * 0.5f, 2.0f, heights[i], 1.0f);
    }

    g.setColour (palette::ink);
    fittedText (g, "SORVELA", fonts.strong (16.0f, 0.16f), { 16.0f, 0.5f, w - 16.0f, h }, juce::Justification::centredLeft);
}

void paintMakerLogo (Graphics& g, float w, float h, const Fonts& fonts)
{
    g.setColour (palette::brown);
    fittedText (g, "TESSIQ", fonts.plain (11.0f, 0.3f), { 0.0f, 1.0f, w, h - 4.0f }, juce::Justification::centredRight);
    g.setColour (palette::red);
    g.fillRect (Rectangle<float> (w - 12.0f, h - 3.5f, 11.0f, 1.0f));
}

// ---------------------------------------------------------------------------------------
// Zoom button and its list's check boxes.

void paintZoom (Graphics& g, float w, float h, bool pressed)
{
    const auto face = Rectangle<float> (w, h).reduced (0.5f);
    g.setColour (pressed ? palette::red.withAlpha (0.14f) : palette::ink.withAlpha (0.06f));
    g.fillRoundedRectangle (face, 3.0f);

    const auto colour = pressed ? palette::redDeep : palette::brown;
    g.setColour (colour);
    const juce::Point<float> c { w * 0.5f - 1.0f, h * 0.5f - 1.0f };
    g.drawEllipse (Rectangle<float> (7.5f, 7.5f).withCentre (c), 1.3f);
    g.drawLine ({ polar (c, 3.75f, 0.75f * pi), polar (c, 7.2f, 0.75f * pi) }, 1.8f);
    g.drawLine (c.x - 1.8f, c.y, c.x + 1.8f, c.y, 1.0f);
    g.drawLine (c.x, c.y - 1.8f, c.x, c.y + 1.8f, 1.0f);
}

void paintCheckBox (Graphics& g, float w, float h, bool on)
{
    const auto box = Rectangle<float> (w, h).reduced (0.75f);
    if (on)
    {
        g.setColour (palette::red);
        g.fillRoundedRectangle (box, 2.0f);
        Path check;
        check.startNewSubPath (box.getX() + 2.0f, box.getCentreY());
        check.lineTo (box.getX() + 3.9f, box.getBottom() - 2.2f);
        check.lineTo (box.getRight() - 1.9f, box.getY() + 2.2f);
        g.setColour (juce::Colours::white);
        g.strokePath (check, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else
    {
        g.setColour (juce::Colour (0xff8f969e));
        g.drawRoundedRectangle (box.reduced (0.4f), 2.0f, 0.8f);
    }
}

// ---------------------------------------------------------------------------------------
// Preset name bar: a recessed light field with the two step buttons at its ends.

void paintPresetBar (Graphics& g, float w, float h, const Fonts&)
{
    const auto field = Rectangle<float> (w, h).reduced (0.5f);
    g.setColour (juce::Colour (0xfffdfcf9));
    g.fillRoundedRectangle (field, 4.0f);

    for (const auto x : { 0.0f, w - h })
    {
        g.setColour (juce::Colour (0xfff0ece4));
        g.saveState();
        g.reduceClipRegion (Rectangle<float> (x, 0.0f, h, h).toNearestInt());
        g.fillRoundedRectangle (field, 4.0f);
        g.restoreState();
    }

    g.setColour (palette::panelEdge.withAlpha (0.8f));
    g.drawLine (h, 4.0f, h, h - 4.0f, 0.5f);
    g.drawLine (w - h, 4.0f, w - h, h - 4.0f, 0.5f);

    // Recessed: shade along the top inner edge, light along the bottom.
    g.saveState();
    g.reduceClipRegion (roundedBox (field, 4.0f));
    g.setColour (juce::Colours::black.withAlpha (0.06f));
    g.drawRoundedRectangle (field.translated (0.0f, 0.8f), 4.0f, 1.2f);
    g.restoreState();

    g.setColour (palette::panelEdge);
    g.drawRoundedRectangle (field, 4.0f, 0.7f);
}

void paintStepButton (Graphics& g, float w, float h, bool next, int state)
{
    const juce::Point<float> c { w * 0.5f, h * 0.5f };
    if (state == 1)
    {
        g.setColour (palette::red.withAlpha (0.12f));
        g.fillEllipse (Rectangle<float> (17.0f, 17.0f).withCentre (c));
    }

    const auto d = next ? 1.0f : -1.0f;
    Path chevron;
    chevron.startNewSubPath (c.x - 1.8f * d, c.y - 4.0f);
    chevron.lineTo (c.x + 2.2f * d, c.y);
    chevron.lineTo (c.x - 1.8f * d, c.y + 4.0f);

    const Colour colours[] = { palette::brown, palette::redDeep, palette::brown.withAlpha (0.28f) };
    g.setColour (colours[state]);
    g.strokePath (chevron, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// ---------------------------------------------------------------------------------------
// The preset browser's compiled-in images. They sit on the browser's dark panel.

struct ButtonColours
{
    Colour top, bottom;
};

const ButtonColours green { Colour (0xff46a062), Colour (0xff2f7445) };
const ButtonColours greenPressed { Colour (0xff357c4b), Colour (0xff225535) };
const ButtonColours greenSecond { Colour (0xff3b8b55), Colour (0xff2a6840) };
const ButtonColours redButton { Colour (0xffc9453e), Colour (0xff96302b) };
const ButtonColours redPressed { Colour (0xff9d342e), Colour (0xff70221e) };
const ButtonColours olive { Colour (0xff948c38), Colour (0xff6c6627) };
const ButtonColours olivePressed { Colour (0xff736d2b), Colour (0xff4f4b1c) };
const ButtonColours blue { Colour (0xff4479b4), Colour (0xff2e5786) };
const ButtonColours bluePressed { Colour (0xff345e8d), Colour (0xff213f62) };
const ButtonColours grey { Colour (0xff4a4a4a), Colour (0xff3a3a3a) };

enum class Icon
{
    none,
    plus,
    check,
    arrowIn,
    arrowOut
};

Path iconPath (Icon icon, Rectangle<float> r)
{
    Path p;
    const auto c = r.getCentre();
    switch (icon)
    {
        case Icon::none:
            break;
        case Icon::plus:
            p.startNewSubPath (c.x - 3.5f, c.y);
            p.lineTo (c.x + 3.5f, c.y);
            p.startNewSubPath (c.x, c.y - 3.5f);
            p.lineTo (c.x, c.y + 3.5f);
            break;
        case Icon::check:
            p.startNewSubPath (c.x - 3.5f, c.y + 0.2f);
            p.lineTo (c.x - 1.0f, c.y + 2.8f);
            p.lineTo (c.x + 3.8f, c.y - 3.0f);
            break;
        case Icon::arrowIn:
        case Icon::arrowOut:
        {
            // An open tray with an arrow going into it or coming out of it.
            p.startNewSubPath (c.x - 4.0f, c.y + 0.5f);
            p.lineTo (c.x - 4.0f, c.y + 4.0f);
            p.lineTo (c.x + 4.0f, c.y + 4.0f);
            p.lineTo (c.x + 4.0f, c.y + 0.5f);
            const auto tip = icon == Icon::arrowIn ? 1.5f : -4.5f;
            const auto tail = icon == Icon::arrowIn ? -4.5f : 1.5f;
            const auto barb = icon == Icon::arrowIn ? -2.3f : 2.3f;
            p.startNewSubPath (c.x, c.y + tail);
            p.lineTo (c.x, c.y + tip);
            p.startNewSubPath (c.x - 2.3f, c.y + tip + barb);
            p.lineTo (c.x, c.y + tip);
            p.lineTo (c.x + 2.3f, c.y + tip + barb);
            break;
        }
    }
    return p;
}

void paintBrowserButton (Graphics& g, float w, float h, const Fonts& fonts, const juce::String& text, ButtonColours colours,
                         Icon icon = Icon::none, bool dimmed = false)
{
    const auto face = Rectangle<float> (0.5f, 0.5f, w - 1.0f, h - 1.5f);
    raisedFace (g, roundedBox (face, 3.0f), colours.top, colours.bottom, 1.0f);

    const auto textColour = dimmed ? Colour (0xff8a8a8a) : juce::Colours::white;
    auto font = fonts.strong (10.5f, 0.04f);
    const auto iconWidth = icon == Icon::none ? 0.0f : 12.0f;
    const auto textWidth = juce::jmin (font.getStringWidthFloat (text), face.getWidth() - 8.0f - iconWidth);
    const auto left = face.getCentreX() - (textWidth + iconWidth) * 0.5f;

    if (icon != Icon::none)
    {
        g.setColour (textColour);
        g.strokePath (iconPath (icon, { left, face.getY(), 9.0f, face.getHeight() }),
                      juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    g.setColour (textColour);
    fittedText (g, text, font, { left + iconWidth, face.getY() + 0.7f, textWidth + 1.0f, face.getHeight() },
                juce::Justification::centredLeft);
}

void paintBrowserLabel (Graphics& g, float w, float h, const Fonts& fonts, const juce::String& text)
{
    g.setColour (palette::browserGrey);
    fittedText (g, text, fonts.strong (7.5f, 0.14f), { 0.0f, 0.0f, w, h }, juce::Justification::centredLeft);
}

// The browser's frame as one 48 x 48 panel, cut into nine 16 x 16 pieces: a soft shadow
// fading out towards the edge, a 1 px rim 11 px in, and the body from 12 px in.
void paintFramePiece (Graphics& g, float w, float h, int column, int row)
{
    g.saveState();
    g.addTransform (juce::AffineTransform::translation (-w * (float) column, -h * (float) row));

    const auto whole = Rectangle<float> (0.0f, 0.0f, w * 3.0f, h * 3.0f);
    for (int i = 0; i < 11; ++i)
    {
        g.setColour (juce::Colours::black.withAlpha (0.028f + 0.004f * (float) i));
        g.fillRoundedRectangle (whole.reduced (11.0f - (float) i), 4.0f + (float) i);
    }

    const auto rim = whole.reduced (11.0f);
    g.setColour (palette::browserRim);
    g.fillRoundedRectangle (rim, 4.0f);
    g.setColour (palette::browserBody);
    g.fillRoundedRectangle (rim.reduced (1.0f), 3.0f);
    g.restoreState();
}

void paintTrash (Graphics& g, float w, float h, Colour colour)
{
    const juce::Point<float> c { w * 0.5f, h * 0.5f };
    g.setColour (colour);

    Path lid;
    lid.addRoundedRectangle (c.x - 6.0f, c.y - 5.5f, 12.0f, 1.8f, 0.8f);
    lid.addRoundedRectangle (c.x - 2.0f, c.y - 7.0f, 4.0f, 2.0f, 0.8f);
    g.fillPath (lid);

    Path can;
    can.startNewSubPath (c.x - 4.8f, c.y - 2.8f);
    can.lineTo (c.x - 4.0f, c.y + 6.5f);
    can.lineTo (c.x + 4.0f, c.y + 6.5f);
    can.lineTo (c.x + 4.8f, c.y - 2.8f);
    can.closeSubPath();
    g.fillPath (can);

    g.setColour (juce::Colours::black.withAlpha (0.45f));
    for (const auto x : { -2.0f, 0.0f, 2.0f })
        g.drawLine (c.x + x, c.y - 1.0f, c.x + x * 0.9f, c.y + 4.8f, 0.8f);
}
}

std::vector<Entry> archiveEntries()
{
    std::vector<Entry> entries {
        { "logo.png", 160, 32, paintLogo },
        { "logo_tessq.png", 92, 32, paintMakerLogo },
        { "lbl_suppressor_mode.png", 196, 48, paintModeLabel },
        { "btn_details_off.png", 248, 64, [] (Graphics& g, float w, float h, const Fonts& f) { paintDetailsTab (g, w, h, f, false); } },
        { "btn_details_on.png", 248, 64, [] (Graphics& g, float w, float h, const Fonts& f) { paintDetailsTab (g, w, h, f, true); } },
        { "btn_bypass.png", 48, 48, [] (Graphics& g, float w, float h, const Fonts&) { paintBypass (g, w, h, false); } },
        { "btn_bypass_active.png", 48, 48, [] (Graphics& g, float w, float h, const Fonts&) { paintBypass (g, w, h, true); } },
        { "btn_solo_default.png", 48, 48, [] (Graphics& g, float w, float h, const Fonts&) { paintSolo (g, w, h, false); } },
        { "btn_solo_active.png", 48, 48, [] (Graphics& g, float w, float h, const Fonts&) { paintSolo (g, w, h, true); } },
        { "knb_thrs.png", 144, 144, paintThresholdKnob },
        { "knb_thrs_bg.png", 260, 300, paintThresholdScale },
        { "knb_sml.png", 68, 68, paintSmallKnob },
        { "knb_sml_bg.png", 104, 104, paintSmallScale },
    };

    static const char* const modes[] = { "link", "wide", "band", "shelf" };
    for (const auto* mode : modes)
    {
        const juce::String word (mode);
        for (const auto active : { false, true })
        {
            entries.push_back ({ "btn_supmode_" + word.toStdString() + (active ? "_active.png" : "_default.png"), 120, 40, [word, active] (Graphics& g, float w, float h, const Fonts& f)
                                 { paintModeButton (g, w, h, f, word, active); } });
        }
    }

    const std::vector<Entry> rest {
        { "thmb_tl.png", 40, 40, [] (Graphics& g, float w, float h, const Fonts&) { paintHandle (g, w, h, palette::red, true); } },
        { "thmb_bl.png", 40, 40, [] (Graphics& g, float w, float h, const Fonts&) { paintHandle (g, w, h, palette::amber, false); } },
        { "lbl_suppressor.png", 120, 20, [] (Graphics& g, float w, float h, const Fonts& f) { paintBandLabel (g, w, h, f, "SUPRESSOR", palette::red); } },
        { "lbl_detector.png", 120, 20, [] (Graphics& g, float w, float h, const Fonts& f) { paintBandLabel (g, w, h, f, "DETECTOR", palette::amber); } },
        { "btn_zoom.png", 32, 32, [] (Graphics& g, float w, float h, const Fonts&) { paintZoom (g, w, h, false); } },
        { "btn_zoom_click.png", 32, 32, [] (Graphics& g, float w, float h, const Fonts&) { paintZoom (g, w, h, true); } },
        { "checkbox_on.png", 20, 20, [] (Graphics& g, float w, float h, const Fonts&) { paintCheckBox (g, w, h, true); } },
        { "checkbox_off.png", 20, 20, [] (Graphics& g, float w, float h, const Fonts&) { paintCheckBox (g, w, h, false); } },
        { "presets/bg_presets.png", 416, 48, paintPresetBar },
    };
    entries.insert (entries.end(), rest.begin(), rest.end());

    static const char* const steps[] = { "presets/btn_presets_prev_default.png", "presets/btn_presets_prev_click.png",
                                         "presets/btn_presets_prev_disabled.png", "presets/btn_presets_next_default.png",
                                         "presets/btn_presets_next_click.png", "presets/btn_presets_next_disabled.png" };
    for (int i = 0; i < 6; ++i)
        entries.push_back ({ steps[i], 48, 48, [i] (Graphics& g, float w, float h, const Fonts&) { paintStepButton (g, w, h, i >= 3, i % 3); } });

    return entries;
}

std::vector<Entry> compiledEntries()
{
    auto button = [] (const char* name, int width, const char* text, ButtonColours colours, Icon icon = Icon::none, bool dimmed = false)
    {
        return Entry { name, width, 48, [=] (Graphics& g, float w, float h, const Fonts& f)
                       { paintBrowserButton (g, w, h, f, text, colours, icon, dimmed); } };
    };
    auto label = [] (const char* name, int width, const char* text)
    {
        return Entry { name, width, 14, [=] (Graphics& g, float w, float h, const Fonts& f) { paintBrowserLabel (g, w, h, f, text); } };
    };
    auto frame = [] (const char* name, int column, int row)
    {
        return Entry { name, 32, 32, [=] (Graphics& g, float w, float h, const Fonts&) { paintFramePiece (g, w, h, column, row); } };
    };

    return {
        button ("pm_btn_delete_normal.png", 96, "Delete", green),
        button ("pm_btn_delete_pressed.png", 96, "Delete", greenPressed),
        button ("pm_btn_cancel_normal.png", 96, "Cancel", redButton),
        button ("pm_btn_cancel_pressed.png", 96, "Cancel", redPressed),
        button ("pm_btn_save_normal.png", 112, "Save", green),
        button ("pm_btn_save_pressed.png", 112, "Save", greenPressed),
        button ("pm_btn_save_disabled.png", 112, "Save", grey, Icon::none, true),
        button ("pm_btn_overwrite_normal.png", 112, "Overwrite", olive),
        button ("pm_btn_overwrite_pressed.png", 112, "Overwrite", olivePressed),
        label ("pm_lbl_preset_name.png", 106, "PRESET NAME"),
        button ("pm_btn_panel_saveas_normal.png", 144, "Save as...", green, Icon::plus),
        button ("pm_btn_panel_saveas_pressed.png", 144, "Save as...", greenPressed, Icon::plus),
        button ("pm_btn_panel_save_normal.png", 106, "Save", green, Icon::check),
        button ("pm_btn_panel_save_pressed.png", 106, "Save", greenSecond, Icon::check),
        button ("pm_btn_panel_save_disabled.png", 106, "Save", grey, Icon::check, true),
        button ("pm_btn_panel_import_normal.png", 120, "Load...", blue, Icon::arrowIn),
        button ("pm_btn_panel_import_pressed.png", 120, "Load...", bluePressed, Icon::arrowIn),
        button ("pm_btn_panel_export_normal.png", 136, "Export...", redButton, Icon::arrowOut),
        button ("pm_btn_panel_export_pressed.png", 136, "Export...", redPressed, Icon::arrowOut),
        label ("pm_lbl_category.png", 82, "CATEGORY"),
        label ("pm_lbl_preset.png", 60, "PRESET"),
        frame ("pm_frame_top.png", 1, 0),
        frame ("pm_frame_left.png", 0, 1),
        frame ("pm_frame_right.png", 2, 1),
        frame ("pm_frame_bottom.png", 1, 2),
        frame ("pm_frame_top_left.png", 0, 0),
        frame ("pm_frame_top_right.png", 2, 0),
        frame ("pm_frame_bottom_left.png", 0, 2),
        frame ("pm_frame_bottom_right.png", 2, 2),
        frame ("pm_frame_centre.png", 1, 1),
        { "pm_icon_trash_normal.png", 36, 36, [] (Graphics& g, float w, float h, const Fonts&) { paintTrash (g, w, h, Colour (196, 67, 67)); } },
        { "pm_icon_trash_pressed.png", 36, 36, [] (Graphics& g, float w, float h, const Fonts&) { paintTrash (g, w, h, Colour (231, 12, 12)); } },
    };
}

juce::Image render (const Entry& entry, const Fonts& fonts)
{
    juce::Image image (juce::Image::ARGB, entry.pixelWidth, entry.pixelHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    entry.paint (g, (float) entry.pixelWidth * 0.5f, (float) entry.pixelHeight * 0.5f, fonts);
    return image;
}
}
