// Every toolkit widget in one window, drawn with the product's artwork when the build has
// made the asset archive and with the fallbacks otherwise, written out as pictures for a
// person to look at.

#include "ToolkitTestSupport.h"

#include "toolkit/TQAssetManager.h"
#include "toolkit/TQButton.h"
#include "toolkit/TQImageKnob.h"
#include "toolkit/TQList.h"
#include "toolkit/TQRadioButtons.h"
#include "toolkit/TQSwitchButton.h"
#include "toolkit/TQTooltip.h"

namespace
{
// Panel fill colour, and the colour the label check compares against: any pixel under the small
// knob that differs from it counts as label text.
const juce::Colour panelColour { 0xfff6f6f4 };

// Gallery: One of each toolkit widget in a 512 by 335 component. It is its own background
// delegate, so drawBackground paints the panel artwork into the background layer, and the controls
// are drawn over it.
struct Gallery : juce::Component, TQBackground::Delegate
{
    // With a null asset manager every image lookup yields an empty juce::Image and the label font
    // is the default one; the fallback run draws with these.
    explicit Gallery (TQAssetManager* assets)
    {
        const auto image = [&] (const char* name) { return assets != nullptr ? loadArchiveImage (*assets, name) : juce::Image(); };
        const auto labelFont = assets != nullptr ? loadArchiveFont (*assets) : juce::Font();

        background.colour = panelColour;
        background.delegate = this;
        addAndMakeVisible (content);

        bigKnob.knobImage = image ("knb_thrs.png");
        bigKnob.setElementImage (image ("knb_thrs_bg.png"));
        bigKnob.imageOffset = { 30.0f, 50.0f };
        // The test later sets this to 0.75, so the pointer must move between the two snapshots.
        bigKnob.setValue (0.25f);

        // One label style is shared by both small knobs. The height is given both in the font and
        // in fontHeight.
        TQElementStyle labelStyle;
        labelStyle.textColour = juce::Colour (0xff201e18);
        labelStyle.textOffset = { 0.0f, 6.0f };
        labelStyle.font = labelFont.withHeight (24.0f);
        labelStyle.fontHeight = 24.0f;
        smallKnob.knobImage = image ("knb_sml.png");
        smallKnob.setElementContent (image ("knb_sml_bg.png"), "Ratio", labelStyle);
        smallKnob.setValue (0.75f);

        // With no element image the plain knob keeps its fallback drawing, the dot that the
        // changed snapshot checks for movement.
        plainKnob.setElementContent ({}, "Plain", labelStyle);
        plainKnob.setValue (0.5f);

        bypass.onImage = image ("btn_bypass_active.png");
        bypass.offImage = image ("btn_bypass.png");
        // The switch starts on, so turning it off later must change its face.
        bypass.state = true;
        plainSwitch.state = false;

        zoom.normalImage = image ("btn_zoom.png");
        zoom.pressedImage = image ("btn_zoom_click.png");
        zoom.usePressedImage = true;
        zoom.imageSize = { 16.0f, 16.0f };

        // Builds image names from each mode word, for example btn_supmode_link_default.png and
        // btn_supmode_link_active.png, and passes the same size arguments to every button.
        for (const auto* word : { "link", "wide", "band", "shelf" })
            splitType.addButton (image ((juce::String ("btn_supmode_") + word + "_default.png").toRawUTF8()),
                                 image ((juce::String ("btn_supmode_") + word + "_active.png").toRawUTF8()), 60.0f, 20.0f, 2.0f);
        splitType.setValue (1.0f / 3.0f);

        // Three text-only buttons. Each copies the group's default colours except the selected
        // fill, which gets its own red.
        for (int i = 0; i < 3; ++i)
        {
            auto* b = textChoice.addButton ({}, {}, 40.0f, 20.0f, 2.0f);
            b->textNormalColour = juce::Colour (textChoice.defaultTextNormalColour);
            b->textSelectedColour = juce::Colour (textChoice.defaultTextSelectedColour);
            b->textHoverColour = juce::Colour (textChoice.defaultTextHoverColour);
            b->fillNormalColour = juce::Colour (textChoice.defaultFillNormalColour);
            b->fillSelectedColour = juce::Colour (0xffcb3b35);
            b->fillHoverColour = juce::Colour (textChoice.defaultFillHoverColour);
            b->underline = true;
        }
        textChoice.setValue (1.0f);

        // Controls go into content rather than into the gallery itself, and content is what
        // resized hands to background.render.
        for (auto* c : std::initializer_list<juce::Component*> { &bigKnob, &smallKnob, &plainKnob, &bypass, &plainSwitch, &zoom,
                                                                 &plainButton, &splitType, &textChoice })
            content.addAndMakeVisible (c);

        // The zoom list, as the window zoom sets it up.
        list.host = this;
        // The list is its own plate and background delegate, and both are fully transparent, so
        // only fillColour shows. The test samples that fill at (470, 315), inside the list's
        // bounds of 404..484 by 160..316.
        list.plate.delegate = &list;
        list.plate.colour = juce::Colour (0x00000000);
        list.background.delegate = &list;
        list.background.colour = juce::Colour (0x00000000);
        list.fillColour = juce::Colour (0xff202020);
        // Six items of 26 px make 156 px, exactly the height resized gives the list.
        list.itemHeight = 26.0f;
        list.checkedIcon = image ("checkbox_on.png");
        list.uncheckedIcon = image ("checkbox_off.png");
        list.addAndMakeVisible (list.content);
        TQElementStyle itemText;
        itemText.textColour = itemText.pressedTextColour = juce::Colour (0xffcce2f4);
        itemText.selectedTextColour = juce::Colour (0xffffffff);
        itemText.cornerRadius = 0.0f;
        itemText.font = juce::Font (15.5f);
        // Ids run from 0 to 5 in label order and equal the item indices, so setSelectedItem (1)
        // marks 100%. The list owns the items through list.items, and list.content displays them.
        int id = 0;
        for (const auto* label : { "75%", "100%", "125%", "150%", "175%", "200%" })
        {
            auto* item = new ListItemWithIcon();
            item->style = copyListItemStyle (itemText, {});
            item->style.iconSide = 0;
            item->style.iconMargin = 8.0f;
            item->text = label;
            item->id = id++;
            item->delegate = &list;
            list.items.add (item);
        }
        for (auto* item : list.items)
            list.content.addAndMakeVisible (item);
        list.setSelectedItem (1);

        // Matches the window the test opens, and the 1024 by 670 expected from the 2x snapshot.
        setSize (512, 335);
    }

