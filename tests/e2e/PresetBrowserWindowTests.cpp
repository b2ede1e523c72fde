#include <gtest/gtest.h>

#include "tests/e2e/XWindowSupport.h"

#include <X11/keysym.h>

#include <algorithm>
#include <functional>
#include <cstring>
#include <grp.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// The preset browser of the built plug-in in a real X window, driven by real pointer
// and keyboard input. Coordinates are the collapsed window's logical pixels at 100 %:
// the name bar at (206, 6, 208, 24), the browser at (136, 4, 370, 206).
namespace
{
namespace fs = std::filesystem;

const fs::path factoryFolder = "/opt/Application Support/Tessiq/Sorvela/Factory Presets";

// The 13 parameter values of a preset file, as the plug-in reads them.
std::vector<float> presetValues (const fs::path& file)
{
    std::ifstream in (file, std::ios::binary);
    std::vector<char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    std::vector<float> values;
    if (bytes.size() < 16 + 13 * 4)
        return values;
    for (int i = 0; i < 13; ++i)
    {
        float v;
        std::memcpy (&v, bytes.data() + 16 + 4 * i, 4);
        values.push_back (v);
    }
    return values;
}

// The children of a folder in the browser's order (case ignored; the installed names
// differ in more than case).
std::vector<fs::path> sortedChildren (const fs::path& folder)
{
    std::vector<fs::path> children;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator (folder, error))
        if (entry.path().filename().string().front() != '.')
            children.push_back (entry.path());
    std::sort (children.begin(), children.end(), [] (const fs::path& a, const fs::path& b)
               { return strcasecmp (a.c_str(), b.c_str()) < 0; });
    return children;
}

// Browser geometry, from the layout of the window and of the browser.
constexpr int viewX = 136, viewY = 4;
std::pair<int, int> categoryRow (int i) { return { viewX + 19 + 40, viewY + 71 + 24 * i + 12 }; }
std::pair<int, int> presetRow (int i)   { return { viewX + 171 + 60, viewY + 71 + 24 * i + 12 }; }
std::pair<int, int> presetDeleteButton (int i) { return { viewX + 171 + 168 - 10, viewY + 71 + 24 * i + 12 }; }
constexpr std::pair<int, int> nameBar { 310, 18 }, previousButton { 218, 18 }, nextButton { 402, 18 };
constexpr std::pair<int, int> saveAsButton { viewX + 23 + 61 + 36, viewY + 20 + 12 };
constexpr std::pair<int, int> outsideTheBrowser { 40, 100 };
// The delete confirmation's box is 250 x 120, centred in the browser's inner area.
constexpr std::pair<int, int> confirmDelete { viewX + 13 + 172 - 125 + 216, viewY + 13 + 90 - 60 + 98 };

class PresetBrowserThroughTheHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (x.display, nullptr) << "needs an X display";
        ASSERT_TRUE (x.hasXTest) << "needs the XTest extension";
        ASSERT_TRUE (host.isLoaded()) << host.loadError();
        host.prepare (44100.0, 512);
    }

    std::vector<float> parameters()
    {
        std::vector<float> values;
        for (int i = 0; i < 13; ++i)
            values.push_back (host.getParameter (i));
        return values;
    }

    void click (e2e::EditorWindow& editor, std::pair<int, int> at) { editor.click (at.first, at.second); }

    bool parametersAre (const std::vector<float>& expected)
    {
        const auto actual = parameters();
        for (size_t i = 0; i < actual.size() && i < expected.size(); ++i)
            if (std::abs (actual[i] - expected[i]) > 1e-6f)
                return false;
        return actual.size() == expected.size();
    }

    fs::path userPresets() const { return fs::path (home.home) / ".config/Application Support/Tessiq/Sorvela/User Presets"; }

    // Waits until the window has painted (the name bar's light background shows), keeps
    // that picture of it and opens the browser; true once the browser shows.
    bool openBrowserOncePainted (e2e::EditorWindow& editor)
    {
        if (! editor.opened || ! editor.runUntil ([&] { return editor.grab().darkPixels (230, 10, 160, 16) == 0; }))
            return false;
        closedWindow = editor.grab();
        return openBrowser (editor);
    }

    // A click on the name bar; true once the browser and the plate behind it show.
    bool openBrowser (e2e::EditorWindow& editor)
    {
        click (editor, nameBar);
        return editor.runUntil ([&] { return editor.grab().differingPixels (closedWindow, 0, 0, 512, 204) > 512 * 150; });
    }

    e2e::ScopedHome home;
    e2e::Display x;
    VstHost host { pluginUnderTest() };
    e2e::Picture closedWindow;
};

void expectValues (const std::vector<float>& actual, const std::vector<float>& expected, const std::string& what)
{
    ASSERT_EQ (actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1e-6f) << what << ", parameter " << i;
}
} // namespace

