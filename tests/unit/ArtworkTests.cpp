/*
 * Checks the artwork the plug-in window uses: the images and label font packed into the installed
 * asset archive, and the preset browser's images and four fonts compiled in as binary resources. A
 * fixture copies the build's shared-data folder under a unique temporary root that
 * ScopedCommonApplicationData puts in place of the common application data folder, so
 * TQAssetManager finds the archive as it would after install. Each archive case opens its own
 * TQAssetManager and reads entries with getData or the image and font loaders. It decodes PNGs to
 * check their pixel sizes, sampled colours and brightness, or compares raw bytes between the
 * states of one control.
 */
#include "toolkit/TQAssetManager.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// The build's shared data, laid out as the install puts it below the common application
// data folder, read through the same reader the window uses.
namespace
{
// Each fixture gets a new folder name from juce::Uuid, so repeated or parallel runs never share
// files; TearDown deletes the whole folder.
struct InstalledArchive : public ::testing::Test
{
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("sorvela-artwork-" + juce::Uuid().toString());
    // Declared after root, and members initialise in declaration order, so root is already set
    // when this is built from it.
    TQKIT::ScopedCommonApplicationData scopedRoot { root };
    // SORVELA_BINARY_DIR comes from the build; the archive is expected at
    // shared-data/appdata/Assets.tqa below it.
    juce::File built = juce::File (SORVELA_BINARY_DIR).getChildFile ("shared-data");

    void SetUp() override
    {
        // Stops at once with the cause when the archive was not built, rather than failing every
        // lookup later.
        ASSERT_TRUE (built.getChildFile ("appdata/Assets.tqa").existsAsFile()) << "the build makes the archive";
        // The same product folder the manager opened with "Sorvela" searches below the root, as
        // the folder cases in the archive tests show.
        const auto product = root.getChildFile ("Application Support/Tessiq/Sorvela");
        ASSERT_TRUE (product.createDirectory());
        ASSERT_TRUE (built.copyDirectoryTo (product));
    }

