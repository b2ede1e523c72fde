#include <gtest/gtest.h>

#include "engine/SorvelaAudioProcessor.h"
#include "tests/unit/ToolkitTestSupport.h"
#include "toolkit/TQWindowZoom.h"

#include <cstdlib>
#include <memory>
#include <optional>

namespace
{
    using toolkit_test::mouseAt;

    // Points HOME at an empty folder, so the settings file lives there while the test runs.
    struct TemporaryHome
    {
        TemporaryHome()
        {
            if (const char* home = std::getenv ("HOME"))
                previousHome = juce::String (home);
            if (const char* config = std::getenv ("XDG_CONFIG_HOME"))
                previousConfig = juce::String (config);

            folder.createDirectory();
            ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
            ::unsetenv ("XDG_CONFIG_HOME");
        }

        ~TemporaryHome()
        {
            if (previousHome) ::setenv ("HOME", previousHome->toRawUTF8(), 1); else ::unsetenv ("HOME");
            if (previousConfig) ::setenv ("XDG_CONFIG_HOME", previousConfig->toRawUTF8(), 1);
            folder.deleteRecursively();
        }

        juce::File settingsFile() const
        {
            return folder.getChildFile (".config/Application Support/Tessiq/Sorvela/Sorvela.settings");
        }

        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("sorvela-zoom-home-" + juce::Uuid().toString());
        std::optional<juce::String> previousHome, previousConfig;
    };

    // What another instance of the plug-in leaves on disk.
    void storeZoom (const char* text)
    {
        TQGlobalSettings other;
        if (text == nullptr)
            other.propertiesFile->removeValue ("Zoom");
        else
            other.propertiesFile->setValue ("Zoom", juce::String (text));
        other.propertiesFile->save();
    }

    void click (juce::Component& c)
    {
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        c.mouseDown (mouseAt (c, centre.x, centre.y));
        c.mouseUp (mouseAt (c, centre.x, centre.y));
    }

    int tickedItem (const TQWindowZoom& zoom)
    {
        int ticked = -1;
        for (auto* item : zoom.list.items)
            if (item->selected)
            {
                EXPECT_EQ (ticked, -1) << "more than one item ticked";
                ticked = item->id;
            }
        return ticked;
    }

    // The window as the editor lays it out: the button top right, the list below it.
    struct Window : juce::Component
    {
        Window() { setSize (512, 204); }

        void layOut (TQWindowZoom& zoom)
        {
            zoom.zoomButton.setBounds (486, 10, 16, 16);
            zoom.list.setBounds (404, 12, 80, (int) (2.0f * zoom.list.frameSize + zoom.list.itemHeight * 6.0f));
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2b2f36)); }
    };

    class WindowZoom : public ::testing::Test
    {
    protected:
        void SetUp() override    { juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); }
        void TearDown() override { juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); }

        TemporaryHome home;
    };
}

TEST_F (WindowZoom, InitAppliesTheStoredZoomWhenItIsFrom20To300Percent)
{
    struct Case { const char* stored; float alreadyApplied; float expectedScale; int expectedTicked; };
    const Case cases[] = {
        { nullptr, 1.0f, 1.0f,  1 },
        { "150",   1.0f, 1.5f,  3 },
        { "75",    1.0f, 0.75f, 0 },
        { "200",   1.0f, 2.0f,  5 },
        { "110",   1.0f, 1.1f,  1 },  // applied, but no item matches
        { "20",    1.0f, 0.2f,  1 },
        { "300",   1.0f, 3.0f,  1 },
        { "19",    1.0f, 1.0f,  1 },
        { "301",   1.0f, 1.0f,  1 },
        { "abc",   1.0f, 1.0f,  1 },
        { "",      1.0f, 1.0f,  1 },
        { "-150",  1.0f, 1.0f,  1 },
        { "1.5e2", 1.0f, 1.5f,  3 },
        // Exponents past an int's digits: far out of range, whatever JUCE's int makes of them.
        { "1.5e4294967298", 1.0f, 1.0f, 1 },
        { "15e99999999999", 1.0f, 1.0f, 1 },
        // Another window of the process already shows 150 %.
        { "100",   1.5f, 1.0f,  1 },
        { "abc",   1.5f, 1.5f,  3 },
        { "175",   1.5f, 1.75f, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("stored ") + (c.stored != nullptr ? juce::String (c.stored).quoted() : "nothing")
                      + " at " + juce::String (c.alreadyApplied));
        juce::Desktop::getInstance().setGlobalScaleFactor (c.alreadyApplied);

        // The settings object is older than the value: init must read the file anew.
        TQGlobalSettings settings;
        storeZoom (c.stored);

        Window window;
        TQWindowZoom zoom;
        zoom.init (&window, &settings, nullptr);

        EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), c.expectedScale);
        EXPECT_FLOAT_EQ (zoom.scale, c.expectedScale);
        EXPECT_EQ (tickedItem (zoom), c.expectedTicked);
        EXPECT_EQ (zoom.zoomButton.getParentComponent(), &window);
        EXPECT_TRUE (zoom.zoomButton.isVisible());
        EXPECT_EQ (zoom.list.getParentComponent(), nullptr);

        // Reading never writes: an ignored value stays as it was.
        if (c.stored != nullptr)
        {
            EXPECT_EQ (settings.propertiesFile->getValue ("Zoom"), c.stored);
        }
    }
}