    // Places every control at fixed coordinates. setBounds calls resized only when the size
    // changes, so the radio groups get resized called directly to lay out their buttons.
    // background.render runs last, after every child is in its final place.
    void resized() override
    {
        content.setBounds (getLocalBounds());
        bigKnob.setBounds (412, 44, 88, 88);
        smallKnob.setBounds (300, 60, 44, 44);
        plainKnob.setBounds (230, 60, 44, 44);
        bypass.setBounds (168, 6, 24, 24);
        plainSwitch.setBounds (200, 6, 40, 24);
        zoom.setBounds (486, 10, 16, 16);
        plainButton.setBounds (250, 6, 60, 24);
        splitType.setBounds (108, 174, 248, 22);
        splitType.resized();
        textChoice.setBounds (108, 210, 130, 22);
        textChoice.resized();
        list.setBounds (404, 160, 80, 156);
        // The label check area starts at y 104 because smallKnob sits at y 60 and is 44 px tall.
        background.render (content, (float) getWidth(), (float) getHeight());
    }

    void paint (juce::Graphics& g) override
    {
        // The plain fill goes down first; the rendered background layer is drawn over it.
        g.fillAll (background.colour);
        background.drawInto (g, (float) getWidth(), (float) getHeight());
    }

    // Panel artwork in logical coordinates: a lower panel and a frame.
    void drawBackground (juce::Graphics& g, float w, float h) override
    {
        g.setColour (juce::Colour (0xffe4e1da));
        g.fillRect (juce::Rectangle<float> (0.0f, 168.0f, w, h - 168.0f));
        g.setColour (juce::Colour (0xffc3bdbd));
        g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 1.0f);
    }

    TQBackground background;
    juce::Component content;
    TQImageKnob bigKnob, smallKnob, plainKnob;
    TQSwitchButton bypass, plainSwitch;
    TQButton zoom, plainButton;
    TQRadioButtons splitType, textChoice;
    TQTooltip tooltip;
    SettingsList list;
};

// A copy of the build's asset archive where the reader looks for it, or nothing.
struct GalleryAssets
{
    // Copies the built archive into the temporary folder's application-support layout. Only if the
    // file exists, the directory is created and the copy succeeds is the asset manager made;
    // otherwise assets stays null and the artwork test skips.
    GalleryAssets()
    {
        const auto built = juce::File (SORVELA_BINARY_DIR).getChildFile ("shared-data/appdata/Assets.tqa");
        const auto target = folder.getChildFile ("Application Support/Tessiq/Sorvela/appdata/Assets.tqa");
        if (built.existsAsFile() && target.getParentDirectory().createDirectory() && built.copyFileTo (target))
            assets = std::make_unique<TQAssetManager> ("Sorvela", "appdata/Assets.tqa");
    }