    void TearDown() override { root.deleteRecursively(); }
};

struct Artwork
{
    const char* name;
    int width, height; // pixels: twice the size the window draws
};

// Every image the window reads from the archive.
const Artwork archiveArtwork[] = {
    { "logo.png", 160, 32 },
    { "logo_tessq.png", 92, 32 },
    { "lbl_suppressor_mode.png", 196, 48 },
    { "btn_details_on.png", 248, 64 },
    { "btn_details_off.png", 248, 64 },
    { "btn_bypass.png", 48, 48 },
    { "btn_bypass_active.png", 48, 48 },
    { "btn_solo_default.png", 48, 48 },
    { "btn_solo_active.png", 48, 48 },
    { "knb_thrs.png", 144, 144 },
    { "knb_thrs_bg.png", 260, 300 },
    { "knb_sml.png", 68, 68 },
    { "knb_sml_bg.png", 104, 104 },
    { "btn_supmode_link_default.png", 120, 40 },
    { "btn_supmode_link_active.png", 120, 40 },
    { "btn_supmode_wide_default.png", 120, 40 },
    { "btn_supmode_wide_active.png", 120, 40 },
    { "btn_supmode_band_default.png", 120, 40 },
    { "btn_supmode_band_active.png", 120, 40 },
    { "btn_supmode_shelf_default.png", 120, 40 },
    { "btn_supmode_shelf_active.png", 120, 40 },
    { "thmb_tl.png", 40, 40 },
    { "thmb_bl.png", 40, 40 },
    { "lbl_suppressor.png", 120, 20 },
    { "lbl_detector.png", 120, 20 },
    { "btn_zoom.png", 32, 32 },
    { "btn_zoom_click.png", 32, 32 },
    { "checkbox_on.png", 20, 20 },
    { "checkbox_off.png", 20, 20 },
    { "presets/bg_presets.png", 416, 48 },
    { "presets/btn_presets_prev_default.png", 48, 48 },
    { "presets/btn_presets_prev_click.png", 48, 48 },
    { "presets/btn_presets_prev_disabled.png", 48, 48 },
    { "presets/btn_presets_next_default.png", 48, 48 },
    { "presets/btn_presets_next_click.png", 48, 48 },
    { "presets/btn_presets_next_disabled.png", 48, 48 },
};

// The preset browser's images, compiled in.
const Artwork compiledArtwork[] = {
    { "pm_btn_delete_normal_png", 96, 48 },
    { "pm_btn_delete_pressed_png", 96, 48 },
    { "pm_btn_cancel_normal_png", 96, 48 },
    { "pm_btn_cancel_pressed_png", 96, 48 },
    { "pm_btn_save_normal_png", 112, 48 },
    { "pm_btn_save_pressed_png", 112, 48 },
    { "pm_btn_save_disabled_png", 112, 48 },
    { "pm_btn_overwrite_normal_png", 112, 48 },
    { "pm_btn_overwrite_pressed_png", 112, 48 },
    { "pm_lbl_preset_name_png", 106, 14 },
    { "pm_btn_panel_saveas_normal_png", 144, 48 },
    { "pm_btn_panel_saveas_pressed_png", 144, 48 },
    { "pm_btn_panel_save_normal_png", 106, 48 },
    { "pm_btn_panel_save_pressed_png", 106, 48 },
    { "pm_btn_panel_save_disabled_png", 106, 48 },
    { "pm_btn_panel_import_normal_png", 120, 48 },
    { "pm_btn_panel_import_pressed_png", 120, 48 },
    { "pm_btn_panel_export_normal_png", 136, 48 },
    { "pm_btn_panel_export_pressed_png", 136, 48 },
    { "pm_lbl_category_png", 82, 14 },
    { "pm_lbl_preset_png", 60, 14 },
    { "pm_frame_top_png", 32, 32 },
    { "pm_frame_left_png", 32, 32 },
    { "pm_frame_right_png", 32, 32 },
    { "pm_frame_bottom_png", 32, 32 },
    { "pm_frame_top_left_png", 32, 32 },
    { "pm_frame_top_right_png", 32, 32 },
    { "pm_frame_bottom_left_png", 32, 32 },
    { "pm_frame_bottom_right_png", 32, 32 },
    { "pm_frame_centre_png", 32, 32 },
    { "pm_icon_trash_normal_png", 36, 36 },
    { "pm_icon_trash_pressed_png", 36, 36 },
};

// Requires more than the eight-byte PNG signature, so a file holding only the signature still
// fails.
bool isPng (const char* data, int size)
{
    return size > 8 && std::memcmp (data, "\x89PNG\r\n\x1a\n", 8) == 0;
}

juce::Image decode (const char* data, int size)
{
    // The stream reads the caller's buffer in place without copying, so data must stay valid until
    // decoding ends; here both live within this call. A failed decode gives an invalid image whose
    // zero width and height then fail the size checks.
    juce::MemoryInputStream in (data, (size_t) size, false);
    return juce::PNGImageFormat().decodeImage (in);
}
}

TEST_F (InstalledArchive, HoldsEveryImageTheWindowReadsAsPngAtItsSize)
{
    TQAssetManager assets ("Sorvela", "appdata/Assets.tqa");
    // Without an open archive every lookup below would fail, so the case stops here.
    ASSERT_TRUE (assets.isOpen());

    for (const auto& art : archiveArtwork)
    {
        SCOPED_TRACE (art.name);
        int size = 0;
        // getData fills size with the entry's byte count and returns a pointer into the manager's
        // cache that stays valid until release.
        const auto* data = assets.getData (art.name, &size);
        ASSERT_NE (data, nullptr);
        EXPECT_TRUE (isPng (data, size));

        const auto image = decode (data, size);
        EXPECT_EQ (image.getWidth(), art.width);
        EXPECT_EQ (image.getHeight(), art.height);
        // Each entry is dropped from the cache after use, so the loop does not hold every image at
        // once.
        assets.release (art.name);
    }
}

