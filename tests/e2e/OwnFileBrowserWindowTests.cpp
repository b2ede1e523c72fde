#include <gtest/gtest.h>

#include "tests/e2e/XWindowSupport.h"

#include <X11/XKBlib.h>

#include <fstream>

// JUCE's file browser, which the plug-in shows in a window of its own where neither zenity
// nor kdialog is installed, driven through the built plug-in in our host with real X input.
// The window is 600 x 500, centred on the 1280 x 1024 screen; the plug-in's window is at the
// screen's top-left corner, with its preset browser at (136, 4, 370, 206).
namespace
{
namespace fs = std::filesystem;

constexpr int viewX = 136, viewY = 4;
constexpr std::pair<int, int> nameBar { 310, 18 };
constexpr std::pair<int, int> saveAsButton { viewX + 23 + 61 + 36, viewY + 20 + 12 };
constexpr std::pair<int, int> importButton { viewX + 23 + 325 - 68 - 8 - 30, viewY + 20 + 12 };
constexpr std::pair<int, int> exportButton { viewX + 23 + 325 - 34, viewY + 20 + 12 };
constexpr std::pair<int, int> firstPresetsBin { viewX + 171 + 168 - 10, viewY + 71 + 12 };
constexpr std::pair<int, int> cancelInTheQuestion { viewX + 13 + 172 - 125 + 216 - 8 - 58, viewY + 13 + 90 - 60 + 98 };
constexpr int browserX = 340, browserY = 262;
constexpr std::pair<int, int> fileNameField { browserX + 300, browserY + 432 };
constexpr std::pair<int, int> pathBoxText { browserX + 200, browserY + 21 }, pathBoxArrow { browserX + 515, browserY + 21 };
// The list's rows, folders first: the one folder of the test's comes after the stand-ins'.
constexpr std::pair<int, int> secondRow { browserX + 150, browserY + 77 }, thirdRow { browserX + 150, browserY + 99 };

// An older export to be replaced: a preset file with a one-byte body, as only a preset is.
const std::string oldTake ("qseTtwbz\0\0\0\x01\x11\0\0\0*", 17);

std::string bytesOf (const fs::path& file)
{
    std::ifstream in (file, std::ios::binary);
    return std::string ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
}

// The top-level window given sits above the other in the server's stacking order.
bool isAbove (::Display* display, Window window, Window other)
{
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    int windowAt = -1, otherAt = -1;
    XSync (display, False);
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
        for (unsigned int i = 0; i < count; ++i)  // bottom first
        {
            windowAt = children[i] == window ? (int) i : windowAt;
            otherAt = children[i] == other ? (int) i : otherAt;
        }
    if (children != nullptr)
        XFree (children);
    return windowAt >= 0 && otherAt >= 0 && windowAt > otherAt;
}

template <bool withWindowManager>
class OwnFileBrowserFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (x.display, nullptr) << "needs an X display";
        ASSERT_TRUE (x.hasXTest) << "needs the XTest extension";
        if (withWindowManager)
            ASSERT_TRUE (windowManager->running) << "needs openbox";
        ASSERT_TRUE (host.isLoaded()) << host.loadError();
        host.prepare (44100.0, 512);
        ASSERT_TRUE (editor.opened);
        ASSERT_TRUE (editor.runUntil ([&] { return editor.grab().darkPixels (230, 10, 160, 16) == 0; })) << "the window painted";
        const auto closed = editor.grab();
        editor.click (nameBar.first, nameBar.second);
        ASSERT_TRUE (editor.runUntil ([&] { return editor.grab().differingPixels (closed, 0, 0, 512, 204) > 512 * 150; }))
            << "the preset browser opened";
    }

    void click (std::pair<int, int> at) { editor.click (at.first, at.second); }

    Window browserWindow (const char* title) { return e2e::findShownWindow (x.display, DefaultRootWindow (x.display), title); }

    bool opens (std::pair<int, int> button, const char* title)
    {
        click (button);
        const bool shown = editor.runUntil ([&] { return browserWindow (title) != 0; });
        editor.run (300);
        return shown;
    }

    // Under openbox and a busy machine the browser now and then opens at its smallest size,
    // 300 x 300, whatever the following does later; a user makes it larger, as this does.
    bool atFullSize (Window browser)
    {
        const auto area = e2e::areaOf (x.display, browser);
        if (area.width != 600 || area.height != 500)
            XResizeWindow (x.display, browser, 600, 500);
        return editor.runUntil ([&]
        {
            const auto now = e2e::areaOf (x.display, browser);
            return now.width == 600 && now.height == 500;
        });
    }

    bool closes (const char* title) { return editor.runUntil ([&] { return browserWindow (title) == 0; }); }

    // Saves the current state as a new preset from the save-as box.
    bool saveAs (const std::string& name)
    {
        click (saveAsButton);
        if (! editor.runUntil ([&] { return saveAsBoxShows(); }))
            return false;
        editor.type (name);
        editor.pressKey (XK_Return);
        return editor.runUntil ([&] { return fs::is_regular_file (userPresets() / (name + ".sorvelapreset")); });
    }

    // The right end of the save-as box's light name field.
    bool saveAsBoxShows() { return editor.grab().darkPixels (395, 101, 22, 16, 200) == 0; }

    fs::path userPresets() const { return fs::path (home.home) / ".config/Application Support/Tessiq/Sorvela/User Presets"; }

    // An older export on the disk, and Export with its name typed: Return then asks first.
    bool exportOverAnOldTake()
    {
        std::ofstream (take(), std::ios::binary) << oldTake;
        if (! opens (exportButton, "Export Preset"))
            return false;
        editor.type ("take.sorvelapreset");
        return true;
    }

    fs::path take() const { return fs::path (home.home) / "take.sorvelapreset"; }

    e2e::ScopedHome home;
    // Whatever the machine has installed, JUCE shows its own browser.
    e2e::ScopedNoNativeFileDialogues ownDialogues { home.home };
    struct ScopedWorkingFolder
    {
        explicit ScopedWorkingFolder (const fs::path& folder) { fs::current_path (folder); }
        ~ScopedWorkingFolder() { fs::current_path (previous); }
        fs::path previous = fs::current_path();
    } workingFolder { home.home };
    e2e::Display x;
    std::unique_ptr<e2e::ScopedWindowManager> windowManager { withWindowManager ? std::make_unique<e2e::ScopedWindowManager> (x.display)
                                                                                : nullptr };
    VstHost host { pluginUnderTest() };
    e2e::EditorWindow editor { x, host };
};