TEST_F (PresetBrowserThroughTheHost, LoadsStepsSavesAndDeletesPresetsFromTheWindow)
{
    // The installed factory presets, as the browser lists them: the second category's
    // first three presets are picked and stepped through.
    const auto categories = sortedChildren (factoryFolder);
    if (categories.size() < 2 || sortedChildren (categories[1]).size() < 3)
        GTEST_SKIP() << "the factory presets are not installed";
    const auto presets = sortedChildren (categories[1]);

    e2e::EditorWindow editor (x, host);
    ASSERT_TRUE (editor.opened);
    // The window has painted once the name bar's light background shows.
    ASSERT_TRUE (editor.runUntil ([&] { return editor.grab().darkPixels (230, 10, 160, 16) == 0; }));
    const auto closed = editor.grab();

    // Open the browser by clicking the name bar; the window behind it dims.
    const auto browserShows = [&] { return editor.grab().differingPixels (closed, 0, 0, 512, 204) > 512 * 150; };
    click (editor, nameBar);
    EXPECT_TRUE (editor.runUntil (browserShows)) << "the browser and its plate show";
    editor.grab().writePng ("preset-browser-window.png");

    // Pick a factory preset: the host sees the parameters change to the file's values.
    click (editor, categoryRow (1));
    click (editor, presetRow (1));
    editor.runUntil ([&] { return parametersAre (presetValues (presets[1])); });
    expectValues (parameters(), presetValues (presets[1]), "the clicked preset");
    EXPECT_GT (editor.editsOf (4).size(), 0u) << "the host is told of the change";

    // Step with next and previous from the name bar, the browser closed.
    click (editor, outsideTheBrowser);
    EXPECT_TRUE (editor.runUntil ([&] { return editor.grab().differingPixels (closed, 0, 40, 512, 164) < 512 * 20; }))
        << "the browser closed";
    struct Step { std::pair<int, int> button; size_t preset; const char* what; };
    for (const auto& step : { Step { nextButton, 2, "next" }, Step { previousButton, 1, "previous" },
                              Step { previousButton, 0, "previous again" } })
    {
        click (editor, step.button);
        editor.runUntil ([&] { return parametersAre (presetValues (presets[step.preset])); });
        expectValues (parameters(), presetValues (presets[step.preset]), step.what);
        if (step.preset == 2)
            editor.grab().writePng ("preset-name-bar-window.png");
    }

    // Keys typed through the X server into the sanitized plug-in are lost now and then
    // (part of the name or the Return never arrives); the in-process browser tests type into the
    // same box under the sanitizer. Saving and deleting from the window is left to Release.
    if (SORVELA_HAS_ADDRESS_SANITIZER)
        return;

    // Save it under a new name typed into the save-as box.
    const auto saved = parameters();
    click (editor, nameBar);
    ASSERT_TRUE (editor.runUntil (browserShows));
    click (editor, saveAsButton);
    // The right end of the box's light name field, clear of the selected name.
    ASSERT_TRUE (editor.runUntil ([&] { return editor.grab().darkPixels (395, 101, 22, 16, 200) == 0; }))
        << "the save-as box shows";
    editor.type ("e2e preset");
    editor.run (200);
    editor.grab().writePng ("preset-browser-window-save-as.png");
    editor.pressKey (XK_Return);
    const auto file = userPresets() / "e2e preset.sorvelapreset";
    ASSERT_TRUE (editor.runUntil ([&] { return fs::is_regular_file (file); }))
        << "the typed name reached the field and became the file";
    expectValues (presetValues (file), saved, "the saved file");

    // The new preset is shown and current in "User Presets"; delete it after confirming.
    editor.run (300);
    const auto beforeDelete = editor.grab();
    click (editor, presetDeleteButton (0));
    EXPECT_TRUE (editor.runUntil ([&] { return editor.grab().differingPixels (beforeDelete, 200, 50, 240, 110) > 5000; }))
        << "the confirmation shows";
    editor.grab().writePng ("preset-browser-window-delete.png");
    EXPECT_TRUE (fs::exists (file)) << "nothing is deleted before the confirmation";
    click (editor, confirmDelete);
    EXPECT_TRUE (editor.runUntil ([&] { return ! fs::exists (file); }));
}