TEST_F (InstalledArchive, CarriesTheLabelFontAndTheFontLicences)
{
    TQAssetManager assets ("Sorvela", "appdata/Assets.tqa");
    // The typeface built from the archive's font entry must carry the Overpass family name rather
    // than a fallback's.
    EXPECT_EQ (loadArchiveFont (assets).getTypefaceName(), "Overpass");

    // The licence texts are read from the built folder next to the archive, not from inside it.
    for (const auto* licence : { "Overpass-OFL.txt", "RobotoMono-OFL.txt" })
        EXPECT_TRUE (built.getChildFile ("appdata").getChildFile (licence).loadFileAsString().contains ("SIL Open Font License"))
            << licence;
}

// What the controls read back out of the pixels.
TEST_F (InstalledArchive, PixelsTheControlsSampleAreSolid)
{
    TQAssetManager assets ("Sorvela", "appdata/Assets.tqa");

    // The frequency-span slider takes its line colour from the thumb's 4 x 4 centre.
    for (const auto* thumb : { "thmb_tl.png", "thmb_bl.png" })
    {
        const auto image = loadArchiveImage (assets, thumb);
        // For a 40 × 40 thumb this is (18, 18), the top-left pixel of the 4 × 4 centre. Full alpha
        // there means the sampled line colour carries no transparency.
        const auto c = image.getPixelAt (image.getWidth() / 2 - 2, image.getHeight() / 2 - 2);
        EXPECT_EQ (c.getAlpha(), 255) << thumb;
    }
    // The two thumbs must give different line colours at that same point.
    EXPECT_NE (loadArchiveImage (assets, "thmb_tl.png").getPixelAt (18, 18),
               loadArchiveImage (assets, "thmb_bl.png").getPixelAt (18, 18));

    // The details section is filled with the colour near the tab's bottom-right corner.
    for (const auto* tab : { "btn_details_on.png", "btn_details_off.png" })
    {
        const auto image = loadArchiveImage (assets, tab);
        // For the 248 × 64 tab this samples (238, 54), which must be fully opaque.
        EXPECT_EQ (image.getPixelAt (image.getWidth() - 10, image.getHeight() - 10).getAlpha(), 255) << tab;
    }
}