using OwnFileBrowserThroughTheHost = OwnFileBrowserFixture<false>;
using OwnFileBrowserThroughTheHostWithAWindowManager = OwnFileBrowserFixture<true>;

// The server repeats a held key after 250 ms, as on many desktops.
class OwnFileBrowserKeys : public OwnFileBrowserThroughTheHost
{
protected:
    void SetUp() override
    {
        OwnFileBrowserThroughTheHost::SetUp();
        XkbSetAutoRepeatRate (x.display, XkbUseCoreKbd, 250, 33);
        XAutoRepeatOn (x.display);
        XSync (x.display, False);
    }

    fs::path folder() const { return fs::path (home.home) / "sub"; }

    // A folder's name added to the path the path box shows.
    void editPath (const std::string& folderName)
    {
        editor.quickClick (pathBoxText.first, pathBoxText.second);
        editor.pressKey (XK_End);
        editor.pressKey (XK_slash);
        editor.type (folderName);
    }

    // The key held on the server, let go over the given window (focused and under the
    // pointer) after the given time; the browser has the focus back after that.
    void holdAndLetGoOver (KeySym key, int milliseconds, Window window, std::pair<int, int> pointer)
    {
        const auto browser = browserWindow ("Export Preset");
        const auto code = XKeysymToKeycode (x.display, key);
        XTestFakeKeyEvent (x.display, code, True, CurrentTime);
        XSync (x.display, False);
        editor.run (milliseconds);
        XSetInputFocus (x.display, window, RevertToPointerRoot, CurrentTime);
        editor.movePointer (pointer.first, pointer.second, 100);
        XTestFakeKeyEvent (x.display, code, False, CurrentTime);
        XSync (x.display, False);
        editor.run (300);
        editor.movePointer (browserX + 300, browserY + 250);
        XSetInputFocus (x.display, browser, RevertToPointerRoot, CurrentTime);
        XSync (x.display, False);
        editor.run (300);
    }
};
} // namespace