// In Ardour 7 a click into the plug-in's window moves the X focus to Ardour's window and
// back. JUCE's window then hands the keyboard to the component it remembered from before
// the click; the browser's list, focused by the press on Save As, took the keyboard from the
// name field that the box had just focused, and typing changed nothing.
TEST_F (PresetBrowserThroughTheHost, TheSaveAsNameTakesTypingWhenTheHostMovesTheFocusAwayAndBack)
{
    // Keys typed into the sanitized plug-in are lost now and then (see above).
    if (SORVELA_HAS_ADDRESS_SANITIZER)
        GTEST_SKIP() << "typing through the X server is left to Release";

    e2e::EditorWindow editor (x, host);
    ASSERT_TRUE (editor.opened);
    ASSERT_TRUE (editor.runUntil ([&] { return editor.grab().darkPixels (230, 10, 160, 16) == 0; }));
    const auto closed = editor.grab();
    // As in Ardour, the plug-in's own window holds the X focus.
    editor.giveFocusBack();

    click (editor, nameBar);
    ASSERT_TRUE (editor.runUntil ([&] { return editor.grab().differingPixels (closed, 0, 0, 512, 204) > 512 * 150; }));
    const auto boxShows = [&] { return editor.grab().darkPixels (395, 101, 22, 16, 200) == 0; };
    const auto clickWhileTheHostTakesTheFocus = [&] (std::pair<int, int> at)
    {
        editor.movePointer (at.first, at.second);
        editor.button (true);
        editor.takeFocusAway();
        editor.button (false);
        editor.giveFocusBack();
    };
    const auto openSaveAsWhileTheHostTakesTheFocus = [&]
    {
        clickWhileTheHostTakesTheFocus (saveAsButton);
        return editor.runUntil (boxShows);
    };

    // Typing, Backspace and Return.
    ASSERT_TRUE (openSaveAsWhileTheHostTakesTheFocus()) << "the save-as box shows";
    editor.type ("kept focusx");
    editor.pressKey (XK_BackSpace);
    editor.run (200);
    editor.grab().writePng ("preset-browser-window-save-as-focus.png");
    editor.pressKey (XK_Return);
    const auto file = userPresets() / "kept focus.sorvelapreset";
    EXPECT_TRUE (editor.runUntil ([&] { return fs::is_regular_file (file); })) << "the typed name became the file";

    // A click into the name field, right of the prefilled name, keeps the keyboard there.
    ASSERT_TRUE (openSaveAsWhileTheHostTakesTheFocus()) << "the save-as box shows again";
    clickWhileTheHostTakesTheFocus ({ 400, 109 });
    editor.type (" two");
    editor.pressKey (XK_Return);
    EXPECT_TRUE (editor.runUntil ([&] { return fs::is_regular_file (userPresets() / "kept focus two.sorvelapreset"); }))
        << "the typed words were added to the name";

    // Escape closes the box and saves nothing.
    ASSERT_TRUE (openSaveAsWhileTheHostTakesTheFocus()) << "the save-as box shows a third time";
    editor.type ("not saved");
    editor.pressKey (XK_Escape);
    EXPECT_TRUE (editor.runUntil ([&] { return ! boxShows(); })) << "Escape closed the box";
    EXPECT_EQ (sortedChildren (userPresets()).size(), 2u) << "nothing more was saved";
}

// With zenity or kdialog installed JUCE runs it as the file dialogue; a stand-in for one,
// with the machine's own of both hidden, answers with a path of the test's choosing and
// writes down how it was asked.
TEST_F (PresetBrowserThroughTheHost, ExportsAndImportsThroughZenityAndKdialog)
{
    const auto log = fs::path (home.home) / "dialogue.log";
    const auto answer = fs::path (home.home) / "dialogue.answer";
    test_support::ScopedFileDialoguePrograms programs (home.home);

    const auto answerWith = [&] (const fs::path& path)
    {
        std::ofstream (answer) << path.string() << "\n";
    };
    const auto logText = [&]
    {
        std::ifstream in (log);
        return std::string ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    };
    const auto bytesOf = [] (const fs::path& file)
    {
        std::ifstream in (file, std::ios::binary);
        return std::string ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    };

    // Export and Import in the header row; Cancel and Overwrite in the confirmation box.
    constexpr std::pair<int, int> exportButton { viewX + 23 + 325 - 34, viewY + 20 + 12 };
    constexpr std::pair<int, int> importButton { viewX + 23 + 325 - 68 - 8 - 30, viewY + 20 + 12 };
    constexpr std::pair<int, int> cancelReplace { confirmDelete.first - 8 - 58, confirmDelete.second };
    constexpr std::pair<int, int> confirmReplace { confirmDelete.first - 4, confirmDelete.second };

    // Only zenity is told to warn about overwriting; kdialog's save dialogue asks on its own.
    struct Backend { const char* program; const char* saveArgument; const char* overwriteArgument; };
    for (const auto& backend : { Backend { "zenity", "--save", "--confirm-overwrite" },
                                 Backend { "kdialog", "--getsavefilename", nullptr } })
    {
        SCOPED_TRACE (backend.program);
        fs::remove (log);
        programs.useStandIn (backend.program, "printf '%s\\n' \"$@\" >> '" + log.string() + "'\ncat '" + answer.string() + "'\n");

        e2e::EditorWindow editor (x, host);

        host.setParameter (4, 0.25f);
        const auto exportedState = parameters();
        const auto exported = fs::path (home.home) / "shared";
        const auto exportedFile = fs::path (home.home) / "shared.sorvelapreset";
        fs::remove (exportedFile);
        answerWith (exported);
        ASSERT_TRUE (openBrowserOncePainted (editor));
        click (editor, exportButton);
        editor.runUntil ([&] { return fs::is_regular_file (exportedFile); });
        EXPECT_NE (logText().find ("--title=Export Preset"), std::string::npos) << logText();
        EXPECT_NE (logText().find (backend.saveArgument), std::string::npos) << logText();
        if (backend.overwriteArgument != nullptr)
            EXPECT_NE (logText().find (backend.overwriteArgument), std::string::npos) << logText();
        ASSERT_TRUE (fs::is_regular_file (exportedFile)) << "written with the extension added";
        expectValues (presetValues (exportedFile), exportedState, "the exported file");

        // The same bare name again: the dialogue had no file "shared" to warn about, so
        // the browser asks about "shared.sorvelapreset". Cancel keeps it byte for byte;
        // Overwrite replaces it.
        host.setParameter (4, 0.5f);
        const auto newState = parameters();
        const auto before = bytesOf (exportedFile);
        for (const bool overwrite : { false, true })
        {
            editor.run (200);
            const auto beforeQuestion = editor.grab();
            click (editor, exportButton);
            ASSERT_TRUE (editor.runUntil ([&] { return editor.grab().differingPixels (beforeQuestion, 200, 50, 240, 110) > 5000; }))
                << "the question shows";
            if (! overwrite)
                editor.grab().writePng (std::string ("preset-browser-window-replace-") + backend.program + ".png");
            click (editor, overwrite ? confirmReplace : cancelReplace);
            if (overwrite)
                editor.runUntil ([&] { return bytesOf (exportedFile) != before; });
            else
            {
                editor.run (300);
                EXPECT_EQ (bytesOf (exportedFile), before) << "Cancel keeps the file byte for byte";
            }
        }
        expectValues (presetValues (exportedFile), newState, "the file replaced after Overwrite");

        host.setParameter (4, 0.75f);
        fs::remove (log);
        answerWith (exportedFile);
        click (editor, importButton);
        editor.runUntil ([&] { return parametersAre (newState); });
        EXPECT_NE (logText().find ("--title=Import Preset"), std::string::npos) << logText();
        expectValues (parameters(), newState, "the imported file");
    }
}