TEST_F (WindowZoom, ChoosingFromTheListStoresAppliesAndCloses)
{
    Window window;
    auto processor = std::make_unique<SorvelaAudioProcessor>();
    TQWindowZoom zoom;
    zoom.init (&window, &processor->getSettings(), nullptr);
    window.layOut (zoom);

    ASSERT_EQ (zoom.list.items.size(), 6);
    const char* labels[] = { "75%", "100%", "125%", "150%", "175%", "200%" };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (zoom.list.items[i]->text, labels[i]);
    EXPECT_EQ (zoom.list.getHeight(), 156);

    // Clicks through the window's peer, as the user makes them.
    toolkit_test::DesktopWindow onScreen (window, window.getWidth(), window.getHeight());
    onScreen.click (494.0f, 18.0f);
    ASSERT_EQ (zoom.list.getParentComponent(), &window);
    EXPECT_EQ (zoom.list.plate.getParentComponent(), &window);
    EXPECT_EQ (zoom.list.plate.getBounds(), window.getLocalBounds());

    onScreen.pause();
    onScreen.click (444.0f, 12.0f + 13.0f);  // "75%", the first row of the list
    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 0.75f);
    EXPECT_FLOAT_EQ (zoom.scale, 0.75f);
    EXPECT_EQ (zoom.list.getParentComponent(), nullptr);
    EXPECT_EQ (zoom.list.plate.getParentComponent(), nullptr);
    EXPECT_EQ (tickedItem (zoom), 0);

    // Saved at once, not 3 s later: the file on disk already holds it.
    juce::PropertiesFile onDisk (home.settingsFile(), TQGlobalSettings::settingsFileOptions ("Sorvela"));
    EXPECT_EQ (onDisk.getValue ("Zoom"), "75");

    // A new processor of a new host session reads it, and its window shows 75 %.
    processor.reset();
    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
    SorvelaAudioProcessor next;
    EXPECT_EQ (next.getSettings().propertiesFile->getValue ("Zoom"), "75");

    Window nextWindow;
    TQWindowZoom nextZoom;
    nextZoom.init (&nextWindow, &next.getSettings(), nullptr);
    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 0.75f);
    EXPECT_EQ (tickedItem (nextZoom), 0);
}

TEST_F (WindowZoom, ThePlateAndTheButtonCloseTheList)
{
    Window window;
    TQGlobalSettings settings;
    TQWindowZoom zoom;
    zoom.init (&window, &settings, nullptr);
    window.layOut (zoom);

    toolkit_test::DesktopWindow onScreen (window, window.getWidth(), window.getHeight());

    // A press outside the list, or on the button again, lands on the plate and closes the
    // list without a choice.
    for (auto outside : { juce::Point<float> (10.0f, 150.0f), juce::Point<float> (494.0f, 18.0f) })
    {
        SCOPED_TRACE (outside.toString());
        onScreen.pause();
        onScreen.click (494.0f, 18.0f);
        ASSERT_TRUE (zoom.list.isShowing());
        onScreen.pause();
        onScreen.click (outside.x, outside.y);
        EXPECT_EQ (zoom.list.getParentComponent(), nullptr);
        EXPECT_EQ (zoom.list.plate.getParentComponent(), nullptr);
    }
    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f);
    EXPECT_FALSE (settings.propertiesFile->containsKey ("Zoom"));

    // Without a plate the button itself toggles the list.
    zoom.list.usePlate = false;
    click (zoom.zoomButton);
    ASSERT_TRUE (zoom.list.isShowing());
    click (zoom.zoomButton);
    EXPECT_EQ (zoom.list.getParentComponent(), nullptr);
}

TEST_F (WindowZoom, SnapshotOfTheOpenListWithTheArchiveArtwork)
{
    // The archive the build makes, at its installed place below a temporary shared folder.
    const juce::File archive (SORVELA_BINARY_DIR "/shared-data/appdata/Assets.tqa");
    ASSERT_TRUE (archive.existsAsFile()) << archive.getFullPathName();
    const auto shared = home.folder.getChildFile ("shared");
    const auto installed = shared.getChildFile ("Application Support/Tessiq/Sorvela/appdata/Assets.tqa");
    installed.getParentDirectory().createDirectory();
    ASSERT_TRUE (archive.copyFileTo (installed));
    TQKIT::ScopedCommonApplicationData sharedFolder (shared);
    TQAssetManager assets ("Sorvela", "appdata/Assets.tqa");
    ASSERT_TRUE (assets.isOpen());

    storeZoom ("125");
    TQGlobalSettings settings;
    Window window;
    TQWindowZoom zoom;
    zoom.init (&window, &settings, &assets);
    window.layOut (zoom);

    EXPECT_TRUE (zoom.zoomButton.normalImage.isValid());
    EXPECT_TRUE (zoom.zoomButton.pressedImage.isValid());
    EXPECT_TRUE (zoom.list.checkedIcon.isValid());
    EXPECT_TRUE (zoom.list.uncheckedIcon.isValid());
    EXPECT_TRUE (zoom.list.items[2]->style.icon.getPixelData() == zoom.list.checkedIcon.getPixelData());
    EXPECT_TRUE (zoom.list.items[0]->style.icon.getPixelData() == zoom.list.uncheckedIcon.getPixelData());

    toolkit_test::DesktopWindow onScreen (window, window.getWidth(), window.getHeight());
    click (zoom.zoomButton);
    ASSERT_TRUE (zoom.list.isShowing());

    // The window's own pixels at twice its size; the desktop factor scales the screen only.
    const auto image = window.createComponentSnapshot (window.getLocalBounds(), true, 2.0f);
    ASSERT_TRUE (toolkit_test::writeTestOutputPng (image, "window-zoom-list.png"));

    // The list's dark fill lies where the layout puts it.
    EXPECT_EQ (image.getPixelAt (2 * 406, 2 * 100).getARGB(), 0xff202020u);
    EXPECT_NE (image.getPixelAt (2 * 300, 2 * 100).getARGB(), 0xff202020u);
}