// What the controls assume about the pictures: the knobs turn their cap from an upright
// pointer, the handles sit on the edge their slider runs along, and every two-state
// control shows which state it is in.
TEST_F (InstalledArchive, ImagesShowWhatTheirControlsAssume)
{
    TQAssetManager assets ("Sorvela", "appdata/Assets.tqa");

    for (const auto* knob : { "knb_thrs.png", "knb_sml.png" })
    {
        SCOPED_TRACE (knob);
        const auto image = loadArchiveImage (assets, knob);
        // For the 144 × 144 cap this gives centre (72, 72) and radius 36. The pointer is sampled
        // at (72, 36), and the three dark points at (72, 108), (36, 72) and (108, 72).
        const auto cx = image.getWidth() / 2, cy = image.getHeight() / 2, r = image.getHeight() / 4;
        EXPECT_GT (image.getPixelAt (cx, cy - r).getBrightness(), 0.8f) << "pointer up at rest";
        for (const auto& [x, y] : { std::pair { cx, cy + r }, { cx - r, cy }, { cx + r, cy } })
            EXPECT_LT (image.getPixelAt (x, y).getBrightness(), 0.4f) << x << ", " << y;
    }

    // Sums alpha over rows top to bottom − 1 across the full width, measuring how much of the
    // image is drawn in that band.
    auto opacity = [] (const juce::Image& image, int top, int bottom)
    {
        int sum = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                sum += image.getPixelAt (x, y).getAlpha();
        return sum;
    };
    for (const auto& [thumb, onTop] : { std::pair { "thmb_tl.png", true }, { "thmb_bl.png", false } })
    {
        SCOPED_TRACE (thumb);
        const auto image = loadArchiveImage (assets, thumb);
        const auto h = image.getHeight();
        // For a 40-pixel-high thumb this compares rows 0 to 9 with rows 30 to 39. The top-edge
        // thumb must weigh more at the top and the bottom-edge thumb at the bottom.
        EXPECT_EQ (opacity (image, 0, h / 4) > opacity (image, h - h / 4, h), onTop);
    }

    // Each group lists the faces of one control, and all of them must differ. The last group pairs
    // the two preset arrows, which must not be the same picture either.
    const std::vector<std::vector<const char*>> states = {
        { "btn_details_off.png", "btn_details_on.png" },
        { "btn_bypass.png", "btn_bypass_active.png" },
        { "btn_solo_default.png", "btn_solo_active.png" },
        { "btn_supmode_link_default.png", "btn_supmode_link_active.png" },
        { "btn_supmode_wide_default.png", "btn_supmode_wide_active.png" },
        { "btn_supmode_band_default.png", "btn_supmode_band_active.png" },
        { "btn_supmode_shelf_default.png", "btn_supmode_shelf_active.png" },
        { "btn_zoom.png", "btn_zoom_click.png" },
        { "checkbox_off.png", "checkbox_on.png" },
        { "presets/btn_presets_prev_default.png", "presets/btn_presets_prev_click.png", "presets/btn_presets_prev_disabled.png" },
        { "presets/btn_presets_next_default.png", "presets/btn_presets_next_click.png", "presets/btn_presets_next_disabled.png" },
        { "presets/btn_presets_prev_default.png", "presets/btn_presets_next_default.png" },
    };
    // Every unordered pair in a group is compared once, so three faces give three pairs.
    for (const auto& faces : states)
    {
        for (size_t i = 0; i < faces.size(); ++i)
        {
            for (size_t j = i + 1; j < faces.size(); ++j)
            {
                int sizeA = 0, sizeB = 0;
                const auto* a = assets.getData (faces[i], &sizeA);
                const auto* b = assets.getData (faces[j], &sizeB);
                ASSERT_TRUE (a != nullptr && b != nullptr);
                // Compares encoded file bytes, not pixels. Sizes are compared first, so memcmp
                // only runs on equal lengths and never reads past the shorter entry.
                EXPECT_FALSE (sizeA == sizeB && std::memcmp (a, b, (size_t) sizeA) == 0)
                    << faces[i] << " and " << faces[j] << " look alike";
            }
        }
    }
}

// These resources need no installed folder, so this case runs without the fixture.
TEST (CompiledArtwork, EmbedsThePresetBrowserImagesAndTheFourFonts)
{
    for (const auto& art : compiledArtwork)
    {
        SCOPED_TRACE (art.name);
        int size = 0;
        // A name with no resource gives null, which stops this case.
        const auto* data = BinaryData::getNamedResource (art.name, size);
        ASSERT_NE (data, nullptr);
        EXPECT_TRUE (isPng (data, size));
        const auto image = decode (data, size);
        EXPECT_EQ (image.getWidth(), art.width);
        EXPECT_EQ (image.getHeight(), art.height);
    }

    struct Font
    {
        const char* resource;
        const char* family;
        const char* style;
    };
    const Font fonts[] = {
        { "OverpassRegular_ttf", "Overpass", "Regular" },
        { "OverpassSemiBold_ttf", "Overpass", "SemiBold" },
        { "RobotoMonoRegular_ttf", "Roboto Mono", "Regular" },
        { "RobotoMonoMedium_ttf", "Roboto Mono", "Medium" },
    };
    for (const auto& font : fonts)
    {
        SCOPED_TRACE (font.resource);
        int size = 0;
        const auto* data = BinaryData::getNamedResource (font.resource, size);
        ASSERT_NE (data, nullptr);
        // Builds a typeface from the embedded bytes. Its family and style must match, so each
        // resource holds the weight its name promises.
        const auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), font.family);
        EXPECT_EQ (typeface->getStyle(), font.style);
    }
}