// Without zenity and kdialog the plug-in shows JUCE's file browser in a window of its own,
// centred on the screen. It starts in the working folder; the name is typed into its file
// name field and Return or Escape answers.
TEST_F (PresetBrowserThroughTheHost, ExportsAndImportsThroughItsOwnFileBrowser)
{
    if (SORVELA_HAS_ADDRESS_SANITIZER)
        GTEST_SKIP() << "typing through the X server is left to Release";

    e2e::ScopedNoNativeFileDialogues ownDialogues (home.home);
    struct ScopedWorkingFolder
    {
        explicit ScopedWorkingFolder (const fs::path& folder) { fs::current_path (folder); }
        ~ScopedWorkingFolder() { fs::current_path (previous); }
        fs::path previous = fs::current_path();
    } workingFolder (home.home);

    constexpr std::pair<int, int> exportButton { viewX + 23 + 325 - 34, viewY + 20 + 12 };
    constexpr std::pair<int, int> importButton { viewX + 23 + 325 - 68 - 8 - 30, viewY + 20 + 12 };
    // The 600 x 500 window on the 1280 x 1024 screen, and its file name field.
    constexpr int windowX = 340, windowY = 262;
    constexpr std::pair<int, int> fileNameField { windowX + 300, windowY + 439 };
    const auto root = DefaultRootWindow (x.display);

    e2e::EditorWindow editor (x, host);
    ASSERT_TRUE (openBrowserOncePainted (editor));

    const auto open = [&] (std::pair<int, int> button, const char* title)
    {
        click (editor, button);
        return editor.runUntil ([&] { return e2e::windowShown (x.display, root, title); });
    };
    const auto gone = [&] (const char* title) { return editor.runUntil ([&] { return ! e2e::windowShown (x.display, root, title); }); };
    // Opens a file browser and answers it with a typed name and Return.
    const auto choose = [&] (std::pair<int, int> button, const char* title, const char* name)
    {
        if (! open (button, title))
            return false;
        editor.run (300);
        click (editor, fileNameField);
        editor.type (name);
        editor.pressKey (XK_Return);
        return true;
    };
    const auto bytesOf = [] (const fs::path& file)
    {
        std::ifstream in (file, std::ios::binary);
        return std::string ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    };

    // Escape cancels: nothing is written.
    ASSERT_TRUE (open (exportButton, "Export Preset"));
    editor.pressKey (XK_Escape);
    EXPECT_TRUE (gone ("Export Preset"));

    // A new name: the file is written with the extension added.
    host.setParameter (4, 0.25f);
    const auto exportedState = parameters();
    const auto file = fs::path (home.home) / "own.sorvelapreset";
    ASSERT_TRUE (open (exportButton, "Export Preset"));
    editor.run (300);
    click (editor, fileNameField);
    editor.type ("own");
    e2e::grabArea (x.display, root, windowX, windowY, 600, 500).writePng ("own-file-browser-export.png");
    editor.pressKey (XK_Return);
    ASSERT_TRUE (editor.runUntil ([&] { return fs::is_regular_file (file); })) << "the export was written";
    EXPECT_TRUE (gone ("Export Preset"));
    expectValues (presetValues (file), exportedState, "the exported file");

    // The full name of that file: the window asks before replacing it. Escape keeps the
    // file byte for byte, Return replaces it.
    host.setParameter (4, 0.5f);
    const auto newState = parameters();
    const auto before = bytesOf (file);
    ASSERT_TRUE (choose (exportButton, "Export Preset", "own.sorvelapreset"));
    editor.run (300);
    e2e::grabArea (x.display, root, windowX, windowY, 600, 500).writePng ("own-file-browser-replace.png");
    editor.pressKey (XK_Escape);
    editor.run (300);
    EXPECT_EQ (bytesOf (file), before) << "nothing is replaced before the question is answered";
    EXPECT_TRUE (e2e::windowShown (x.display, root, "Export Preset")) << "Escape only answers the question";
    editor.pressKey (XK_Return);
    editor.run (300);
    editor.pressKey (XK_Return);
    EXPECT_TRUE (editor.runUntil ([&] { return bytesOf (file) != before; })) << "Overwrite replaced the file";
    EXPECT_TRUE (gone ("Export Preset"));
    expectValues (presetValues (file), newState, "the replaced file");

    // Import applies the chosen file and closes the browser.
    host.setParameter (4, 0.75f);
    ASSERT_TRUE (choose (importButton, "Import Preset", "own.sorvelapreset"));
    editor.runUntil ([&] { return parametersAre (newState); });
    expectValues (parameters(), newState, "the imported file");
    EXPECT_TRUE (gone ("Import Preset"));

    // The window stays usable while it asks: a click on another file in its list leaves
    // that file alone, and Overwrite replaces the file the question names.
    const auto other = fs::path (home.home) / "other.sorvelapreset";
    std::ofstream (other) << "other";
    const auto listed = sortedChildren (home.home);
    const auto otherRow = (int) (std::find (listed.begin(), listed.end(), other) - listed.begin());
    // In the window: Overwrite at the right of the bottom row; the list's rows are 22 px high.
    constexpr std::pair<int, int> overwriteButton { windowX + 538, windowY + 477 };
    host.setParameter (4, 0.25f);
    const auto answeredState = parameters();
    const auto beforeAnswer = bytesOf (file);
    // Import closed the browser.
    ASSERT_TRUE (openBrowser (editor));
    ASSERT_TRUE (choose (exportButton, "Export Preset", "own.sorvelapreset"));
    editor.run (300);
    click (editor, { windowX + 100, windowY + 55 + 22 * otherRow });
    editor.run (300);
    e2e::grabArea (x.display, root, windowX, windowY, 600, 500).writePng ("own-file-browser-replace-after-a-click.png");
    click (editor, overwriteButton);
    EXPECT_TRUE (editor.runUntil ([&] { return bytesOf (file) != beforeAnswer; })) << "the file asked about was replaced";
    EXPECT_EQ (bytesOf (other), "other") << "the file clicked meanwhile is left byte for byte";
    expectValues (presetValues (file), answeredState, "the file asked about");
}