// In Ardour the browser's window fell behind the host's window at the first click into the
// host, and Export..., Load..., Save as... and the bins then did nothing visible. Typing
// right after it opened went elsewhere, and Escape did nothing in its name field.
TEST_F (OwnFileBrowserThroughTheHost, StaysWithinReachAndTakesTheKeyboard)
{
    ASSERT_TRUE (saveAs ("seed")) << "a preset with a bin to click";
    const auto files = [&] { return std::distance (fs::directory_iterator (home.home), fs::directory_iterator {}); };
    const auto filesBefore = files();

    // Escape from the name field cancels.
    ASSERT_TRUE (opens (exportButton, "Export Preset"));
    click (fileNameField);
    editor.pressKey (XK_x);
    editor.pressKey (XK_Escape);
    EXPECT_TRUE (closes ("Export Preset")) << "Escape closed the browser";
    EXPECT_EQ (files(), filesBefore) << "nothing was written";

    // A name typed at once, without a click into the name field.
    ASSERT_TRUE (opens (exportButton, "Export Preset"));
    editor.type ("typed");
    editor.pressKey (XK_Return);
    EXPECT_TRUE (editor.runUntil ([&] { return fs::is_regular_file (fs::path (home.home) / "typed.sorvelapreset"); }))
        << "the typed name became the file";
    EXPECT_TRUE (closes ("Export Preset"));

    // Transient for the host's window, so that a window manager keeps it above that.
    ASSERT_TRUE (opens (exportButton, "Export Preset"));
    const auto browser = browserWindow ("Export Preset");
    ASSERT_NE (browser, 0u);
    Window transientFor = 0;
    EXPECT_NE (XGetTransientForHint (x.display, browser, &transientFor), 0);
    EXPECT_EQ (transientFor, editor.window) << "transient for the window that holds the plug-in's";

    // Another window raised over the browser, as the host's editor after a click into it:
    // each button that cannot act while the browser is open brings it back to the front.
    const auto cover = XCreateSimpleWindow (x.display, DefaultRootWindow (x.display), browserX - 40, browserY - 40, 680, 580,
                                            0, 0, WhitePixel (x.display, DefaultScreen (x.display)));
    struct Case { const char* button; std::pair<int, int> at; };
    for (const auto& c : { Case { "Export...", exportButton }, Case { "Load...", importButton }, Case { "Save as...", saveAsButton },
                           Case { "a bin", firstPresetsBin } })
    {
        SCOPED_TRACE (c.button);
        XMapRaised (x.display, cover);
        editor.run (200);
        ASSERT_TRUE (isAbove (x.display, cover, browser)) << "the other window covers the browser";
        click (c.at);
        EXPECT_TRUE (editor.runUntil ([&] { return isAbove (x.display, browser, cover); })) << "the browser came to the front";
        EXPECT_FALSE (saveAsBoxShows()) << "no box opened behind it";
    }
    e2e::grabArea (x.display, DefaultRootWindow (x.display), 0, 0, 1280, 1024).writePng ("own-file-browser-brought-to-front.png");

    // It still takes typing: the keyboard came with it.
    editor.type ("front");
    editor.pressKey (XK_Return);
    EXPECT_TRUE (editor.runUntil ([&] { return fs::is_regular_file (fs::path (home.home) / "front.sorvelapreset"); }));
    XDestroyWindow (x.display, cover);
}

// With the key repeating after 250 ms, as on many desktops, a Return held for 450 ms on the
// name of an existing file raised "Replace ...?" and then answered it through the repeats.
// Only a new press of Return, or a click, answers; the plug-in's own questions (its Save
// As box's Overwrite, the delete question) take no Return at all.
TEST_F (OwnFileBrowserThroughTheHost, AHeldReturnNeverAnswersTheQuestionItRaised)
{
    XkbSetAutoRepeatRate (x.display, XkbUseCoreKbd, 250, 33);
    XAutoRepeatOn (x.display);
    XSync (x.display, False);

    host.setParameter (4, 0.25f);
    ASSERT_TRUE (saveAs ("seed"));
    editor.run (200);
    const auto seed = userPresets() / "seed.sorvelapreset";
    const auto saved = bytesOf (seed);
    host.setParameter (4, 0.75f);

    // The save-as box on the name of that preset offers Overwrite; a held Return writes nothing.
    click (saveAsButton);
    ASSERT_TRUE (editor.runUntil ([&] { return saveAsBoxShows(); }));
    editor.type ("seed");
    editor.holdKey (XK_Return, 450);
    editor.run (300);
    EXPECT_EQ (bytesOf (seed), saved) << "the save-as box's Overwrite took no Return";
    editor.pressKey (XK_Escape);
    editor.run (200);

    // The delete question takes no Return either.
    click (firstPresetsBin);
    editor.holdKey (XK_Return, 450);
    editor.run (300);
    EXPECT_TRUE (fs::exists (seed)) << "the delete question took no Return";
    click (cancelInTheQuestion);

    // The own browser's question.
    const auto take = this->take();
    ASSERT_TRUE (exportOverAnOldTake());
    editor.holdKey (XK_Return, 450);
    editor.run (300);
    e2e::grabArea (x.display, DefaultRootWindow (x.display), browserX, browserY, 600, 500).writePng ("own-file-browser-held-return.png");
    EXPECT_EQ (bytesOf (take), oldTake) << "the held Return only asked";
    EXPECT_NE (browserWindow ("Export Preset"), 0u) << "the question is still asked";

    editor.pressKey (XK_Return);
    EXPECT_TRUE (editor.runUntil ([&] { return bytesOf (take) != oldTake; })) << "a new press of Return answers";
    EXPECT_TRUE (closes ("Export Preset"));
    EXPECT_EQ (bytesOf (take).substr (0, 8), "qseTtwbz") << "a preset file replaced it";
}