    // The manager is released before its folder is deleted.
    ~GalleryAssets()
    {
        assets.reset();
        folder.deleteRecursively();
    }

    // folder is declared before redirect, so it already exists when redirect is built from it.
    juce::File folder = juce::File::createTempFile ("gallery");
    TQKIT::ScopedCommonApplicationData redirect { folder };
    std::unique_ptr<TQAssetManager> assets;
};

// ASSERT_TRUE in a helper returns only from the helper, so the calling test records the failure
// and carries on.
void writePng (const juce::Image& image, const juce::String& name)
{
    ASSERT_TRUE (toolkit_test::writeTestOutputPng (image, name));
}

// Stops at the first differing pixel. An empty area gives false. Both images must cover the area.
bool regionsDiffer (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return true;
    return false;
}

bool anyPixelDiffersFrom (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) != colour)
                return true;
    return false;
}

// GalleryAssets is built in both runs; the fallback run simply passes no manager to Gallery.
void runGallery (bool withArtwork)
{
    GalleryAssets archive;
    if (withArtwork && archive.assets == nullptr)
        GTEST_SKIP() << "the build made no asset archive";

    Gallery gallery (withArtwork ? archive.assets.get() : nullptr);
    toolkit_test::DesktopWindow window (gallery, 512, 335);
    // The list is shown before any snapshot so that it appears in the pictures.
    gallery.list.show();
    gallery.tooltip.showAt (&gallery.smallKnob, 60, 20, 0, juce::Justification::centred, 4.0f, 0.0f, 0.0f);
    gallery.tooltip.text = "2.5 : 1";
    // The timer callback is called directly ten times instead of waiting for the timer.
    for (int i = 0; i < 10; ++i)
        gallery.tooltip.timerCallback();

    const auto suffix = withArtwork ? juce::String ("artwork") : juce::String ("fallbacks");
    const auto at1x = gallery.createComponentSnapshot (gallery.getLocalBounds(), true, 1.0f);
    // 512 by 335 at scale 2 gives the 1024 by 670 checked below.
    const auto at2x = gallery.createComponentSnapshot (gallery.getLocalBounds(), true, 2.0f);
    writePng (at1x, "toolkit-gallery-" + suffix + "@1x.png");
    writePng (at2x, "toolkit-gallery-" + suffix + "@2x.png");
    EXPECT_EQ (at2x.getWidth(), 1024);
    EXPECT_EQ (at2x.getHeight(), 670);

    // The background layer: panel artwork and the small knob's label below it.
    EXPECT_EQ (at1x.getPixelAt (20, 250), juce::Colour (0xffe4e1da));
    EXPECT_TRUE (anyPixelDiffersFrom (at1x, { 300, 104, 44, 14 }, panelColour)) << "no label under the knob";

    // Live layers: turning a knob moves its pointer; toggling a switch changes its face.
    const auto knobArea = gallery.bigKnob.getBounds();
    const auto plainKnobArea = gallery.plainKnob.getBounds();
    const auto switchArea = gallery.bypass.getBounds();
    gallery.bigKnob.setValue (0.75f);
    gallery.plainKnob.setValue (1.0f);
    gallery.bypass.state = false;
    const auto after = gallery.createComponentSnapshot (gallery.getLocalBounds(), true, 1.0f);
    writePng (after, "toolkit-gallery-" + suffix + "-changed@1x.png");
    EXPECT_TRUE (regionsDiffer (at1x, after, knobArea)) << "the knob pointer does not rotate";
    EXPECT_TRUE (regionsDiffer (at1x, after, plainKnobArea)) << "the fallback dot does not move";
    EXPECT_TRUE (regionsDiffer (at1x, after, switchArea)) << "the switch face does not change";

    // The pop-up list sits above the controls, and a press outside it closes it.
    EXPECT_EQ (at1x.getPixelAt (470, 315), juce::Colour (0xff202020));
    // (20, 20) is far outside the list at x 404..484, so this press lands on the plate and must
    // remove the list from its parent.
    window.click (20, 20);
    EXPECT_EQ (gallery.list.getParentComponent(), nullptr);
}
} // namespace

TEST (ToolkitGallery, WithArtworkFromTheAssetArchive)
{
    runGallery (true);
}

TEST (ToolkitGallery, WithFallbackDrawing)
{
    runGallery (false);
}