// In "User Presets", "Default.sorvelapreset" links to something that is no preset: a text
// file, a FIFO or a device. The save-as box opens on the current name, "Default", and
// offers Overwrite for it; the click leaves the linked file as it was and the box says
// "Not saved".
TEST_F (PresetBrowserThroughTheHost, SaveAsOverwriteLeavesAFileThatIsNoPreset)
{
    const auto elsewhere = fs::path (home.home) / "elsewhere";
    const auto link = userPresets() / "Default.sorvelapreset";
    // What the link names, and what it is: its bytes for a text file.
    const auto whatIs = [] (const fs::path& file)
    {
        const auto type = fs::symlink_status (file).type();
        if (type != fs::file_type::regular)
            return std::to_string ((int) type);
        std::ifstream in (file, std::ios::binary);
        return std::string ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    };

    struct Case { const char* name; std::function<bool (const fs::path&)> make; };
    const Case cases[] = {
        { "a text file", [] (const fs::path& at) { return (bool) (std::ofstream (at) << "my notes, not a preset\n"); } },
        { "a FIFO", [] (const fs::path& at) { return ::mkfifo (at.c_str(), 0600) == 0; } },
        // The null device's numbers; only a privileged user can make a device node.
        { "a device", [] (const fs::path& at) { return ::mknod (at.c_str(), S_IFCHR | 0666, makedev (1, 3)) == 0; } },
    };

    // In the save-as box: Overwrite, Cancel, and where "Not saved" shows, left of them.
    constexpr std::pair<int, int> overwriteInTheBox { viewX + 13 + 72 + 144 + 28, viewY + 13 + 109 + 12 };
    constexpr std::pair<int, int> cancelInTheBox { viewX + 13 + 72 + 88 + 24, overwriteInTheBox.second };
    const auto notSavedPixels = [] (const e2e::Picture& picture)
    {
        int red = 0;
        for (int y = viewY + 13 + 109; y < viewY + 13 + 133; ++y)
            for (int x = viewX + 13 + 72; x < viewX + 13 + 72 + 82; ++x)
                if (const auto p = picture.at (x, y); ((p >> 16) & 0xff) > 150 && ((p >> 8) & 0xff) < 130)
                    ++red;
        return red;
    };

    fs::create_directories (userPresets());
    e2e::EditorWindow editor (x, host);
    ASSERT_TRUE (openBrowserOncePainted (editor));
    const auto boxShows = [&] { return editor.grab().darkPixels (395, 101, 22, 16, 200) == 0; };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fs::remove_all (elsewhere);
        fs::create_directories (elsewhere);
        fs::remove (link);
        const auto linked = elsewhere / "linked";
        if (! c.make (linked))
        {
            ASSERT_TRUE (&c == &cases[2] && ::geteuid() != 0) << "could not be made";
            continue;
        }
        fs::create_symlink (linked, link);
        const auto before = whatIs (linked);

        click (editor, saveAsButton);
        ASSERT_TRUE (editor.runUntil (boxShows)) << "the save-as box shows";
        click (editor, overwriteInTheBox);
        EXPECT_TRUE (editor.runUntil ([&] { return notSavedPixels (editor.grab()) > 50; })) << "the box says \"Not saved\"";
        if (&c == &cases[0])
            editor.grab().writePng ("preset-browser-window-overwrite-refused.png");
        EXPECT_EQ (whatIs (linked), before) << "the file the link names is left as it was";
        EXPECT_TRUE (fs::is_symlink (link));
        EXPECT_EQ (std::distance (fs::directory_iterator (elsewhere), fs::directory_iterator()), 1) << "nothing left beside it";

        click (editor, cancelInTheBox);
        ASSERT_TRUE (editor.runUntil ([&] { return ! boxShows(); }));
    }
}