// The keypad's Enter is a Return to JUCE but not to its key-state query, so a held one
// raised "Replace ...?" and then answered it through its repeats. An Escape held on the
// question, after a click into the name field, dismissed it and then cancelled the whole
// browser with the typed name. A key's repeats never act on the question its press raised
// or dismissed; a new press after the release acts as it always did.
TEST_F (OwnFileBrowserThroughTheHost, HeldKeysNeverActTwiceOnTheReplaceQuestion)
{
    XkbSetAutoRepeatRate (x.display, XkbUseCoreKbd, 250, 33);
    XAutoRepeatOn (x.display);
    XSync (x.display, False);

    enum class Action { raise, dismissFromTheNameField, dismissFromTheQuestion };
    struct Case { const char* name; KeySym key; Action action; int holdMilliseconds; };
    const Case cases[] = {
        { "the keypad's Enter on the name of an existing file", XK_KP_Enter, Action::raise, 450 },
        { "Return on the name of an existing file", XK_Return, Action::raise, 450 },
        { "Escape after a click into the name field", XK_Escape, Action::dismissFromTheNameField, 600 },
        { "Escape with the question holding the keyboard", XK_Escape, Action::dismissFromTheQuestion, 600 },
    };

    const auto take = this->take();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (exportOverAnOldTake());

        if (c.action == Action::raise)
        {
            editor.holdKey (c.key, c.holdMilliseconds);
            editor.run (300);
            EXPECT_EQ (bytesOf (take), oldTake) << "the held key only asked";
            EXPECT_NE (browserWindow ("Export Preset"), 0u) << "the question is still asked";

            editor.pressKey (c.key);
        }
        else
        {
            editor.pressKey (XK_Return);
            if (c.action == Action::dismissFromTheNameField)
                click (fileNameField);
            editor.holdKey (c.key, c.holdMilliseconds);
            editor.run (300);
            EXPECT_NE (browserWindow ("Export Preset"), 0u) << "the repeats did not cancel the browser";
            EXPECT_EQ (bytesOf (take), oldTake);

            // The typed name is still there: Return asks again and a second Return answers.
            click (fileNameField);
            editor.pressKey (XK_Return);
            editor.run (200);
            EXPECT_EQ (bytesOf (take), oldTake) << "Return asked first";
            editor.pressKey (XK_Return);
        }

        EXPECT_TRUE (editor.runUntil ([&] { return bytesOf (take) != oldTake; })) << "a new press answers";
        EXPECT_TRUE (closes ("Export Preset"));
    }
}

// Ardour hides the plug-in's window by its close button and keeps the editor: no
// effEditClose, and its idle calls go on. The browser stayed on the screen, its path list
// too, and could still write; opened again, the plug-in's window sits in a new window of
// the host's, which covered the browser. It now goes and comes back with the window that
// holds the plug-in's, with what was typed; another instance's browser stays as it is.
// Escape in the path box left the keyboard with no one: the name field has it back.
TEST_F (OwnFileBrowserThroughTheHost, GoesAndComesBackWithTheHostsWindow)
{
    XkbSetAutoRepeatRate (x.display, XkbUseCoreKbd, 250, 33);
    XAutoRepeatOn (x.display);

    // A second instance with its Load... browser open, under the first one's window.
    VstHost secondHost { pluginUnderTest() };
    ASSERT_TRUE (secondHost.isLoaded()) << secondHost.loadError();
    secondHost.prepare (44100.0, 512);
    e2e::EditorWindow second { x, secondHost };
    ASSERT_TRUE (second.runUntil ([&] { return second.grab().darkPixels (230, 10, 160, 16) == 0; }));
    second.click (nameBar.first, nameBar.second);
    second.run (300);
    second.click (importButton.first, importButton.second);
    ASSERT_TRUE (second.runUntil ([&] { return browserWindow ("Import Preset") != 0; }));
    XLowerWindow (x.display, second.window);

    ASSERT_TRUE (opens (exportButton, "Export Preset"));
    const auto browser = browserWindow ("Export Preset");

    // Escape held in the path box ends its edit; typing then goes to the name field.
    editor.quickClick (pathBoxText.first, pathBoxText.second);
    editor.pressKey (XK_End);
    editor.pressKey (XK_x);
    editor.holdKey (XK_Escape, 600);
    ASSERT_NE (browserWindow ("Export Preset"), 0u) << "the repeats did not cancel the browser";
    editor.type ("kept");

    click (pathBoxArrow);
    ASSERT_TRUE (editor.runUntil ([&] { return e2e::pluginWindowsShown (x.display) == 3; })) << "the path list dropped down";
    // The keyboard goes to another window of the plug-in's, as when a window manager hands it
    // on from the host's window that closes: JUCE then keeps the list down by itself.
    XSetInputFocus (x.display, browserWindow ("Import Preset"), RevertToPointerRoot, CurrentTime);
    editor.run (300);
    ASSERT_EQ (e2e::pluginWindowsShown (x.display), 3) << "the list stays down while the plug-in has the keyboard";

    // Hidden by the host: nothing of the first instance's is left on the screen.
    XUnmapWindow (x.display, editor.window);
    EXPECT_TRUE (editor.runUntil ([&] { return e2e::pluginWindowsShown (x.display) == 1; })) << "only the other browser shows";
    editor.run (500);
    EXPECT_EQ (browserWindow ("Export Preset"), 0u);
    EXPECT_NE (browserWindow ("Import Preset"), 0u) << "the other instance's browser stayed";
    EXPECT_FALSE (fs::exists (fs::path (home.home) / "kept.sorvelapreset"));

    // Shown again in a new window of the host's, which the browser stays above.
    const auto hiddenWindow = editor.window;
    const auto pluginWindow = editor.pluginWindow();
    editor.window = XCreateSimpleWindow (x.display, DefaultRootWindow (x.display), 0, 0, (unsigned) editor.width,
                                         (unsigned) editor.height, 0, 0, 0);
    XReparentWindow (x.display, pluginWindow, editor.window, 0, 0);
    XMapRaised (x.display, editor.window);
    XSetInputFocus (x.display, editor.window, RevertToPointerRoot, CurrentTime);
    XDestroyWindow (x.display, hiddenWindow);
    EXPECT_TRUE (editor.runUntil ([&] { return browserWindow ("Export Preset") == browser; })) << "the browser came back";
    editor.run (300);
    Window transientFor = 0;
    EXPECT_NE (XGetTransientForHint (x.display, browser, &transientFor), 0);
    EXPECT_EQ (transientFor, editor.window) << "transient for the host's new window";
    EXPECT_TRUE (isAbove (x.display, browser, editor.window));
    EXPECT_EQ (e2e::pluginWindowsShown (x.display), 2) << "the path list stayed closed";
    e2e::grabArea (x.display, DefaultRootWindow (x.display), 0, 0, 1280, 1024).writePng ("own-file-browser-back-with-the-window.png");

    // What was typed is still there.
    editor.pressKey (XK_Return);
    EXPECT_TRUE (editor.runUntil ([&] { return fs::is_regular_file (fs::path (home.home) / "kept.sorvelapreset"); }));
    EXPECT_NE (browserWindow ("Import Preset"), 0u);

    // Closed by the host while hidden with its window: the close returns and answers nothing.
    ASSERT_TRUE (opens (exportButton, "Export Preset"));
    editor.type ("late");
    XUnmapWindow (x.display, editor.window);
    EXPECT_TRUE (editor.runUntil ([&] { return browserWindow ("Export Preset") == 0; }));
    host.dispatch (effEditClose);
    second.run (300);
    EXPECT_FALSE (fs::exists (fs::path (home.home) / "late.sorvelapreset"));
    EXPECT_NE (browserWindow ("Import Preset"), 0u) << "the other instance's browser stayed";
}