// A preset file that arrives after the browser read the folder (copied in by the user,
// saved by another instance) is never replaced by Save: the box offers Overwrite for it,
// whether it arrived before the box opened (then Return writes nothing) or while the box
// stood open on Save (then the click on Save writes nothing and turns it into Overwrite).
TEST_F (PresetBrowserThroughTheHost, SaveAsNeverReplacesAPresetThatArrivedUnseen)
{
    // Keys typed through the X server into the sanitized plug-in are lost now and then; the
    // in-process browser tests cover the same box under the sanitizer.
    if (SORVELA_HAS_ADDRESS_SANITIZER)
        GTEST_SKIP() << "typing through the X server is left to Release";

    const auto bytesOf = [] (const fs::path& file)
    {
        std::ifstream in (file, std::ios::binary);
        return std::string ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    };

    // The save-as box's Save, and Overwrite in its place; the right end of its name field.
    constexpr std::pair<int, int> saveInTheBox { viewX + 13 + 72 + 144 + 28, viewY + 13 + 109 + 12 };

    e2e::EditorWindow editor (x, host);
    const auto boxShows = [&] { return editor.grab().darkPixels (395, 101, 22, 16, 200) == 0; };
    ASSERT_TRUE (openBrowserOncePainted (editor));

    // A preset of the plug-in's own making, saved from the window, to copy in later.
    host.setParameter (4, 0.25f);
    click (editor, saveAsButton);
    ASSERT_TRUE (editor.runUntil (boxShows));
    editor.type ("seed");
    editor.pressKey (XK_Return);
    const auto seed = userPresets() / "seed.sorvelapreset";
    ASSERT_TRUE (editor.runUntil ([&] { return fs::is_regular_file (seed); }));
    editor.run (200);

    host.setParameter (4, 0.75f);
    const auto current = parameters();

    // Copied in before the box opens: the box offers Overwrite and Return writes nothing.
    const auto lead = userPresets() / "lead.sorvelapreset";
    fs::copy_file (seed, lead);
    const auto arrived = bytesOf (lead);
    click (editor, saveAsButton);
    ASSERT_TRUE (editor.runUntil (boxShows));
    editor.type ("lead");
    editor.run (200);
    editor.grab().writePng ("preset-browser-window-overwrite-arrived.png");
    editor.pressKey (XK_Return);
    editor.run (300);
    EXPECT_EQ (bytesOf (lead), arrived) << "Return never replaces the arrived file";
    editor.pressKey (XK_Escape);
    editor.run (200);

    // Copied in while the box stands open on Save.
    const auto late = userPresets() / "late.sorvelapreset";
    click (editor, saveAsButton);
    ASSERT_TRUE (editor.runUntil (boxShows));
    editor.type ("late");
    editor.run (200);
    const auto showingSave = editor.grab();
    fs::copy_file (seed, late);
    click (editor, saveInTheBox);
    editor.run (300);
    EXPECT_EQ (bytesOf (late), bytesOf (seed)) << "Save never replaces the arrived file";
    EXPECT_GT (editor.grab().differingPixels (showingSave, saveInTheBox.first - 28, saveInTheBox.second - 12, 56, 24), 50)
        << "Save turned into Overwrite";
    editor.grab().writePng ("preset-browser-window-save-became-overwrite.png");

    // Only Overwrite replaces it.
    click (editor, saveInTheBox);
    EXPECT_TRUE (editor.runUntil ([&] { return bytesOf (late) != bytesOf (seed); }));
    expectValues (presetValues (late), current, "the file after Overwrite");
    EXPECT_EQ (bytesOf (lead), arrived);
}

// A preset shared in a group, loaded, changed and saved from the window of a host run as
// root (under sudo with the user's home, say): the file keeps its owner, group and mode.
TEST_F (PresetBrowserThroughTheHost, SaveFromTheWindowKeepsThePresetsOwnerGroupAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user; the tests run as root in CI";

    // Save, left in the header row; Save in the save-as box.
    constexpr std::pair<int, int> saveButton { viewX + 23 + 26, viewY + 20 + 12 };
    constexpr std::pair<int, int> saveInTheBox { viewX + 13 + 72 + 144 + 28, viewY + 13 + 109 + 12 };
    const auto* users = ::getgrnam ("users");
    const gid_t sharedGroup = users != nullptr ? users->gr_gid : 100;

    e2e::EditorWindow editor (x, host);
    ASSERT_TRUE (openBrowserOncePainted (editor));

    // The preset is saved from the window under the name the box opens with, which makes
    // it current, and is then shared as the user would share it.
    click (editor, saveAsButton);
    ASSERT_TRUE (editor.runUntil ([&] { return editor.grab().darkPixels (395, 101, 22, 16, 200) == 0; }));
    click (editor, saveInTheBox);
    ASSERT_TRUE (editor.runUntil ([&] { return sortedChildren (userPresets()).size() == 1; }));
    const auto file = sortedChildren (userPresets()).front();
    ASSERT_EQ (::chown (file.c_str(), 65534, sharedGroup), 0);
    ASSERT_EQ (::chmod (file.c_str(), 0664), 0);

    host.setParameter (4, 0.6f);
    const auto changed = parameters();
    const auto before = presetValues (file);
    click (editor, saveButton);
    ASSERT_TRUE (editor.runUntil ([&] { return presetValues (file) != before; })) << "Save wrote the file";
    expectValues (presetValues (file), changed, "the saved file");

    struct stat info {};
    ASSERT_EQ (::lstat (file.c_str(), &info), 0);
    EXPECT_EQ (info.st_uid, 65534u) << "the owner is kept";
    EXPECT_EQ (info.st_gid, sharedGroup) << "the group is kept";
    EXPECT_EQ (info.st_mode & 07777, 0664u) << "the mode is kept";
}