// A Return held on a folder opened it, and its repeats then confirmed the typed name in it,
// or loaded the preset of the clicked name that the folder holds: the list has no row
// selected in the new folder and passes the keys up, the name field confirms on each. The
// press that opens a folder only opens it, however the folder was reached; a new press
// after the release confirms in it as before.
TEST_F (OwnFileBrowserKeys, TheReturnThatOpensAFolderOnlyOpensIt)
{
    // Two presets of one name, the folder's with other settings.
    host.setParameter (4, 0.25f);
    ASSERT_TRUE (saveAs ("outer"));
    host.setParameter (4, 0.75f);
    ASSERT_TRUE (saveAs ("inner"));
    fs::create_directories (folder());
    fs::copy_file (userPresets() / "outer.sorvelapreset", fs::path (home.home) / "take.sorvelapreset");
    fs::copy_file (userPresets() / "inner.sorvelapreset", folder() / "take.sorvelapreset");
    const auto loaded = [&] { return host.getParameter (4); };
    // A preset loaded closes the preset browser, which has Load... in it.
    const auto reopenPresetBrowser = [&] { click (nameBar); editor.run (300); };

    enum class Way { row, typedFolderName, path };
    struct Case { const char* name; bool exporting; Way way; KeySym key; };
    const Case cases[] = {
        { "Export, the folder's row, Return", true, Way::row, XK_Return },
        { "Export, the folder's row, the keypad's Enter", true, Way::row, XK_KP_Enter },
        { "Export, the folder's name typed", true, Way::typedFolderName, XK_Return },
        { "Export, the folder's path typed", true, Way::path, XK_Return },
        { "Load, the folder's row after a preset's", false, Way::row, XK_Return },
        { "Load, the folder's path typed after a preset clicked", false, Way::path, XK_Return },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto title = c.exporting ? "Export Preset" : "Import Preset";
        host.setParameter (4, 0.5f);
        ASSERT_TRUE (opens (c.exporting ? exportButton : importButton, title));

        if (c.exporting)
            editor.type (c.way == Way::typedFolderName ? "sub" : "newname");
        else
            click (thirdRow);  // take.sorvelapreset, by the folder
        if (c.way == Way::row)
            click (secondRow);
        else if (c.way == Way::path)
            editPath ("sub");

        editor.holdKey (c.key, c.exporting ? 450 : 1000);
        editor.run (300);
        const auto written = c.way == Way::typedFolderName ? folder() / "sub.sorvelapreset" : folder() / "newname.sorvelapreset";
        if (c.exporting)
            EXPECT_FALSE (fs::exists (written)) << "the held key wrote nothing";
        else
            EXPECT_FLOAT_EQ (loaded(), 0.5f) << "the held key loaded nothing";
        if (browserWindow (title) == 0)
        {
            ADD_FAILURE() << "the browser closed";
            fs::remove (written);
            if (! c.exporting)
                reopenPresetBrowser();
            continue;
        }

        editor.pressKey (c.key);
        if (c.exporting)
            EXPECT_TRUE (editor.runUntil ([&] { return fs::is_regular_file (written); })) << "a new press writes in the folder";
        else
            EXPECT_TRUE (editor.runUntil ([&] { return loaded() == 0.75f; })) << "a new press loads the folder's preset";
        EXPECT_TRUE (closes (title));
        fs::remove (written);
        if (! c.exporting)
            reopenPresetBrowser();
    }
}

// Escape held with the path list dropped down closed the list and then cancelled the
// browser through its repeats, with the name typed; the repeats of a Return that picked a
// folder from the list dropped it again. The press that closes the list only closes it.
TEST_F (OwnFileBrowserKeys, ThePressThatClosesThePathListOnlyClosesIt)
{
    for (const auto key : { XK_Escape, XK_Return })
    {
        SCOPED_TRACE (key == XK_Escape ? "Escape" : "Return on a folder of the list");
        ASSERT_TRUE (opens (exportButton, "Export Preset"));
        editor.type ("kept");
        const auto windowsShown = e2e::pluginWindowsShown (x.display);
        click (pathBoxArrow);
        ASSERT_TRUE (editor.runUntil ([&] { return e2e::pluginWindowsShown (x.display) == windowsShown + 1; }))
            << "the path list dropped down";
        if (key == XK_Return)
            editor.pressKey (XK_Down);

        editor.holdKey (key, 600);
        editor.run (300);
        EXPECT_EQ (e2e::pluginWindowsShown (x.display), windowsShown) << "the path list stayed closed";
        ASSERT_NE (browserWindow ("Export Preset"), 0u) << "the repeats did not cancel the browser";
        if (e2e::pluginWindowsShown (x.display) > windowsShown)
            editor.pressKey (XK_Escape);

        // The name typed is kept (the folder picked may be one that takes no file).
        const auto written = fs::path (home.home) / "kept.sorvelapreset";
        if (key == XK_Escape)
        {
            click (fileNameField);
            editor.pressKey (XK_Return);
            EXPECT_TRUE (editor.runUntil ([&] { return fs::is_regular_file (written); })) << "the name typed was kept";
        }
        else
        {
            click (fileNameField);
            editor.pressKey (XK_Escape);
        }
        EXPECT_TRUE (closes ("Export Preset"));
        fs::remove (written);
    }
}