// Save, Overwrite in the save-as box and Export each replace a preset file only, and
// never one made read-only, even for root (a host run under sudo): the file is left byte
// for byte and the browser says so as each way says it. A text file that took the loaded
// preset's name is refused by Save twice over: the first refusal's rescan lists it again.
TEST_F (PresetBrowserThroughTheHost, EveryWayOfWritingLeavesAFileItMayNotReplaceAndSaysSo)
{
    const auto answer = fs::path (home.home) / "dialogue.answer";
    test_support::ScopedFileDialoguePrograms programs (home.home);
    programs.useStandIn ("zenity", "cat '" + answer.string() + "'\n");

    constexpr std::pair<int, int> saveButton { viewX + 23 + 26, viewY + 20 + 12 };
    constexpr std::pair<int, int> exportButton { viewX + 23 + 325 - 34, viewY + 20 + 12 };
    // In the save-as box: Save, or Overwrite in its place, and Cancel.
    constexpr std::pair<int, int> saveInTheBox { viewX + 13 + 72 + 144 + 28, viewY + 13 + 109 + 12 };
    constexpr std::pair<int, int> cancelInTheBox { viewX + 13 + 72 + 88 + 24, saveInTheBox.second };
    const auto redPixels = [] (const e2e::Picture& picture, int left, int top, int width, int height)
    {
        int red = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                if (const auto p = picture.at (x, y); ((p >> 16) & 0xff) > 150 && ((p >> 8) & 0xff) < 130)
                    ++red;
        return red;
    };
    // "Not saved" or "Not exported" above the preset list, or "Not saved" in the save-as box.
    const auto browserNotice = [&] (const e2e::Picture& p) { return redPixels (p, viewX + 207, viewY + 53, 143, 17); };
    const auto boxNotice = [&] (const e2e::Picture& p) { return redPixels (p, viewX + 13 + 72, viewY + 13 + 109, 82, 24); };
    const auto bytesOf = [] (const fs::path& file)
    {
        std::ifstream in (file, std::ios::binary);
        return std::string ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    };

    e2e::EditorWindow editor (x, host);
    ASSERT_TRUE (openBrowserOncePainted (editor));
    const auto boxShows = [&] { return editor.grab().darkPixels (395, 101, 22, 16, 200) == 0; };

    // The current preset becomes a user preset, saved under the name the box opens with.
    click (editor, saveAsButton);
    ASSERT_TRUE (editor.runUntil (boxShows));
    click (editor, saveInTheBox);
    ASSERT_TRUE (editor.runUntil ([&] { return sortedChildren (userPresets()).size() == 1; }));
    const auto file = sortedChildren (userPresets()).front();
    const auto preset = bytesOf (file);
    editor.run (300);

    enum class Way { save, overwrite, exportOver };
    enum class There { readOnlyPreset, textFile };
    struct Case { const char* name; Way way; There there; };
    const Case cases[] = {
        { "Save over a read-only preset", Way::save, There::readOnlyPreset },
        { "Overwrite over a read-only preset", Way::overwrite, There::readOnlyPreset },
        { "Export over a read-only preset", Way::exportOver, There::readOnlyPreset },
        { "Export over a text file", Way::exportOver, There::textFile },
        { "Save over a text file moved over the loaded preset", Way::save, There::textFile },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The file as the case has it; the browser reopened, so no earlier notice shows.
        fs::remove (file);
        if (c.there == There::textFile)
        {
            const auto notes = userPresets() / "notes.txt";
            std::ofstream (notes) << "my notes, not a preset\n";
            ASSERT_EQ (::chmod (notes.c_str(), 0644), 0);
            fs::rename (notes, file);
        }
        else
        {
            std::ofstream (file, std::ios::binary) << preset;
            ASSERT_EQ (::chmod (file.c_str(), 0444), 0);
        }
        const auto before = bytesOf (file);
        host.setParameter (4, c.way == Way::save ? 0.3f : 0.7f);

        click (editor, outsideTheBrowser);
        ASSERT_TRUE (editor.runUntil ([&] { return editor.grab().differingPixels (closedWindow, 0, 40, 512, 164) < 512 * 20; }));
        ASSERT_TRUE (openBrowser (editor));
        ASSERT_EQ (browserNotice (editor.grab()), 0);

        // Save is clicked twice: the second click meets the file the first one refused.
        for (int attempt = 0; attempt < (c.way == Way::save ? 2 : 1); ++attempt)
        {
            if (c.way == Way::save)
            {
                click (editor, saveButton);
                EXPECT_TRUE (editor.runUntil ([&] { return browserNotice (editor.grab()) > 50; })) << "the browser says \"Not saved\"";
            }
            else if (c.way == Way::overwrite)
            {
                click (editor, saveAsButton);
                ASSERT_TRUE (editor.runUntil (boxShows));
                click (editor, saveInTheBox);
                EXPECT_TRUE (editor.runUntil ([&] { return boxNotice (editor.grab()) > 50; })) << "the box says \"Not saved\"";
            }
            else
            {
                std::ofstream (answer) << file.string() << "\n";
                click (editor, exportButton);
                EXPECT_TRUE (editor.runUntil ([&] { return browserNotice (editor.grab()) > 50; })) << "the browser says \"Not exported\"";
            }
            editor.run (400);
            EXPECT_EQ (bytesOf (file), before) << "left byte for byte, attempt " << attempt + 1;
        }

        if (c.way == Way::save && c.there == There::textFile)
            editor.grab().writePng ("preset-browser-window-save-refused.png");
        if (c.way == Way::overwrite)
        {
            click (editor, cancelInTheBox);
            ASSERT_TRUE (editor.runUntil ([&] { return ! boxShows(); }));
        }

        struct stat info {};
        ASSERT_EQ (::lstat (file.c_str(), &info), 0);
        EXPECT_EQ (info.st_mode & 07777, c.there == There::readOnlyPreset ? 0444u : 0644u);
        EXPECT_EQ (std::distance (fs::directory_iterator (userPresets()), fs::directory_iterator()), 1) << "nothing left beside it";
    }
}