// After a path edit ended by Return the keyboard was nobody's, and after Escape the name
// field had it with its text selected: what was typed next went nowhere or replaced the
// name. The name field has it, and typing goes on after the name.
TEST_F (OwnFileBrowserKeys, APathEditLeavesTheNameToTypeOn)
{
    fs::create_directories (folder());
    struct Case { const char* name; KeySym key; fs::path written; };
    const Case cases[] = {
        { "Return, into the folder typed", XK_Return, folder() / "namezq.sorvelapreset" },
        { "Escape, the edit dropped", XK_Escape, fs::path (home.home) / "namezq.sorvelapreset" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (opens (exportButton, "Export Preset"));
        editor.type ("name");
        editPath ("sub");
        editor.pressKey (c.key);
        editor.run (300);
        editor.type ("zq");
        editor.pressKey (XK_Return);
        EXPECT_TRUE (editor.runUntil ([&] { return fs::is_regular_file (c.written); })) << "typing went on after the name";
        if (browserWindow ("Export Preset") != 0)
            editor.pressKey (XK_Escape);
        EXPECT_TRUE (closes ("Export Preset"));
    }
}

// A Return held until "Replace ...?" rose and let go over another window left the key
// held to the browser: its next press there was taken for a repeat and did nothing. A key
// let go anywhere acts at its next press.
TEST_F (OwnFileBrowserKeys, AKeyLetGoOverAnotherWindowActsAtItsNextPress)
{
    const auto other = XCreateSimpleWindow (x.display, DefaultRootWindow (x.display), 40, 700, 200, 200, 0, 0,
                                            WhitePixel (x.display, DefaultScreen (x.display)));
    XSelectInput (x.display, other, KeyPressMask | KeyReleaseMask);
    XMapRaised (x.display, other);
    XSync (x.display, False);

    struct Case { const char* name; Window window; std::pair<int, int> pointer; };
    const Case cases[] = {
        { "the plug-in's window", editor.pluginWindow(), { 300, 150 } },
        { "another program's window", other, { 140, 800 } },
    };

    const auto take = this->take();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (exportOverAnOldTake());
        holdAndLetGoOver (XK_Return, 450, c.window, c.pointer);
        ASSERT_EQ (bytesOf (take), oldTake) << "the held key only asked";
        ASSERT_NE (browserWindow ("Export Preset"), 0u);

        editor.pressKey (XK_Return);
        EXPECT_TRUE (editor.runUntil ([&] { return bytesOf (take) != oldTake; })) << "the first new press answers";
        if (browserWindow ("Export Preset") != 0)
            editor.pressKey (XK_Return);
        EXPECT_TRUE (closes ("Export Preset"));
    }
    XDestroyWindow (x.display, other);
}

// In Ardour with openbox the browser came back 20 px higher each time the plug-in's window
// was closed by its title bar and opened again, until it sat at the screen's corner with
// its title bar above the screen; a path being typed into the path box was lost. It comes
// back where the user left it, with what was typed.
TEST_F (OwnFileBrowserThroughTheHostWithAWindowManager, ComesBackWhereItWasWithWhatWasTyped)
{
    fs::create_directory (fs::path (home.home) / "deep");
    ASSERT_TRUE (opens (exportButton, "Export Preset"));
    const auto browser = browserWindow ("Export Preset");
    ASSERT_NE (browser, 0u);
    ASSERT_TRUE (atFullSize (browser));
    editor.type ("kept");

    // Moved by its title bar, as a user does.
    const auto opened = e2e::frameOf (x.display, browser);
    ASSERT_GT (opened.width, 600) << "framed by the window manager";
    const std::pair<int, int> grip { opened.x + 200, opened.y + 8 };
    editor.drag ({ grip, { grip.first - 60, grip.second - 50 }, { grip.first - 190, grip.second - 140 } });
    const auto placed = e2e::frameOf (x.display, browser);
    ASSERT_NE (placed, opened) << "the title bar moved the window";

    // A path half typed into the path box.
    const auto area = e2e::areaOf (x.display, browser);
    editor.quickClick (area.x + 200, area.y + 21);
    editor.pressKey (XK_End);
    editor.pressKey (XK_slash);
    editor.type ("de");

    std::string places;
    for (int round = 1; round <= 3; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        XUnmapWindow (x.display, editor.window);
        ASSERT_TRUE (editor.runUntil ([&] { return browserWindow ("Export Preset") == 0; })) << "hidden with the host's window";
        XMapWindow (x.display, editor.window);
        ASSERT_TRUE (editor.runUntil ([&] { return browserWindow ("Export Preset") == browser; })) << "back with it";
        editor.run (300);
        const auto back = e2e::frameOf (x.display, browser);
        places += " (" + std::to_string (back.x) + "," + std::to_string (back.y) + ")";
        EXPECT_EQ (back, placed) << "from (" << placed.x << "," << placed.y << "):" << places;
    }
    e2e::grabArea (x.display, DefaultRootWindow (x.display), 0, 0, 1280, 1024).writePng ("own-file-browser-back-where-it-was.png");

    // The path goes on where it was left; the name typed first is still there too.
    editor.type ("ep");
    editor.pressKey (XK_Return);
    editor.run (300);
    const auto field = e2e::areaOf (x.display, browser);
    editor.quickClick (field.x + 300, field.y + 432);
    editor.pressKey (XK_Return);
    EXPECT_TRUE (editor.runUntil ([&] { return fs::is_regular_file (fs::path (home.home) / "deep" / "kept.sorvelapreset"); }))
        << "saved into the folder whose path was typed across the hiding";
}