// The window stays live while a file dialogue is open, and while the browser asks about
// replacing a file: the host loads a state, automates a parameter. A file written after
// an answer holds the settings as they were at that answer.
TEST_F (PresetBrowserThroughTheHost, ExportAndSaveAsWriteTheSettingsAtTheAnswer)
{
    const auto go = fs::path (home.home) / "dialogue.go";
    const auto answer = fs::path (home.home) / "dialogue.answer";
    test_support::ScopedFileDialoguePrograms programs (home.home);
    // Answers only once the test has changed the state behind it.
    programs.useStandIn ("zenity", "while [ ! -e '" + go.string() + "' ]; do sleep 0.02; done\n"
                                   "rm -f '" + go.string() + "'\ncat '" + answer.string() + "'\n");

    constexpr std::pair<int, int> exportButton { viewX + 23 + 325 - 34, viewY + 20 + 12 };
    constexpr std::pair<int, int> confirmReplace { confirmDelete.first - 4, confirmDelete.second };
    const auto answerWhenTold = [&] (const fs::path& path) { std::ofstream (answer) << path.string() << "\n"; };
    const auto tell = [&] { std::ofstream (go) << "\n"; };

    e2e::EditorWindow editor (x, host);
    host.setParameter (0, 0.9f);
    const auto loadedLater = host.getChunk();
    host.setParameter (0, 0.3f);
    host.setParameter (4, 0.25f);
    ASSERT_TRUE (openBrowserOncePainted (editor));

    const auto file = fs::path (home.home) / "answered.sorvelapreset";
    answerWhenTold (fs::path (home.home) / "answered");
    click (editor, exportButton);
    editor.run (300);
    host.setChunk (loadedLater);
    host.setParameter (4, 0.6f);
    const auto atTheAnswer = parameters();
    ASSERT_NEAR (atTheAnswer[0], 0.9f, 1e-6f) << "the host's state was loaded";
    tell();
    ASSERT_TRUE (editor.runUntil ([&] { return fs::is_regular_file (file); })) << "the export was written";
    expectValues (presetValues (file), atTheAnswer, "the file exported after a state load and automation");

    // The same bare name again: the browser asks about the file, and the host automates
    // while the question is up.
    tell();
    editor.run (200);
    const auto beforeQuestion = editor.grab();
    click (editor, exportButton);
    ASSERT_TRUE (editor.runUntil ([&] { return editor.grab().differingPixels (beforeQuestion, 200, 50, 240, 110) > 5000; }))
        << "the question shows";
    host.setParameter (4, 0.8f);
    const auto atOverwrite = parameters();
    const auto before = presetValues (file);
    click (editor, confirmReplace);
    ASSERT_TRUE (editor.runUntil ([&] { return presetValues (file) != before; })) << "Overwrite replaced the file";
    expectValues (presetValues (file), atOverwrite, "the file replaced after automation during the question");

    // Keys typed through the X server into the sanitized plug-in are lost now and then.
    if (SORVELA_HAS_ADDRESS_SANITIZER)
        return;

    // The save-as box stands open while the host loads a state and automates.
    const auto boxShows = [&] { return editor.grab().darkPixels (395, 101, 22, 16, 200) == 0; };
    host.setParameter (0, 0.3f);
    click (editor, saveAsButton);
    ASSERT_TRUE (editor.runUntil (boxShows));
    editor.type ("named later");
    host.setChunk (loadedLater);
    host.setParameter (4, 0.45f);
    const auto atSave = parameters();
    editor.pressKey (XK_Return);
    const auto saved = userPresets() / "named later.sorvelapreset";
    ASSERT_TRUE (editor.runUntil ([&] { return fs::is_regular_file (saved); })) << "Save As wrote the file";
    expectValues (presetValues (saved), atSave, "the file saved after a state load and automation");
}