// A place that went off the work area while the browser was hidden, here under a panel
// that came meanwhile, gives way to one over the plug-in's window, title bar on the work
// area, where it can be moved and closed.
TEST_F (OwnFileBrowserThroughTheHostWithAWindowManager, ComesBackOverThePluginWhenItsPlaceIsGone)
{
    ASSERT_TRUE (opens (exportButton, "Export Preset"));
    const auto browser = browserWindow ("Export Preset");
    ASSERT_NE (browser, 0u);
    ASSERT_TRUE (atFullSize (browser));

    // Moved by its title bar to the top of the screen, beside the plug-in's window.
    const auto opened = e2e::frameOf (x.display, browser);
    const std::pair<int, int> grip { opened.x + 200, opened.y + 8 };
    editor.drag ({ grip, { grip.first + 150, grip.second - 100 }, { 850, 8 } });
    const auto placed = e2e::frameOf (x.display, browser);
    ASSERT_LT (placed.y, 10) << placed;
    ASSERT_GT (placed.x, 600) << placed;

    editor.run (500);  // the title bar let go of some time before the host's window closes
    XUnmapWindow (x.display, editor.window);
    ASSERT_TRUE (editor.runUntil ([&] { return browserWindow ("Export Preset") == 0; }));

    // A panel along the top right, whose 30 px the window manager keeps free.
    const auto panel = XCreateSimpleWindow (x.display, DefaultRootWindow (x.display), 600, 0, 680, 30, 0, 0,
                                            WhitePixel (x.display, DefaultScreen (x.display)));
    const auto dock = XInternAtom (x.display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty (x.display, panel, XInternAtom (x.display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (&dock), 1);
    const long strut[12] = { 0, 0, 30, 0, 0, 0, 0, 0, 600, 1279, 0, 0 };
    XChangeProperty (x.display, panel, XInternAtom (x.display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                     PropModeReplace, reinterpret_cast<const unsigned char*> (strut), 12);
    XSizeHints where {};
    where.flags = USPosition;
    XSetWMNormalHints (x.display, panel, &where);
    XMapWindow (x.display, panel);
    const auto workAreaTop = [&]
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        long top = -1;
        if (XGetWindowProperty (x.display, DefaultRootWindow (x.display), XInternAtom (x.display, "_NET_WORKAREA", False), 0, 4,
                                False, XA_CARDINAL, &type, &format, &items, &after, &data) == Success
            && data != nullptr && items == 4)
            top = reinterpret_cast<long*> (data)[1];
        if (data != nullptr)
            XFree (data);
        return top;
    };
    ASSERT_TRUE (editor.runUntil ([&] { return workAreaTop() == 30; })) << "the panel took the top of the screen";

    XMapWindow (x.display, editor.window);
    ASSERT_TRUE (editor.runUntil ([&] { return browserWindow ("Export Preset") == browser; }));
    editor.run (600);
    e2e::grabArea (x.display, DefaultRootWindow (x.display), 0, 0, 1280, 1024).writePng ("own-file-browser-back-over-the-plugin.png");
    const auto back = e2e::frameOf (x.display, browser);
    EXPECT_EQ (back.x, 0) << back << ": over the plug-in's window, inside the screen";
    EXPECT_EQ (back.y, 30) << back << ": the title bar below the panel";
    EXPECT_EQ (back.width, placed.width) << back << ": as large as it was";
    EXPECT_EQ (back.height, placed.height) << back;

    // Its title bar moves it.
    editor.drag ({ { back.x + 200, back.y + 8 }, { back.x + 260, back.y + 60 }, { back.x + 300, back.y + 108 } });
    EXPECT_EQ (e2e::frameOf (x.display, browser).y, 130) << "moved by its title bar";
    XDestroyWindow (x.display, panel);
}
