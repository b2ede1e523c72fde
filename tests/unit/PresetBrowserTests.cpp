/*
 * Drives the preset browser end to end through the fixture's real window. Most tests lay out
 * preset files under the factory and user folders, open the browser, and act as a user would:
 * clicks, key presses, and file dialogues answered either by the scripted dialogue or through
 * JUCE's own chooser. They then check the processor's parameters, the library's current entry, the
 * view's rows and boxes, and the bytes left on disk. Parameter 0 is the marker whose value shows
 * which preset file was read or written. Case tables reopen the browser, or call closeAll, between
 * cases, so each case starts from a fresh processor, controller and window.
 */
#include "tests/ScopedFileDialoguePrograms.h"
#include "tests/unit/PresetBrowserTestSupport.h"
#include "tests/unit/ScopedFileSizeLimit.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>


namespace
{
    // Parameter 0 tells the presets of a test apart.
    constexpr int marker = 0;

    // Collects the display name of every item in list order, so a whole list can be compared with
    // one expected StringArray; an empty list gives an empty array.
    juce::StringArray rowNames (const PMList& list)
    {
        juce::StringArray names;
        for (auto* item : list.items)
            names.add (item->name);
        return names;
    }

    // Gives the index of the first item flagged as selected, or -1 when none is. Tests use -1 to
    // show that the current preset is not in the list shown, for example when another category is
    // open.
    int selectedRow (const PMList& list)
    {
        for (int i = 0; i < list.items.size(); ++i)
            if (list.items[i]->selected)
                return i;
        return -1;
    }

    // Reads the whole file into a fresh block. When the file is missing or cannot be read, the
    // block stays empty, so it then compares unequal to any content written earlier.
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock content;
        file.loadFileAsData (content);
        return content;
    }

    // Recovers the marker a preset file holds. findPresetBody locates the state body inside the
    // file's bytes, and the body's first four bytes are read as a little-endian 32-bit pattern and
    // turned into a float. Returns -1 when no body is found or it is shorter than four bytes. No
    // test writes -1 as a marker, so such a file fails any EXPECT_FLOAT_EQ against a real one.
    float valueInFile (const juce::File& file)
    {
        const auto content = bytesOf (file);
        const auto body = findPresetBody (content.getData(), (int) content.getSize(), -1);
        if (! body || body->size < 4)
            return -1.0f;
        // The offset is counted from the start of the file, so any header in front of the body is
        // stepped over.
        const auto bits = juce::ByteOrder::littleEndianInt (static_cast<const char*> (content.getData()) + body->offset);
        float value;
        // memcpy carries the integer's bits into the float unchanged, without an aliasing cast;
        // the result is the exact float that was written.
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }
}

using PresetBrowser = PresetBrowserFixture;

// Three factory presets in two categories. The test opens the browser from the name bar, switches
// category, loads a preset with a real click, and closes the panel by clicking the plate just
// outside it.
TEST_F (PresetBrowser, OpensFromTheNameBarLoadsAClickedPresetAndClosesOutsideThePanel)
{
    writePreset (factoryFolder().getChildFile ("01_General/01_Default.sorvelapreset"), 0.1f);
    writePreset (factoryFolder().getChildFile ("01_General/02_Bright.sorvelapreset"), 0.2f);
    writePreset (factoryFolder().getChildFile ("02_Vocals/01_Soft.sorvelapreset"), 0.3f);
    openBrowser();

    // At start-up the factory General/Default is current without a click. The bar shows its
    // display name, with the numeric prefix and the extension dropped.
    EXPECT_EQ (view().presetBar.entry.name, "Default");
    EXPECT_FALSE (view().isOpen());

    click (view().presetBar);
    ASSERT_TRUE (view().isOpen());
    // The user root is listed last as "User Presets" even though no user file exists yet.
    EXPECT_EQ (rowNames (view().categoryList), juce::StringArray ({ "General", "Vocals", "User Presets" }));
    EXPECT_EQ (rowNames (view().presetList), juce::StringArray ({ "Default", "Bright" }));
    EXPECT_EQ (selectedRow (view().presetList), 0);

    // Row 1 is Vocals. A click on a category only changes the list shown; the current preset stays
    // Default until a preset row is clicked.
    click (rowCentre (view().categoryList, 1));
    EXPECT_EQ (rowNames (view().presetList), juce::StringArray ({ "Soft" }));
    EXPECT_EQ (selectedRow (view().presetList), -1) << "the current preset lies in another category";

    // Soft holds marker 0.3, so the parameter proves that this file was read into the processor.
    click (rowCentre (view().presetList, 0));
    EXPECT_FLOAT_EQ (parameter (marker), 0.3f);
    EXPECT_TRUE (library().current.valid);
    EXPECT_EQ (library().current.name, "Soft");
    EXPECT_EQ (view().presetBar.entry.name, "Soft");
    // The provider receives the hashCode of the category and preset display names, not of any
    // path. These two numbers are what later identify the preset in a host's saved state.
    EXPECT_EQ (provider->loadedHashes, std::make_pair (juce::String ("Vocals").hashCode(), juce::String ("Soft").hashCode()));
    EXPECT_TRUE (view().isOpen()) << "loading leaves the browser open";

    // Factory presets have no delete button and cannot be saved over.
    EXPECT_FALSE (view().presetList.items[0]->hasDeleteButton);
    // Save stays disabled while a factory preset is current, so a factory file can never be
    // written over from this panel.
    EXPECT_FALSE (view().panel.saveButton.enabled);

    // The 11-pixel shadow around the panel belongs to the plate.
    click ({ 136.0f + 5.0f, 6.0f + 100.0f });
    // The click lands at x 141, five pixels right of the view's left edge at 136, inside the
    // 11-pixel shadow. It therefore hits the plate rather than the panel, and the browser closes.
    EXPECT_FALSE (view().isOpen());
    // Closing takes the background plate out of the window, so its parent becomes null rather than
    // it merely being hidden.
    EXPECT_EQ (view().background.getParentComponent(), nullptr);
}

// Next and Previous step to the nearest preset in a category that has one. Where there
// is none the button is disabled and nothing is loaded, so the user's edits survive.
TEST_F (PresetBrowser, NextAndPreviousStepOverEmptyCategoriesAndNeverReloadTheCurrentPreset)
{
    // One layout of presets per category, a starting preset, a direction, and the position the
    // step must land on. nullopt means the step must be refused.
    struct Case
    {
        std::vector<int> counts;  // presets per factory category; the last entry is the user root
        PresetPosition start;
        bool next;
        std::optional<PresetPosition> expected;
    };
    // Two worked examples. {1, 0, 1, 0} makes three factory categories holding 1, 0 and 1 presets
    // plus an empty user root; Next from 0/0 skips the empty category 1 and lands on 2/0. {2, 1,
    // 0} has two factory categories and an empty user root; Previous from 0/1 stays in category 0
    // and lands on 0/0.
    const Case cases[] = {
        { { 1, 0, 1, 0 }, { 0, 0 }, true, PresetPosition { 2, 0 } },   // over an empty category between
        { { 1, 0, 1, 0 }, { 2, 0 }, false, PresetPosition { 0, 0 } },
        { { 1, 0, 1, 0 }, { 2, 0 }, true, std::nullopt },              // only empty ones after
        { { 0, 1, 0, 0 }, { 1, 0 }, false, std::nullopt },             // only empty ones before
        { { 0, 1, 0, 0 }, { 1, 0 }, true, std::nullopt },
        { { 2, 0, 0, 2 }, { 0, 1 }, true, PresetPosition { 3, 0 } },   // on into the user root
        { { 2, 0, 0, 2 }, { 3, 0 }, false, PresetPosition { 0, 1 } },
        { { 2, 0, 0, 2 }, { 3, 1 }, true, std::nullopt },
        { { 2, 1, 0 }, { 0, 1 }, true, PresetPosition { 1, 0 } },
        { { 2, 1, 0 }, { 0, 1 }, false, PresetPosition { 0, 0 } },
    };

    // Gives every preset a distinct marker of (category * 10 + index + 1) hundredths. Position 2/0
    // holds 0.21 and 0/1 holds 0.02, so the marker after a step names the exact file that was
    // read.
    const auto valueOf = [] (int category, int index) { return 0.01f * (float) (category * 10 + index + 1); };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << (c.next ? "next" : "previous") << " from " << c.start.categoryIndex << "/"
                                           << c.start.index << " over " << ::testing::PrintToString (c.counts));
        // Both folders are cleared so that each case's layout stands alone, with no presets left
        // over from the case before.
        factoryFolder().deleteRecursively();
        userPresetsFolder().deleteRecursively();

        // The last count belongs to the user root, so only the counts before it become factory
        // folders.
        const auto roots = (int) c.counts.size() - 1;
        for (int category = 0; category < roots; ++category)
        {
            // The two-digit prefix fixes the folder's place in the category list; category 1
            // becomes "01_Cat1", listed as "Cat1".
            const auto folder = factoryFolder().getChildFile (juce::String::formatted ("%02d_Cat%d", category, category));
            ASSERT_TRUE (folder.createDirectory());
            for (int i = 0; i < c.counts[(size_t) category]; ++i)
                writePreset (folder.getChildFile (juce::String::formatted ("%02d_P%d.sorvelapreset", i, i)), valueOf (category, i));
        }
        // User presets go straight into the user folder, with markers from valueOf (roots, i) so
        // they stay distinct from every factory value.
        for (int i = 0; i < c.counts.back(); ++i)
            writePreset (userPresetsFolder().getChildFile ("U" + juce::String (i) + ".sorvelapreset"), valueOf (roots, i));

        openBrowser();
        // Every factory folder is listed, even an empty one, plus the user root. The case's
        // category indices therefore match the counts one to one.
        ASSERT_EQ (library().categories.size(), (int) c.counts.size());
        // loadPreset reads the start file into the processor, and selectPreset marks it as current
        // in the library. refreshView then pushes both to the name bar and the lists, so the
        // buttons' enabled state reflects the start position.
        ASSERT_TRUE (controller->loadPreset (c.start.categoryIndex, c.start.index));
        ASSERT_TRUE (library().selectPreset (c.start.categoryIndex, c.start.index));
        controller->refreshView();

        // The edit comes after the start preset was loaded. A refused step that still reloaded the
        // start file would put its valueOf marker back in place of 0.777.
        const float edited = 0.777f;
        setParameter (marker, edited);
        // stateLoads counts setStateData calls, so an unchanged count proves that no state at all
        // reached the processor.
        const auto loadsBefore = provider->stateLoads;

        auto& button = c.next ? view().presetBar.nextButton : view().presetBar.previousButton;
        // A button is enabled exactly when a preset exists in that direction; both the enabled and
        // the disabled case are checked here.
        EXPECT_EQ (button.enabled, c.expected.has_value());
        // The real click goes through the window. On a disabled button it does nothing, which is
        // why the step method is called directly below.
        click (button);
        // The step itself is what must not reload: call it even where the button is off.
        if (! c.expected)
            c.next ? view().nextClicked() : view().previousClicked();

        if (c.expected)
        {
            EXPECT_EQ (library().current.categoryIndex, c.expected->categoryIndex);
            EXPECT_EQ (library().current.index, c.expected->index);
            EXPECT_FLOAT_EQ (parameter (marker), valueOf (c.expected->categoryIndex, c.expected->index));
            // After a step the open category and the selected row both follow the new current
            // preset, even though the step came from the name bar.
            EXPECT_EQ (view().selectedCategory, c.expected->categoryIndex) << "the lists follow the step";
            EXPECT_EQ (selectedRow (view().presetList), c.expected->index);
            EXPECT_EQ (view().presetBar.entry.name, library().current.name);
        }
        else
        {
            // A refused step must neither load a file nor apply any state, which keeps the user's
            // unsaved edit in place.
            EXPECT_EQ (provider->stateLoads, loadsBefore) << "nothing was loaded";
            EXPECT_FLOAT_EQ (parameter (marker), edited) << "the edit survives";
            EXPECT_EQ (library().current.categoryIndex, c.start.categoryIndex);
            EXPECT_EQ (library().current.index, c.start.index);
        }

        // Only the window and the controller are dropped here. The next openBrowser runs closeAll,
        // which also replaces the processor and the provider.
        window.reset();
        controller.reset();
    }
}

// Next points at a file that disappeared after the folder was read. The failed read must leave the
// current preset, the bar and the parameters exactly as they were.
TEST_F (PresetBrowser, AStepWhoseFileFailsToLoadChangesNothing)
{
    writePreset (factoryFolder().getChildFile ("01_General/01_Default.sorvelapreset"), 0.1f);
    writePreset (factoryFolder().getChildFile ("01_General/02_Gone.sorvelapreset"), 0.2f);
    openBrowser();
    // The file goes after the scan, so "Gone" is still listed and Next stays enabled, but reading
    // the file now fails.
    ASSERT_TRUE (factoryFolder().getChildFile ("01_General/02_Gone.sorvelapreset").deleteFile());

    // A marker of 0.5 matches neither file's value, so any load, even a partial one, would show.
    setParameter (marker, 0.5f);
    click (view().presetBar.nextButton);
    EXPECT_EQ (library().current.name, "Default") << "the library keeps the preset that is loaded";
    EXPECT_EQ (view().presetBar.entry.name, "Default");
    EXPECT_FLOAT_EQ (parameter (marker), 0.5f);
}

namespace
{
    // Types into whatever has the keyboard focus in the window, as the keyboard would.
    void typeText (juce::Component& windowContent, const juce::String& text)
    {
        // The keys go through the window's peer, so they reach whichever component holds the
        // keyboard focus, as real key presses would. Without a peer the test fails here.
        auto* peer = windowContent.getPeer();
        ASSERT_NE (peer, nullptr);
        // Each character becomes a key press carrying both its code and the character itself, with
        // no modifiers.
        for (auto c : text)
            peer->handleKeyPress (juce::KeyPress ((int) c, {}, c));
        // Delivers the change notices the text field posted, so the box decides between Save and
        // Replace before the test looks at it.
        deliverPendingMessages();
    }

    // Sends one bare key, such as Return or Escape, through the same peer path, then delivers what
    // the key caused.
    void pressKey (juce::Component& windowContent, int keyCode)
    {
        windowContent.getPeer()->handleKeyPress (juce::KeyPress (keyCode));
        deliverPendingMessages();
    }
}

// Covers the whole Save As flow: the prefilled name, the Save or Replace choice made against file
// names on disk, what Return does, display names that drop dots, and how Escape frees the captured
// state.
TEST_F (PresetBrowser, SaveAsWritesTheTypedNameAsTheFileNameAndMakesItCurrent)
{
    writePreset (factoryFolder().getChildFile ("01_General/01_Default.sorvelapreset"), 0.1f);
    writePreset (userPresetsFolder().getChildFile ("Old.sorvelapreset"), 0.2f);
    openBrowser();
    // The Save As button lies in the panel, so the browser is opened first.
    click (view().presetBar);

    // The marker is set before the box opens; the written file must hold 0.6.
    setParameter (marker, 0.6f);
    click (view().panel.saveAsButton);
    auto& box = view().saveAs;
    // The box is shown as a child of the view, inside the browser, not as a separate window.
    ASSERT_EQ (box.getParentComponent(), &view());
    EXPECT_EQ (box.nameField.getText(), "Default") << "prefilled with the current name";
    EXPECT_TRUE (box.nameField.hasKeyboardFocus (false)) << "typing goes to the name field";

    // Typing replaces the selected prefill.
    typeText (provider->content, "Old");
    // The prefill was selected when the box opened, so typing replaced "Default" rather than
    // appending to it.
    EXPECT_EQ (box.nameField.getText(), "Old");
    // "Old.sorvelapreset" exists in the user folder, so the name is offered for Overwrite and Save
    // is hidden.
    EXPECT_TRUE (box.replaceButton.isVisible()) << "a preset of that file name exists";
    EXPECT_FALSE (box.saveButton.isVisible());
    // With only Replace offered, Return must not confirm; the box must stay open.
    pressKey (provider->content, juce::KeyPress::returnKey);
    EXPECT_EQ (box.getParentComponent(), &view()) << "Return never replaces";

    // Typing continues after "Old", since nothing is selected now. The name becomes "Old.v1.2",
    // which matches no file, so Save comes back enabled.
    typeText (provider->content, ".v1.2");
    EXPECT_TRUE (box.saveButton.isVisible());
    EXPECT_TRUE (box.saveButton.enabled);
    pressKey (provider->content, juce::KeyPress::returnKey);
    EXPECT_EQ (box.getParentComponent(), nullptr);

    // The file name is the typed text plus the extension, even though the text contains dots.
    const auto file = userPresetsFolder().getChildFile ("Old.v1.2.sorvelapreset");
    ASSERT_TRUE (file.existsAsFile()) << "the typed name, dots and all, is the file name";
    EXPECT_FLOAT_EQ (valueInFile (file), 0.6f);
    EXPECT_FALSE (userPresetsFolder().getChildFile ("Oldv12.sorvelapreset").exists());

    EXPECT_TRUE (library().current.valid);
    EXPECT_EQ (library().current.path, file.getFullPathName()) << "the new entry is current whatever its display name";
    // The list shows the same file with its dots dropped, so its display name is "Oldv12" while
    // its path keeps the dots.
    EXPECT_EQ (library().current.name, "Oldv12");
    // The user root is the last category, and the browser opens it to show the new file.
    EXPECT_EQ (view().selectedCategory, library().categories.size() - 1);
    EXPECT_EQ (rowNames (view().presetList), juce::StringArray ({ "Old", "Oldv12" }));
    EXPECT_EQ (selectedRow (view().presetList), 1);
    EXPECT_EQ (view().presetBar.entry.name, "Oldv12");
    // A user preset is now current, so Save becomes available.
    EXPECT_TRUE (view().panel.saveButton.enabled);

    // The box opens on the name "Oldv12"; keys typed before the event loop has run
    // again are kept.
    window->pause();
    // window->click is used instead of the fixture's click, so no posted message is delivered
    // between the click and the typing. This is the case of keys typed faster than the event loop
    // runs.
    const auto saveAsCentre = centreOf (view().panel.saveAsButton);
    window->click (saveAsCentre.x, saveAsCentre.y);
    typeText (provider->content, "Quick");
    // The typed text survives the box's own set-up running after it; the prefill arrives first and
    // is replaced, not appended to.
    EXPECT_EQ (box.nameField.getText(), "Quick");
    // Escape closes the box and writes nothing.
    pressKey (provider->content, juce::KeyPress::escapeKey);

    // Replace overwrites the file it names.
    setParameter (marker, 0.7f);
    // The marker is 0.7 this time, so the replaced file can be told apart from its earlier 0.2 and
    // 0.6.
    click (view().panel.saveAsButton);
    // setText with notification posts a change message. Delivering it lets the box re-check the
    // name before Replace is clicked.
    box.nameField.setText ("Old", true);
    deliverPendingMessages();
    click (box.replaceButton);
    EXPECT_FLOAT_EQ (valueInFile (userPresetsFolder().getChildFile ("Old.sorvelapreset")), 0.7f);
    // Replace makes the overwritten file current, under its display name "Old".
    EXPECT_EQ (library().current.name, "Old");

    // Replace is offered for the names of files that would be written over, not for
    // the names the list shows: "Old.v1.2" is listed as "Oldv12".
    struct NameCase { const char* typed; bool replaces; };
    // "Old" and "Old.v1.2" name files on disk and are offered for Replace. "old" differs in case,
    // and "Oldv12" is only a display name, so neither names a file and both are offered for plain
    // Save.
    for (const auto& c : { NameCase { "Old", true }, NameCase { "old", false }, NameCase { "Old.v1.2", true },
                           NameCase { "Oldv12", false } })
    {
        SCOPED_TRACE (c.typed);
        click (view().panel.saveAsButton);
        box.nameField.setText (c.typed, true);
        deliverPendingMessages();
        EXPECT_EQ (box.replaceButton.isVisible(), c.replaces);
        EXPECT_EQ (box.saveButton.isVisible(), ! c.replaces);
        // Escape between names closes each box, so every name is tried in a freshly opened box.
        pressKey (provider->content, juce::KeyPress::escapeKey);
    }

    // Escape cancels and lets the pending state go.
    click (view().panel.saveAsButton);
    // Opening the box captures the processor state into pendingData.
    ASSERT_NE (box.pendingData, nullptr);
    pressKey (provider->content, juce::KeyPress::escapeKey);
    EXPECT_EQ (box.getParentComponent(), nullptr);
    // Cancelling frees the captured state instead of keeping it until the next save.
    EXPECT_EQ (box.pendingData, nullptr);
}

// The user presets folder is replaced by a plain file, so any write into it fails. The test checks
// that the box survives the failure with its name and state, and that a second try succeeds once
// the folder can be made.
TEST_F (PresetBrowser, AFailedSaveKeepsTheBoxOpenWithItsStateForAnotherTry)
{
    ASSERT_TRUE (userDataFolder().createDirectory());
    // A file standing at the folder's path makes the save fail before anything is written.
    ASSERT_TRUE (userPresetsFolder().replaceWithText ("a file where the folder belongs"));
    openBrowser();
    click (view().presetBar);
    setParameter (marker, 0.3f);
    click (view().panel.saveAsButton);
    auto& box = view().saveAs;
    box.nameField.setText ("Kept", true);
    deliverPendingMessages();

    // stdout is captured to check the single line the failed save prints.
    testing::internal::CaptureStdout();
    click (box.saveButton);
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "Invalid path (pathname is file)\n");
    EXPECT_EQ (box.getParentComponent(), &view()) << "nothing was written: the box stays";
    // saveFailed is what makes the box show its "Not saved" message; the snapshot records how that
    // looks.
    EXPECT_TRUE (box.saveFailed);
    toolkit_test::writeTestOutputPng (snapshot(), "preset-browser-save-failed.png");
    ASSERT_NE (box.pendingData, nullptr);
    // The kept state is exactly one preset body of presetBodySize bytes.
    EXPECT_EQ (box.pendingData->getSize(), (size_t) PluginState::presetBodySize) << "the state is kept as it was";

    // The host automates while the box stays open: the next try saves the state at its answer.
    ASSERT_TRUE (userPresetsFolder().deleteFile());
    // The blocking file is gone and the marker is moved to 0.9 before the retry. The written file
    // must hold 0.9, not the 0.3 there was when the box opened.
    setParameter (marker, 0.9f);
    click (box.saveButton);
    EXPECT_EQ (box.getParentComponent(), nullptr);
    EXPECT_FLOAT_EQ (valueInFile (userPresetsFolder().getChildFile ("Kept.sorvelapreset")), 0.9f)
        << "the state at the answer";
    // The retried save makes "Kept" the current preset.
    EXPECT_EQ (library().current.name, "Kept");
}

// The content is made 204 pixels high before the browser opens. The plate must then track the
// content's size when the content later grows to the full 335.
TEST_F (PresetBrowser, ThePlateCoversTheWholeWindowWhenItGrows)
{
    openBrowser();
    provider->content.setSize (512, 204);
    click (view().presetBar);
    // When the browser opens, the plate covers the whole content area, not just the panel.
    ASSERT_EQ (view().background.getBounds(), juce::Rectangle<int> (0, 0, 512, 204));

    // A state load can open the details section while the browser is open.
    provider->content.setSize (512, 335);
    // The plate follows the content's new size while the browser is already open.
    EXPECT_EQ (view().background.getBounds(), juce::Rectangle<int> (0, 0, 512, 335));
    // The point (20, 300) lies below the old 204-pixel height and left of the panel, which starts
    // at x 136, so it falls only on the grown part of the plate.
    click ({ 20.0f, 300.0f });
    EXPECT_FALSE (view().isOpen()) << "a press on the grown part closes the browser";
}

// Each refused name must leave Save greyed and Replace hidden, and neither Return nor a click on
// Save may close the box or write a file.
TEST_F (PresetBrowser, UnsafeOrTooShortNamesLeaveSaveGreyedAndWriteNothing)
{
    openBrowser();
    click (view().presetBar);
    click (view().panel.saveAsButton);
    auto& box = view().saveAs;

    // 242 letters plus the 14 bytes of ".sorvelapreset" make a 256-byte file name, one more than
    // the 255 bytes the file system allows.
    const juce::String tooLong = juce::String::repeatedString ("a", 255 - 13);  // 256 bytes with ".sorvelapreset"
    // The names cover: empty, a single character, a parent reference, path separators, a leading
    // dot, a control character, and an overlong name.
    for (const auto& name : { juce::String(), juce::String ("a"), juce::String (".."), juce::String ("../Escaped"),
                              juce::String ("a/b"), juce::String ("back\\slash"), juce::String (".hidden"),
                              juce::String ("tab\there"), tooLong })
    {
        SCOPED_TRACE (name.quoted().toStdString());
        // setText with notification followed by delivery is the same path as typing, so the box
        // checks each name as if it had been typed.
        box.nameField.setText (name, true);
        deliverPendingMessages();
        EXPECT_TRUE (box.saveButton.isVisible());
        EXPECT_FALSE (box.saveButton.enabled);
        EXPECT_FALSE (box.replaceButton.isVisible());
        // Both Return and a click on the greyed Save are tried. The box must still be open
        // afterwards.
        pressKey (provider->content, juce::KeyPress::returnKey);
        click (box.saveButton);
        EXPECT_EQ (box.getParentComponent(), &view());
    }

    // Two characters, each several bytes long, are two characters.
    box.nameField.setText (juce::String::fromUTF8 ("\xc3\xa9\xe2\x9c\x93"), true);
    deliverPendingMessages();
    // The name's length is counted in characters rather than UTF-8 bytes, so two characters meet
    // the minimum here.
    EXPECT_TRUE (box.saveButton.enabled);

    // 241 letters plus the 14-byte extension give exactly 255 bytes, the longest file name
    // accepted.
    box.nameField.setText (tooLong.dropLastCharacters (1), true);
    deliverPendingMessages();
    EXPECT_TRUE (box.saveButton.enabled) << "the longest name the file system takes";

    pressKey (provider->content, juce::KeyPress::escapeKey);
    // The search runs recursively under the fixture's root, so no preset file may have been
    // written anywhere, inside or outside the user folder.
    juce::Array<juce::File> written;
    root.findChildFiles (written, juce::File::findFiles, true, "*.sorvelapreset");
    EXPECT_TRUE (written.isEmpty());
}

// Save writes back to the path of the listed file, whether that file sits in a sub-folder or has
// dots in its name. It must never create a second file under a display name.
TEST_F (PresetBrowser, SaveWritesTheListedFileWhereverItLiesAndWhateverItsName)
{
    const auto dotted = userPresetsFolder().getChildFile ("My.Preset.v2.sorvelapreset");
    const auto inSubFolder = userPresetsFolder().getChildFile ("01_Live/01_Song.sorvelapreset");
    writePreset (dotted, 0.1f);
    writePreset (inSubFolder, 0.2f);
    openBrowser();
    click (view().presetBar);

    struct Case { juce::File file; int category; const char* name; };
    // Row 1 is the user root, which holds the dotted file with its display name "MyPresetv2". Row
    // 0 is the sub-folder category "Live", which holds "Song".
    const Case cases[] = {
        { dotted, 1, "MyPresetv2" },
        { inSubFolder, 0, "Song" },
    };

    // The marker grows by 0.1 each pass, 0.3 and then 0.4, so each file's value shows which save
    // wrote it.
    float value = 0.3f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        click (rowCentre (view().categoryList, c.category));
        click (rowCentre (view().presetList, 0));
        ASSERT_EQ (library().current.path, c.file.getFullPathName());
        // Save is enabled because both files are user presets.
        ASSERT_TRUE (view().panel.saveButton.enabled);

        setParameter (marker, value);
        click (view().panel.saveButton);
        EXPECT_FLOAT_EQ (valueInFile (c.file), value);
        EXPECT_EQ (library().current.path, c.file.getFullPathName());
        // After the save, the names are rebuilt from the files as a full scan would build them:
        // dots and prefixes are dropped again.
        EXPECT_EQ (library().current.name, c.name) << "the names stay as a full scan gives them";
        EXPECT_EQ (rowNames (view().presetList), juce::StringArray ({ c.name }));
        value += 0.1f;
    }

    juce::Array<juce::File> written;
    root.findChildFiles (written, juce::File::findFiles, true, "*.sorvelapreset");
    // Only the two original files exist under the root. Save created no copy named after the
    // display name.
    EXPECT_EQ (written.size(), 2) << "no second file beside the listed ones";
}

// The delete button appears only for presets directly in the user root. The file goes only after
// Delete is confirmed, and afterwards nothing is current while the bar keeps the old name.
TEST_F (PresetBrowser, DeletesAUserPresetOnlyAfterConfirming)
{
    writePreset (userPresetsFolder().getChildFile ("Keep.sorvelapreset"), 0.1f);
    writePreset (userPresetsFolder().getChildFile ("Remove.sorvelapreset"), 0.2f);
    writePreset (userPresetsFolder().getChildFile ("01_Live/01_Song.sorvelapreset"), 0.3f);
    openBrowser();
    click (view().presetBar);

    // Category 0 is the sub-folder "Live", listed before the user root.
    click (rowCentre (view().categoryList, 0));
    ASSERT_EQ (rowNames (view().presetList), juce::StringArray ({ "Song" }));
    EXPECT_FALSE (view().presetList.items[0]->hasDeleteButton) << "presets in sub-folders are not deleted here";

    click (rowCentre (view().categoryList, 1));
    // In the user root, "Keep" is row 0 and "Remove" is row 1.
    click (rowCentre (view().presetList, 1));
    ASSERT_EQ (library().current.name, "Remove");
    ASSERT_TRUE (view().presetList.items[1]->hasDeleteButton);

    auto& box = view().dialogue;
    // The first pass answers Cancel and the file stays. The second answers Confirm and the file is
    // removed.
    for (bool confirm : { false, true })
    {
        click (view().presetList.items[1]->deleteButton);
        ASSERT_EQ (box.getParentComponent(), &view());
        EXPECT_EQ (box.titleLabel.getText(), "Delete preset?");
        // The question names the preset by its display name.
        EXPECT_EQ (box.messageLabel.getText(), "Remove");
        click (confirm ? box.confirmButton : box.cancelButton);
        EXPECT_EQ (box.getParentComponent(), nullptr);
        EXPECT_EQ (userPresetsFolder().getChildFile ("Remove.sorvelapreset").existsAsFile(), ! confirm);
    }

    EXPECT_EQ (rowNames (view().presetList), juce::StringArray ({ "Keep" }));
    // The deleted preset was current. The library drops it as current, while the bar still shows
    // its name.
    EXPECT_FALSE (library().current.valid) << "the deleted preset is no longer current";
    EXPECT_EQ (view().presetBar.entry.name, "Remove") << "the bar keeps its name";
    EXPECT_FALSE (view().panel.saveButton.enabled);
    // Next is disabled once nothing is current, which leaves no position to step from.
    EXPECT_FALSE (view().presetBar.nextButton.enabled);
}

namespace
{
    // A way the browser comes to read the user folder again.
    struct RescanRoute
    {
        // Names the route in the test's trace.
        const char* name;
        // Runs whatever makes the browser read the user folder again.
        std::function<void()> rescan;
    };

    // Every preset file under a folder with its bytes, to show that none changed.
    std::map<juce::String, juce::MemoryBlock> presetFilesUnder (const juce::File& folder)
    {
        // The map goes from each file's full path to its bytes. Comparing two maps therefore
        // catches any file that was added, removed or changed.
        std::map<juce::String, juce::MemoryBlock> files;
        // Every file is included, not only preset files, and sub-folders are searched as well.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
            files[entry.getFile().getFullPathName()] = bytesOf (entry.getFile());
        return files;
    }
}

// Two files can show one name: "v1.2" and "v12" are both listed as "v12". Whatever reads
// the folder again, Save writes the file that was loaded and never its twin.
TEST_F (PresetBrowser, SaveWritesTheLoadedFileWhateverReadsTheFolderAgain)
{
    // "v1.2" and "v12" are both listed as "v12". "Zed" is a third preset that the delete route can
    // remove.
    const auto first = userPresetsFolder().getChildFile ("v1.2.sorvelapreset");
    const auto second = userPresetsFolder().getChildFile ("v12.sorvelapreset");
    const auto other = userPresetsFolder().getChildFile ("Zed.sorvelapreset");

    // Each route rereads the user folder a different way: deleting Zed, row 2, which is neither
    // twin; saving; the "p" message, which reads everything again; and the "r" message, which
    // reads only the user folder.
    const RescanRoute routes[] = {
        { "deleting another preset", [this]
          {
              click (view().presetList.items[2]->deleteButton);
              click (view().dialogue.confirmButton);
          } },
        { "a Save", [this] { click (view().panel.saveButton); } },
        { "the reload message", [this] { controller->presetChanged ("p"); } },
        { "the user folder message", [this] { controller->presetChanged ("r"); } },
    };

    for (const auto& route : routes)
    {
        // Each route is run once with each twin loaded, so a mix-up in either direction would
        // show.
        for (const auto& loaded : { first, second })
        {
            SCOPED_TRACE (juce::String (route.name) + ", " + loaded.getFileName());
            writePreset (first, 0.1f);
            writePreset (second, 0.2f);
            writePreset (other, 0.3f);
            // The twin is the other file of the pair; its bytes are recorded so they can be
            // checked untouched at the end.
            const auto twin = loaded == first ? second : first;
            const auto twinBytes = bytesOf (twin);

            openBrowser();
            click (view().presetBar);
            // clickPresetFile finds the row by path, not by name, so the intended twin is loaded
            // even though both rows read "v12".
            clickPresetFile (loaded);
            ASSERT_EQ (rowNames (view().presetList), juce::StringArray ({ "v12", "v12", "Zed" }));

            route.rescan();
            EXPECT_EQ (library().current.path, loaded.getFullPathName());
            // After the rescan the selection still follows the loaded path: "v1.2" is row 0 and
            // "v12" is row 1.
            EXPECT_EQ (selectedRow (view().presetList), loaded == first ? 0 : 1);

            setParameter (marker, 0.6f);
            click (view().panel.saveButton);
            // Save writes the loaded file and none other, however the rows were rebuilt.
            EXPECT_FLOAT_EQ (valueInFile (loaded), 0.6f);
            EXPECT_EQ (bytesOf (twin), twinBytes) << "the twin is left byte for byte";
            closeAll();
        }
    }

    // The loaded file deleted or renamed from outside: after a rescan nothing is current,
    // the bar keeps the name, and Save writes nothing.
    for (const bool renamed : { false, true })
    {
        SCOPED_TRACE (renamed ? "renamed" : "deleted");
        userPresetsFolder().deleteRecursively();
        writePreset (first, 0.1f);
        writePreset (second, 0.2f);
        writePreset (other, 0.3f);
        openBrowser();
        click (view().presetBar);
        clickPresetFile (first);

        // The file is renamed or deleted behind the browser's back, after it was loaded.
        ASSERT_TRUE (renamed ? first.moveFileTo (userPresetsFolder().getChildFile ("Moved.sorvelapreset")) : first.deleteFile());
        const auto before = presetFilesUnder (userPresetsFolder());
        // The "r" message makes the browser read the user folder again, and the loaded path is no
        // longer in it.
        controller->presetChanged ("r");

        EXPECT_FALSE (library().current.valid);
        // With nothing current, the bar keeps showing the last name.
        EXPECT_EQ (view().presetBar.entry.name, "v12");
        EXPECT_EQ (selectedRow (view().presetList), -1);
        EXPECT_FALSE (view().panel.saveButton.enabled);
        setParameter (marker, 0.6f);
        // saveClicked is called directly because the Save button is disabled now. This shows that
        // the handler itself writes nothing when nothing is current.
        view().saveClicked();
        EXPECT_EQ (presetFilesUnder (userPresetsFolder()), before);
        closeAll();
    }
}

// A host project names its preset by two hashes of display names. Where they match more
// than one listed preset, reopening the project leaves none current rather than guessing.
TEST_F (PresetBrowser, AHostStateNamingTwoPresetsLeavesNoneCurrent)
{
    const auto first = userPresetsFolder().getChildFile ("v1.2.sorvelapreset");
    const auto second = userPresetsFolder().getChildFile ("v12.sorvelapreset");
    const auto single = userPresetsFolder().getChildFile ("Zed.sorvelapreset");
    const auto factorySoft = factoryFolder().getChildFile ("01_Vocals/01_Soft.sorvelapreset");
    const auto userSoft = userPresetsFolder().getChildFile ("01_Vocals/01_Soft.sorvelapreset");
    // All five files hold the same marker; this test is about which file is current, not about
    // values.
    for (const auto& file : { first, second, single, factorySoft, userSoft })
        writePreset (file, 0.1f);

    struct Case { juce::File loaded; bool current; const char* name; };
    // Both twins map to the display name "v12", and "Soft" exists under a "Vocals" category in
    // both the factory and the user folders. Only "Zed" is unique, so only it comes back as
    // current.
    const Case cases[] = {
        { first, false, "v12" },
        { second, false, "v12" },
        { userSoft, false, "Soft" },  // a factory and a user category both called "Vocals"
        { single, true, "Zed" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.loaded.getFullPathName());
        openBrowser();
        click (view().presetBar);
        clickPresetFile (c.loaded);
        ASSERT_EQ (library().current.path, c.loaded.getFullPathName());
        juce::MemoryBlock project;
        // The host's state includes the naming hashes, which makes it hostSizeWithPreset bytes
        // long.
        processor->getStateInformation (project);
        ASSERT_EQ (project.getSize(), (size_t) PluginState::hostSizeWithPreset);

        // The project reopened, with the browser open while the host restores it.
        openBrowser();
        // The project is restored into a fresh processor while its browser is open, as when a host
        // reopens a project with the plug-in window showing.
        click (view().presetBar);
        const auto before = presetFilesUnder (root);
        processor->setStateInformation (project.getData(), (int) project.getSize());
        // refreshView makes the bar and the lists show what the restored state names.
        controller->refreshView();

        EXPECT_EQ (library().current.valid, c.current);
        EXPECT_EQ (view().presetBar.entry.name, c.name);
        EXPECT_EQ (view().panel.saveButton.enabled, c.current);
        // Even when nothing is current, the open category is the one the library points to.
        EXPECT_EQ (view().selectedCategory, library().current.categoryIndex) << "the browser shows where the name lies";

        setParameter (marker, 0.9f);
        // saveClicked is called directly. When nothing is current it must write nothing, whatever
        // its button shows.
        view().saveClicked();
        if (c.current)
            EXPECT_FLOAT_EQ (valueInFile (c.loaded), 0.9f);
        else
            EXPECT_EQ (presetFilesUnder (root), before) << "no file is written";
    }
}

// Another instance, or a file copied in, changes the folder under the rows shown. After
// anything that reads the folder again, each row loads, and its bin deletes, the preset
// whose name it shows.
TEST_F (PresetBrowser, RowsAreRebuiltAfterEveryRescanSoEachLoadsAndDeletesThePresetItNames)
{
    // Each route rereads the user folder. "Save As" is run with a 4-byte file-size limit, so its
    // write fails, but it still triggers a rescan.
    const RescanRoute routes[] = {
        { "Save", [this] { click (view().panel.saveButton); } },
        { "a Save As that wrote nothing", [this]
          {
              click (view().panel.saveAsButton);
              view().saveAs.nameField.setText ("Full", true);
              deliverPendingMessages();
              {
                  // The limit lasts only for the Save click. The Cancel that follows, and later
                  // writes, run without it.
                  const ScopedFileSizeLimit limit (4);
                  click (view().saveAs.saveButton);
              }
              // The failed write must have been reported before the box is cancelled.
              ASSERT_TRUE (view().saveAs.saveFailed);
              click (view().saveAs.cancelButton);
          } },
        { "the user folder message", [this] { controller->presetChanged ("r"); } },
    };

    for (const auto& route : routes)
    {
        SCOPED_TRACE (route.name);
        userPresetsFolder().deleteRecursively();
        writePreset (userPresetsFolder().getChildFile ("B.sorvelapreset"), 0.2f);
        writePreset (userPresetsFolder().getChildFile ("C.sorvelapreset"), 0.3f);
        openBrowser();
        click (view().presetBar);
        // "C" is loaded so that the route "Save" has a current preset to write.
        clickPresetFile (userPresetsFolder().getChildFile ("C.sorvelapreset"));
        ASSERT_EQ (rowNames (view().presetList), juce::StringArray ({ "B", "C" }));

        // A second instance sharing the folder saves "A" ahead of them.
        {
            // A second processor writes "A" into the same user folder through its own library.
            // This browser's rows stay as they were until something rereads the folder.
            SorvelaAudioProcessor otherInstance;
            auto& otherLibrary = otherInstance.getPresetLibrary();
            auto state = presetFileContent (0.1f);
            // savePresetFile is given the body alone: the header's PresetFileHeader::size bytes
            // are cut from the front of the file content.
            state.removeSection (0, (size_t) PresetFileHeader::size);
            // The last category is the user root.
            ASSERT_TRUE (otherLibrary.savePresetFile (state, "A", otherLibrary.categories.size() - 1));
        }

        route.rescan();
        // After the route, "A" sorts in front, so every old row has moved down by one.
        ASSERT_EQ (rowNames (view().presetList), juce::StringArray ({ "A", "B", "C" }));

        // Row 0 must load A (0.1) and row 1 must load B (0.2). A row that kept its old file would
        // load B and C instead.
        for (const auto& [row, value] : { std::pair (0, 0.1f), std::pair (1, 0.2f) })
        {
            click (rowCentre (view().presetList, row));
            EXPECT_FLOAT_EQ (parameter (marker), value) << "row " << row;
            EXPECT_EQ (view().presetBar.entry.name, view().presetList.items[row]->name);
        }

        const auto others = presetFilesUnder (userPresetsFolder());
        // Row 1 is now "B", so its bin must delete B and not C, which row 1 showed before the
        // rescan.
        click (view().presetList.items[1]->deleteButton);
        EXPECT_EQ (view().dialogue.messageLabel.getText(), "B");
        click (view().dialogue.confirmButton);
        auto expected = others;
        expected.erase (userPresetsFolder().getChildFile ("B.sorvelapreset").getFullPathName());
        // Only B's path is missing afterwards; A and C keep their bytes.
        EXPECT_EQ (presetFilesUnder (userPresetsFolder()), expected) << "only B is gone; A and C are left byte for byte";
        closeAll();
    }

    // The folder read again while the delete question is open: the confirmed preset goes.
    writePreset (userPresetsFolder().getChildFile ("B.sorvelapreset"), 0.2f);
    // A and C remain from the last route and B has just been written again, so the list starts as
    // A, B, C.
    openBrowser();
    click (view().presetBar);
    ASSERT_EQ (rowNames (view().presetList), juce::StringArray ({ "A", "B", "C" }));
    // The delete question opens for B at row 1. Then "0" arrives and sorts first, and the rescan
    // shifts B down to row 2 while the question is still open.
    click (view().presetList.items[1]->deleteButton);
    writePreset (userPresetsFolder().getChildFile ("0.sorvelapreset"), 0.05f);
    controller->presetChanged ("r");
    // The recorded files include the newly arrived "0". Confirming must delete only B, which the
    // question named.
    const auto others = presetFilesUnder (userPresetsFolder());
    click (view().dialogue.confirmButton);
    auto expected = others;
    expected.erase (userPresetsFolder().getChildFile ("B.sorvelapreset").getFullPathName());
    EXPECT_EQ (presetFilesUnder (userPresetsFolder()), expected);
}

// Import is fed a range of files: real presets with and without a header, and several that must be
// refused. Refused files leave the parameters and the current preset alone; accepted ones load
// without becoming current.
TEST_F (PresetBrowser, ImportTakesAPresetFileOrAWholeStateAndNothingElse)
{
    writePreset (factoryFolder().getChildFile ("01_General/01_Default.sorvelapreset"), 0.1f);
    const auto outside = root.getChildFile ("outside");
    ASSERT_TRUE (outside.createDirectory());

    const auto withHeader = outside.getChildFile ("03_Bright.sorvelapreset");
    writePreset (withHeader, 0.4f);

    // A body with no header is still accepted by import.
    auto bareBody = presetFileContent (0.45f);
    bareBody.removeSection (0, (size_t) PresetFileHeader::size);
    const auto headerless = outside.getChildFile ("Bare.sorvelapreset");
    ASSERT_TRUE (headerless.replaceWithData (bareBody.getData(), bareBody.getSize()));

    const auto text = outside.getChildFile ("Notes.sorvelapreset");
    ASSERT_TRUE (text.replaceWithText ("These are not the parameters you are looking for, really."));
    auto nonFinite = bareBody;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Writes a NaN into bytes 4 to 7 of the body, so an otherwise well-formed file carries a value
    // that is not a number.
    nonFinite.copyFrom (&nan, 4, sizeof (nan));
    const auto notANumber = outside.getChildFile ("NaN.sorvelapreset");
    ASSERT_TRUE (notANumber.replaceWithData (nonFinite.getData(), nonFinite.getSize()));

    const auto fifo = outside.getChildFile ("Pipe.sorvelapreset");
    // A FIFO that carries the preset extension. Reading it would wait for a writer, so import must
    // refuse it rather than read it.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // A sparse file beyond the size limit, starting like a preset.
    const auto huge = outside.getChildFile ("Huge.sorvelapreset");
    {
        // Writes a real preset's bytes at the start of the file, so only its size can tell it
        // apart from a valid preset.
        const auto content = presetFileContent (0.9f);
        juce::FileOutputStream out (huge);
        out.write (content.getData(), content.getSize());
        // Seeking ten bytes past maximumFileSize and writing one byte gives a file larger than the
        // limit, while the gap takes no space on disk.
        out.setPosition (PresetFileHeader::maximumFileSize + 10);
        out.writeByte (0);
    }

    openBrowser();

    struct Case { juce::File file; bool accepted; float value; const char* name; };
    // Five files are refused: text, a NaN value, a FIFO, an oversized file, and a folder. The
    // preset with a header is accepted under its full file name "03_Bright", prefix kept; the bare
    // body is accepted as "Bare".
    const Case cases[] = {
        { text, false, 0, nullptr },
        { notANumber, false, 0, nullptr },
        { fifo, false, 0, nullptr },
        { huge, false, 0, nullptr },
        { outside, false, 0, nullptr },
        { withHeader, true, 0.4f, "03_Bright" },
        { headerless, true, 0.45f, "Bare" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        // The marker is reset to 0.05 every pass. A refused import must leave it at that value.
        setParameter (marker, 0.05f);
        click (view().presetBar);
        click (view().panel.importButton);
        // The scripted dialogue records the request instead of showing a window, so the test can
        // inspect it and answer it later.
        ASSERT_EQ (dialogue.requests.size(), 1u);
        EXPECT_EQ (dialogue.requests.front().title, "Import Preset");
        EXPECT_FALSE (dialogue.requests.front().forSaving);

        click (view().panel.importButton);
        click (view().panel.exportButton);
        // While one dialogue is open, further Import and Export clicks add no request.
        EXPECT_EQ (dialogue.requests.size(), 1u) << "ignored while a dialogue is open";

        dialogue.answer (c.file);
        // Whatever the answer, a file makes the browser close.
        EXPECT_FALSE (view().isOpen()) << "the browser closes after an import, taken or not";
        EXPECT_FLOAT_EQ (parameter (marker), c.accepted ? c.value : 0.05f);

        if (c.accepted)
        {
            // An imported preset is loaded but not current. Save stays off, because no file in the
            // library stands behind it.
            EXPECT_FALSE (library().current.valid);
            EXPECT_EQ (library().current.name, c.name);
            EXPECT_EQ (view().presetBar.entry.name, c.name);
            EXPECT_EQ (selectedRow (view().presetList), -1);
            EXPECT_FALSE (view().panel.saveButton.enabled);
        }
        else
        {
            // A refused import leaves Default, the start-up preset, current.
            EXPECT_EQ (library().current.name, "Default");
        }
    }

    // Cancelling leaves the browser open and changes nothing.
    click (view().presetBar);
    click (view().panel.importButton);
    // A default File is how the scripted dialogue cancels, and cancelling leaves the browser open.
    dialogue.answer ({});
    EXPECT_TRUE (view().isOpen());
    // The marker is still 0.45, from the headerless import, the last case accepted.
    EXPECT_FLOAT_EQ (parameter (marker), 0.45f);
}

// Export writes the state as it is when the dialogue is answered, adds the extension to a bare
// name, and writes a file that loads back. A failed write leaves the earlier export whole, with no
// temporary file next to it.
TEST_F (PresetBrowser, ExportWritesAPresetFileThatLoadsBackAndAFailedOneKeepsTheOldFile)
{
    ASSERT_TRUE (userPresetsFolder().createDirectory());
    openBrowser();
    click (view().presetBar);
    setParameter (marker, 0.35f);
    juce::MemoryBlock hostState;
    // The host state is captured at marker 0.35. The marker then moves to 0.5, so restoring that
    // host state brings 0.35 back.
    processor->getStateInformation (hostState);
    setParameter (marker, 0.5f);

    click (view().panel.exportButton);
    ASSERT_EQ (dialogue.requests.size(), 1u);
    EXPECT_EQ (dialogue.requests.front().title, "Export Preset");
    EXPECT_TRUE (dialogue.requests.front().forSaving);
    // The window stays live while the dialogue is open: what is exported is the state at
    // the answer, here one the host loaded meanwhile.
    processor->setStateInformation (hostState.getData(), (int) hostState.getSize());
    ASSERT_FLOAT_EQ (parameter (marker), 0.35f);
    // The answer is the bare name "Shared", without an extension.
    dialogue.answer (userPresetsFolder().getChildFile ("Shared"));
    EXPECT_TRUE (view().isOpen());

    const auto exported = userPresetsFolder().getChildFile ("Shared.sorvelapreset");
    ASSERT_TRUE (exported.existsAsFile()) << "the extension is added when none was typed";
    juce::MemoryBlock content;
    exported.loadFileAsData (content);
    // The file is exactly one header followed by one body.
    EXPECT_EQ (content.getSize(), (size_t) (PresetFileHeader::size + PluginState::presetBodySize));
    // The first eight bytes must match the fixed signature checked here.
    EXPECT_EQ (juce::String (static_cast<const char*> (content.getData()), 8), "qseTtwbz");

    // "r" rereads the user folder, which picks up the exported file as the only user preset.
    controller->presetChanged ("r");
    ASSERT_EQ (rowNames (view().presetList), juce::StringArray ({ "Shared" }));
    setParameter (marker, 0.5f);
    // The marker is moved to 0.5 first, so 0.35 afterwards proves the export loads back.
    click (rowCentre (view().presetList, 0));
    EXPECT_FLOAT_EQ (parameter (marker), 0.35f);

    // A write that fails (here a file-size limit, as a full disk) keeps the old file whole.
    {
        // isActive makes sure the 4-byte limit really applies; without it, the write would succeed
        // and the test would prove nothing.
        const ScopedFileSizeLimit limit (4);
        ASSERT_TRUE (limit.isActive());
        setParameter (marker, 0.9f);
        click (view().panel.exportButton);
        // Answering with the existing export attempts to replace it; the write fails under the
        // limit.
        dialogue.answer (exported);
    }

    juce::MemoryBlock after;
    exported.loadFileAsData (after);
    // The earlier export is left byte for byte.
    EXPECT_EQ (after, content);
    juce::Array<juce::File> left;
    userPresetsFolder().findChildFiles (left, juce::File::findFiles, false, "*");
    // The folder holds only that one file.
    EXPECT_EQ (left.size(), 1) << "no temporary file left behind";
}

// A dialogue warns only about the name it returns; the extension added to a bare name
// afterwards could name a file nobody was asked about. Such a file is replaced only after
// the browser's own question was answered with Overwrite.
TEST_F (PresetBrowser, ExportReplacesAnExistingFileOnlyWhenTheUserConfirmedThatFile)
{
    const auto outside = root.getChildFile ("outside");
    const auto warm = outside.getChildFile ("Warm.sorvelapreset");
    const auto bareName = outside.getChildFile ("Warm");
    const auto dotted = outside.getChildFile ("Warm.v2.sorvelapreset");

    // What happens after the dialogue's answer: nothing, Cancel or Overwrite in the browser's
    // question, a click outside the browser, or the window torn down.
    enum class Then { nothing, cancel, overwrite, closeBrowser, closeWindow };
    struct Case
    {
        const char* answer;
        bool browserClosedMeanwhile;
        const char* asked;  // the file the browser asks about, if it asks
        Then then;
        const char* written;  // the file that holds the exported state afterwards, if any
    };
    // Answering "Warm" makes the browser add the extension and ask about "Warm.sorvelapreset".
    // Answering the full name writes at once, because the dialogue already asked. New names such
    // as "Fresh" or "Take.2" get the extension added and write without any question.
    const Case cases[] = {
        { "Warm", false, "Warm.sorvelapreset", Then::cancel, nullptr },
        { "Warm", false, "Warm.sorvelapreset", Then::closeBrowser, nullptr },
        { "Warm", false, "Warm.sorvelapreset", Then::closeWindow, nullptr },
        { "Warm", false, "Warm.sorvelapreset", Then::overwrite, "Warm.sorvelapreset" },
        { "Warm", true, "Warm.sorvelapreset", Then::overwrite, "Warm.sorvelapreset" },  // the browser opens to ask
        { "Warm.sorvelapreset", false, nullptr, Then::nothing, "Warm.sorvelapreset" },  // the dialogue asked
        { "Fresh", false, nullptr, Then::nothing, "Fresh.sorvelapreset" },
        // A dot in the name does not stand for the extension.
        { "Take.2", false, nullptr, Then::nothing, "Take.2.sorvelapreset" },
        { "De-ess 2.0", false, nullptr, Then::nothing, "De-ess 2.0.sorvelapreset" },
        // Nor does the extension anywhere but at the end.
        { "Take.sorvelapreset.old", false, nullptr, Then::nothing, "Take.sorvelapreset.old.sorvelapreset" },
        { "Warm.v2", false, "Warm.v2.sorvelapreset", Then::cancel, nullptr },
        { "Warm.v2", false, "Warm.v2.sorvelapreset", Then::overwrite, "Warm.v2.sorvelapreset" },
    };

    for (const auto& c : cases)
    {
        // The names follow the order of Then, so the enum's value indexes them.
        const char* thenNames[] = { "nothing", "Cancel", "Overwrite", "closing the browser", "closing the window" };
        SCOPED_TRACE (juce::String (c.answer) + (c.browserClosedMeanwhile ? ", browser closed meanwhile" : "")
                      + ", then " + thenNames[(int) c.then]);
        // The whole folder is recreated on each pass, so every case starts with the same three
        // files.
        outside.deleteRecursively();
        writePreset (warm, 0.1f);
        writePreset (dotted, 0.2f);
        // A file literally named "Warm" exists, so a dialogue answered with "Warm" warned about
        // that file and not about "Warm.sorvelapreset".
        ASSERT_TRUE (bareName.replaceWithText ("the file the dialogue warned about"));
        // The recorded files include "Warm", so writing it by mistake would show.
        const auto before = presetFilesUnder (outside);

        openBrowser();
        click (view().presetBar);
        setParameter (marker, 0.6f);
        click (view().panel.exportButton);
        // The browser is closed while the dialogue is open. The answer must open it again to ask
        // its question.
        if (c.browserClosedMeanwhile)
            click ({ 20.0f, 300.0f });
        dialogue.answer (outside.getChildFile (c.answer));

        auto& box = view().dialogue;
        // The question box is shown exactly when the case expects a question.
        EXPECT_EQ (box.getParentComponent() == &view(), c.asked != nullptr);
        if (c.asked != nullptr)
        {
            EXPECT_TRUE (view().isOpen());
            EXPECT_EQ (box.titleLabel.getText(), "Replace file?");
            EXPECT_EQ (box.messageLabel.getText(), c.asked);
            if (c.browserClosedMeanwhile)
                toolkit_test::writeTestOutputPng (snapshot(), "preset-browser-replace.png");
        }

        switch (c.then)
        {
            case Then::cancel:       click (box.cancelButton); break;
            case Then::overwrite:    click (box.confirmButton); break;
            case Then::closeBrowser: click ({ 20.0f, 300.0f }); break;
            // Tearing everything down with the question open must write nothing.
            case Then::closeWindow:  closeAll(); break;
            case Then::nothing:      break;
        }

        // Expected is the state before, plus the new bytes of the one file meant to be written.
        // The map comparison then catches a change to any other file.
        auto expected = before;
        if (c.written != nullptr)
            expected[outside.getChildFile (c.written).getFullPathName()] = bytesOf (outside.getChildFile (c.written));
        EXPECT_EQ (presetFilesUnder (outside), expected) << "no other file changed";
        if (c.written != nullptr)
        {
            EXPECT_FLOAT_EQ (valueInFile (outside.getChildFile (c.written)), 0.6f);
        }

        // After the window was torn down there is no controller, so the follow-up check is
        // skipped.
        if (controller != nullptr)
        {
            EXPECT_EQ (box.getParentComponent(), nullptr);
            if (! view().isOpen())
                click (view().presetBar);
            click (view().panel.exportButton);
            // A further Export opens a dialogue again, which shows that the earlier question left
            // no state blocking it. The default answer cancels.
            EXPECT_EQ (dialogue.requests.size(), 1u) << "Export works again";
            dialogue.answer ({});
        }
        closeAll();
    }
}

// While an import or export dialogue is open the browser opens no box of its own: an
// import answering later would close it and lose a typed name, and an export may need
// the confirmation box for its own question.
TEST_F (PresetBrowser, NoBoxOpensInTheBrowserWhileAFileDialogueIsOpen)
{
    // Opens Import and then Export. While each dialogue is open, Save As and Delete must open no
    // box; once the dialogues are answered, both boxes open normally.
    writePreset (userPresetsFolder().getChildFile ("Mine.sorvelapreset"), 0.2f);
    const auto imported = root.getChildFile ("outside/Imported.sorvelapreset");
    writePreset (imported, 0.4f);
    openBrowser();

    for (const bool importing : { true, false })
    {
        SCOPED_TRACE (importing ? "import" : "export");
        click (view().presetBar);
        click (importing ? view().panel.importButton : view().panel.exportButton);
        // The dialogue is still waiting for its answer while the clicks below are tried.
        ASSERT_EQ (dialogue.requests.size(), 1u);

        click (view().panel.saveAsButton);
        // Save As shows no box while the dialogue is open.
        EXPECT_EQ (view().saveAs.getParentComponent(), nullptr);
        click (view().presetList.items[0]->deleteButton);
        // The delete bin opens no question either.
        EXPECT_EQ (view().dialogue.getParentComponent(), nullptr);

        // Import is answered with the outside file. Export is answered with the bare name
        // "Imported" next to the existing "Imported.sorvelapreset", which makes the browser ask
        // its own question.
        dialogue.answer (importing ? imported : imported.getSiblingFile ("Imported"));
        // Import closes the browser; Export leaves it open to show the question.
        EXPECT_EQ (view().isOpen(), ! importing);
        if (importing)
            EXPECT_FLOAT_EQ (parameter (marker), 0.4f);
        else
            EXPECT_EQ (view().dialogue.messageLabel.getText(), "Imported.sorvelapreset") << "the export's question";
        // Closing the browser also ends the export's question, so both boxes are free again
        // afterwards.
        if (view().isOpen())
            click ({ 20.0f, 300.0f });
    }

    // With the dialogues answered, both boxes open again.
    click (view().presetBar);
    // With no dialogue open, Save As opens its box again. Escape closes it before the bin is
    // tried.
    click (view().panel.saveAsButton);
    EXPECT_EQ (view().saveAs.getParentComponent(), &view());
    pressKey (provider->content, juce::KeyPress::escapeKey);
    click (view().presetList.items[0]->deleteButton);
    EXPECT_EQ (view().dialogue.getParentComponent(), &view());
}

// The controller's change message takes three forms: "p" rereads everything, "r" rereads only the
// user folder, and any other text is taken as a preset file in Base64. Text that does not decode
// to a preset applies nothing.
TEST_F (PresetBrowser, ChangeMessagesReloadRereadOrApplyPresetData)
{
    writePreset (factoryFolder().getChildFile ("01_General/01_Default.sorvelapreset"), 0.1f);
    writePreset (factoryFolder().getChildFile ("01_General/02_Second.sorvelapreset"), 0.2f);
    openBrowser();

    // "p": everything is read again; the current preset stays current where it still is.
    writePreset (factoryFolder().getChildFile ("01_General/00_First.sorvelapreset"), 0.3f);
    writePreset (factoryFolder().getChildFile ("02_More/01_Other.sorvelapreset"), 0.4f);
    // "00_First" sorts ahead of "01_Default" by its prefix, so Default moves to index 1 and stays
    // current.
    controller->presetChanged ("p");
    EXPECT_EQ (rowNames (view().categoryList), juce::StringArray ({ "General", "More", "User Presets" }));
    EXPECT_EQ (rowNames (view().presetList), juce::StringArray ({ "First", "Default", "Second" }));
    EXPECT_TRUE (library().current.valid);
    EXPECT_EQ (library().current.name, "Default");
    EXPECT_EQ (library().current.index, 1);
    EXPECT_EQ (selectedRow (view().presetList), 1);

    ASSERT_TRUE (factoryFolder().getChildFile ("01_General/01_Default.sorvelapreset").deleteFile());
    // Default's file is gone. After the reread nothing is current, though the library still holds
    // the name.
    controller->presetChanged ("p");
    EXPECT_FALSE (library().current.valid);
    EXPECT_EQ (library().current.name, "Default");

    // "r": only the user presets folder is read again.
    writePreset (userPresetsFolder().getChildFile ("Mine.sorvelapreset"), 0.5f);
    writePreset (factoryFolder().getChildFile ("02_More/02_Unseen.sorvelapreset"), 0.6f);
    // The factory folder's new "Unseen" is not picked up: More still holds one preset, while the
    // user root now holds "Mine".
    controller->presetChanged ("r");
    EXPECT_EQ (library().categories.getLast().presets.size(), 1);
    EXPECT_EQ (library().categories[1].presets.size(), 1);
    // After "r", the browser shows the user root.
    EXPECT_EQ (view().selectedCategory, library().categories.size() - 1);

    // Anything else is preset data in Base64.
    const auto data = presetFileContent (0.65f);
    juce::MemoryOutputStream standard;
    // Standard Base64 of a whole preset file, header included.
    juce::Base64::convertToBase64 (standard, data.getData(), data.getSize());
    controller->presetChanged (standard.toString().toRawUTF8());
    EXPECT_FLOAT_EQ (parameter (marker), 0.65f);
    EXPECT_FALSE (library().current.valid);
    // Data applied this way is not current and goes by the fixed name "** Imported **".
    EXPECT_EQ (library().current.name, "** Imported **");

    const auto loads = provider->stateLoads;
    // Empty text, text that is not Base64, and a short Base64 text are all refused without any
    // state being applied.
    for (const char* rejected : { "", "!!!not base64!!!", "AAAA" })
        controller->presetChanged (rejected);
    EXPECT_EQ (provider->stateLoads, loads);
}

namespace
{
    // Searches depth first and returns the first descendant of the type. Each child is checked
    // before its own children; nullptr means none was found.
    template <typename ComponentType>
    ComponentType* findChild (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* found = dynamic_cast<ComponentType*> (child))
                return found;
            if (auto* found = findChild<ComponentType> (*child))
                return found;
        }
        return nullptr;
    }

    // Finds the first TextButton whose text matches, in the same depth-first order; nullptr when
    // there is none.
    juce::TextButton* findButton (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
                return button;
            if (auto* found = findButton (*child, text))
                return found;
        }
        return nullptr;
    }

    // The plug-in's window of JUCE's file browser, while it is shown.
    PMFileBrowserWindow* openJuceFileDialogue()
    {
        // Only top-level desktop windows are searched. A window that is present but hidden does
        // not count as an open dialogue.
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* box = dynamic_cast<PMFileBrowserWindow*> (desktop.getComponent (i)); box != nullptr && box->isVisible())
                return box;
        return nullptr;
    }

    // Dispatches messages until done() holds or five seconds pass, sleeping 5 ms whenever the
    // queue is empty. A timeout returns silently, so the expectations that follow are what fail.
    void pumpMessagesUntil (const std::function<bool()>& done)
    {
        const auto end = juce::Time::getMillisecondCounter() + 5000;
        while (! done() && juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (5);
    }
}

// Without zenity or kdialog JUCE shows its own dialogue window; it answers asynchronously
// like the others.
TEST_F (PresetBrowser, ImportAndExportWorkThroughJucesOwnFileDialogue)
{
    // While this guard lives, the external dialogue programs are hidden, so JUCE falls back on its
    // own file browser window.
    const test_support::ScopedFileDialoguePrograms hidden (root.getFullPathName().toStdString());
    ASSERT_FALSE (juce::FileChooser::isPlatformDialogAvailable()) << "asked before they were hidden";

    const auto outside = root.getChildFile ("outside");
    writePreset (outside.getChildFile ("03_Bright.sorvelapreset"), 0.4f);
    // With the scripted dialogue off, openBrowser leaves the controller's own file dialogue in
    // place.
    scriptedDialogue = false;
    openBrowser();
    click (view().presetBar);

    click (view().panel.importButton);
    auto* box = openJuceFileDialogue();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "Import Preset");
    // The controller counts the dialogue as open for as long as JUCE's window is shown.
    EXPECT_TRUE (controller->isFileDialogueOpen());

    auto* browser = findChild<juce::FileBrowserComponent> (*box);
    ASSERT_NE (browser, nullptr);
    // Setting the folder and the file name stands in for a user browsing to a file and typing its
    // name.
    browser->setRoot (outside);
    browser->setFileName ("03_Bright.sorvelapreset");
    auto* open = findButton (*box, "Open");
    ASSERT_NE (open, nullptr);
    open->triggerClick();
    // JUCE's window answers asynchronously, so messages are pumped until the controller sees its
    // dialogue closed.
    pumpMessagesUntil ([this] { return ! controller->isFileDialogueOpen(); });

    EXPECT_EQ (openJuceFileDialogue(), nullptr);
    EXPECT_FLOAT_EQ (parameter (marker), 0.4f);
    // An imported file keeps its full file name, prefix included, as its name.
    EXPECT_EQ (library().current.name, "03_Bright");

    click (view().presetBar);
    click (view().panel.exportButton);
    box = openJuceFileDialogue();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "Export Preset");
    browser = findChild<juce::FileBrowserComponent> (*box);
    browser->setRoot (outside);
    // A bare name; the browser adds the extension, so the file is written as
    // "Exported.sorvelapreset".
    browser->setFileName ("Exported");
    auto* save = findButton (*box, "Save");
    ASSERT_NE (save, nullptr);
    save->triggerClick();
    pumpMessagesUntil ([this] { return ! controller->isFileDialogueOpen(); });
    const auto exported = outside.getChildFile ("Exported.sorvelapreset");
    EXPECT_FLOAT_EQ (valueInFile (exported), 0.4f);

    // The same bare name again: JUCE's dialogue sees no file "Exported" to warn about,
    // so the browser asks about the file the extension names.
    const auto exportedBytes = bytesOf (exported);
    // A new marker, so an unwanted overwrite would show in the file's bytes.
    setParameter (marker, 0.8f);
    click (view().panel.exportButton);
    box = openJuceFileDialogue();
    ASSERT_NE (box, nullptr);
    browser = findChild<juce::FileBrowserComponent> (*box);
    browser->setRoot (outside);
    browser->setFileName ("Exported");
    findButton (*box, "Save")->triggerClick();
    pumpMessagesUntil ([this] { return ! controller->isFileDialogueOpen(); });
    // The browser's own question is shown after JUCE's window has closed.
    ASSERT_EQ (view().dialogue.getParentComponent(), &view());
    EXPECT_EQ (view().dialogue.messageLabel.getText(), "Exported.sorvelapreset");
    click (view().dialogue.cancelButton);
    // Cancel leaves the earlier export byte for byte.
    EXPECT_EQ (bytesOf (exported), exportedBytes);

    // Closing the window with a dialogue open takes the dialogue with it.
    click (view().panel.importButton);
    ASSERT_NE (openJuceFileDialogue(), nullptr);
    // Tearing down the controller and the window while JUCE's window is open closes that window
    // too.
    closeAll();
    EXPECT_EQ (openJuceFileDialogue(), nullptr);
}

// The file browser's own window stays usable while it asks before replacing a file; its
// Overwrite answers for the file the question names, whatever the browser shows since.
TEST_F (PresetBrowser, TheOwnFileBrowsersOverwriteReplacesOnlyTheFileItAskedAbout)
{
    const test_support::ScopedFileDialoguePrograms hidden (root.getFullPathName().toStdString());
    ASSERT_FALSE (juce::FileChooser::isPlatformDialogAvailable()) << "asked before they were hidden";

    const auto outside = root.getChildFile ("outside");
    const auto asked = outside.getChildFile ("Asked.sorvelapreset");
    const auto other = outside.getChildFile ("Other.sorvelapreset");

    // A change made in JUCE's browser while its Overwrite question is showing, and the file that
    // Overwrite must then replace.
    struct Change
    {
        const char* name;
        std::function<void (juce::FileBrowserComponent&)> apply;
        juce::File replaced;  // the file the question names when it is answered
    };
    // Typing another name or opening another folder leaves the question about "Asked". A
    // double-click on "Other" asks about "Other" instead, so Overwrite replaces that file.
    const Change changes[] = {
        { "another name typed", [] (juce::FileBrowserComponent& browser) { browser.setFileName ("Other.sorvelapreset"); }, asked },
        { "another folder opened", [&] (juce::FileBrowserComponent& browser) { browser.setRoot (outside.getChildFile ("sub")); },
          asked },
        { "another file double-clicked", [&] (juce::FileBrowserComponent& browser)
          {
              browser.setFileName (other.getFileName());
              browser.fileDoubleClicked (other);
          }, other },
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        outside.deleteRecursively();
        writePreset (asked, 0.1f);
        writePreset (other, 0.2f);
        // The sub-folder holds a file of the same name, so opening it would show an "Asked" that
        // was never asked about.
        writePreset (outside.getChildFile ("sub/Asked.sorvelapreset"), 0.3f);
        scriptedDialogue = false;
        openBrowser();
        click (view().presetBar);
        setParameter (marker, 0.7f);

        click (view().panel.exportButton);
        auto* box = openJuceFileDialogue();
        ASSERT_NE (box, nullptr);
        auto* browser = findChild<juce::FileBrowserComponent> (*box);
        browser->setRoot (outside);
        browser->setFileName (asked.getFileName());
        findButton (*box, "Save")->triggerClick();
        // Delivering posted messages lets the window show its Overwrite question before the test
        // looks for it.
        deliverPendingMessages();
        auto* overwrite = findButton (*box, "Overwrite");
        ASSERT_TRUE (overwrite != nullptr && overwrite->isShowing()) << "the window asks first";

        const auto before = presetFilesUnder (outside);
        change.apply (*browser);
        deliverPendingMessages();
        // The question is read from the first Label under the Overwrite button's parent.
        auto* question = findChild<juce::Label> (*overwrite->getParentComponent());
        ASSERT_NE (question, nullptr);
        // The question must name the file it will replace, after the change was made.
        EXPECT_EQ (question->getText(), "Replace " + change.replaced.getFileName() + "?");
        overwrite->triggerClick();
        pumpMessagesUntil ([this] { return ! controller->isFileDialogueOpen(); });

        auto expected = before;
        expected[change.replaced.getFullPathName()] = bytesOf (change.replaced);
        // The only file that differs is the one named in the question, and it holds the new marker
        // 0.7.
        EXPECT_EQ (presetFilesUnder (outside), expected) << "no file but the one asked about changed";
        EXPECT_FLOAT_EQ (valueInFile (change.replaced), 0.7f) << "the file asked about was replaced";
        closeAll();
    }
}

TEST_F (PresetBrowser, SnapshotsOfTheOpenBrowserTheSaveAsBoxAndTheDeleteConfirmation)
{
    // Five factory presets in General, Vocals and Drums, plus twelve user presets. The list
    // therefore needs to scroll, and a name like "My Preset 3" is shown with its space.
    for (auto name : { "01_General/01_Default", "01_General/02_Bright Air", "01_General/03_Soft Voice", "02_Vocals/01_Heavy Vocal",
                       "03_Drums/01_Hats" })
        writePreset (factoryFolder().getChildFile (juce::String (name) + ".sorvelapreset"));
    for (int i = 0; i < 12; ++i)
        writePreset (userPresetsFolder().getChildFile ("My Preset " + juce::String (i + 1) + ".sorvelapreset"));
    openBrowser();

    click (view().presetBar);
    // Category row 3 is the user root, after General, Vocals and Drums; the third user preset is
    // then loaded.
    click (rowCentre (view().categoryList, 3));
    click (rowCentre (view().presetList, 2));
    toolkit_test::writeTestOutputPng (snapshot(), "preset-browser-open.png");

    click (view().panel.saveAsButton);
    toolkit_test::writeTestOutputPng (snapshot(), "preset-browser-save-as.png");
    pressKey (provider->content, juce::KeyPress::escapeKey);

    // Opens the delete question for the user preset in row 2, the one just loaded.
    click (view().presetList.items[2]->deleteButton);
    toolkit_test::writeTestOutputPng (snapshot(), "preset-browser-delete.png");
    EXPECT_EQ (view().dialogue.getParentComponent(), &view());
}

// The save-as box asks the disk, not the last scan, whether the typed name would replace
// a file: a preset copied in, saved by a second instance or exported into the folder
// after the browser read it is offered for Overwrite, and Save never replaces it.
TEST_F (PresetBrowser, SaveAsOffersOverwriteForAFileThatArrivedSinceTheFolderWasRead)
{
    // A way for a file named "Lead" to appear in the user folder after the browser read it.
    struct Arrival
    {
        const char* name;
        std::function<void (const juce::String& name)> arrive;
        bool whileTheBoxIsOpen;  // the box covers the panel, so Export cannot run then
    };
    // A plain copy, a save by a second processor through its own library, and this browser's
    // Export. Export temporarily sets the marker to 0.2 so the arrived file differs from the 0.7
    // being saved.
    const Arrival arrivals[] = {
        { "copied in", [this] (const juce::String& name)
          { writePreset (userPresetsFolder().getChildFile (name + ".sorvelapreset"), 0.2f); }, true },
        { "a second instance's save", [this] (const juce::String& name)
          {
              SorvelaAudioProcessor otherInstance;
              auto& otherLibrary = otherInstance.getPresetLibrary();
              auto state = presetFileContent (0.2f);
              state.removeSection (0, (size_t) PresetFileHeader::size);
              ASSERT_TRUE (otherLibrary.savePresetFile (state, name, otherLibrary.categories.size() - 1));
          }, true },
        { "this browser's Export", [this] (const juce::String& name)
          {
              const auto before = parameter (marker);
              setParameter (marker, 0.2f);
              click (view().panel.exportButton);
              dialogue.answer (userPresetsFolder().getChildFile (name));
              setParameter (marker, before);
          }, false },
    };

    for (const auto& arrival : arrivals)
    {
        for (const bool whileOpen : { false, true })
        {
            // Export is not tried while the box is open, because the box covers the panel's Export
            // button.
            if (whileOpen && ! arrival.whileTheBoxIsOpen)
                continue;

            SCOPED_TRACE (juce::String (arrival.name) + (whileOpen ? ", while the box is open" : ", before it opens"));
            userPresetsFolder().deleteRecursively();
            writePreset (userPresetsFolder().getChildFile ("Other.sorvelapreset"), 0.1f);
            openBrowser();
            click (view().presetBar);
            setParameter (marker, 0.7f);

            auto& box = view().saveAs;
            const auto lead = userPresetsFolder().getChildFile ("Lead.sorvelapreset");
            // The file arrives before the box opens, but after the browser last read the folder.
            if (! whileOpen)
                arrival.arrive ("Lead");
            click (view().panel.saveAsButton);
            typeText (provider->content, "Lead");
            if (whileOpen)
            {
                // While the box is open, the name was free when typed; the file arrives only
                // afterwards.
                ASSERT_TRUE (box.saveButton.isVisible() && box.saveButton.enabled) << "the name was free when typed";
                arrival.arrive ("Lead");
            }
            ASSERT_TRUE (lead.existsAsFile());
            // The arrived file's bytes, which must survive the Return or Save below.
            const auto arrived = bytesOf (lead);

            // Return, or a click on Save where the box still shows it, writes nothing: the
            // box now offers Overwrite.
            if (whileOpen)
                click (box.saveButton);
            else
                pressKey (provider->content, juce::KeyPress::returnKey);
            // The box checks the disk again at Return or Save, finds "Lead" taken, and writes
            // nothing.
            EXPECT_EQ (bytesOf (lead), arrived) << "the arrived file is left byte for byte";
            EXPECT_FALSE (box.saveFailed) << "the box looked again instead of trying to write";
            EXPECT_EQ (box.getParentComponent(), &view());
            EXPECT_TRUE (box.replaceButton.isVisible());
            EXPECT_FALSE (box.saveButton.isVisible());

            // Only Overwrite replaces the arrived file; it then holds 0.7 and is current by its
            // path.
            click (box.replaceButton);
            EXPECT_FLOAT_EQ (valueInFile (lead), 0.7f) << "Overwrite replaces it";
            EXPECT_EQ (library().current.path, lead.getFullPathName());
            closeAll();
        }
    }

    // The name taken between the box's last look, on the click on Save, and the write
    // itself: the file stays, and the box says nothing was saved and offers Overwrite.
    struct ArrivingBeforeTheWrite : PMSaveAs::Delegate
    {
        // Wraps the view as the save-as box's delegate and forwards every call to it. Just before
        // forwarding saveAsConfirmed it makes the file arrive, between the box's last check and
        // the write.
        ArrivingBeforeTheWrite (PMSaveAs::Delegate& viewToForward, std::function<void()> whenConfirmed)
            : view (viewToForward), arrive (std::move (whenConfirmed)) {}

        // Forwarded unchanged, so the name check sees the folder as the view sees it.
        bool nameExists (int category, juce::String name) override { return view.nameExists (category, name); }
        void saveAsCancelled() override { view.saveAsCancelled(); }
        bool saveAsConfirmed (int category, juce::String name, juce::MemoryBlock* data) override
        {
            // The file is written first, so the write the view starts next finds the name taken.
            arrive();
            return view.saveAsConfirmed (category, name, data);
        }

        PMSaveAs::Delegate& view;
        std::function<void()> arrive;
    };

    userPresetsFolder().deleteRecursively();
    ASSERT_TRUE (userPresetsFolder().createDirectory());
    openBrowser();
    click (view().presetBar);
    setParameter (marker, 0.7f);
    const auto late = userPresetsFolder().getChildFile ("Late.sorvelapreset");
    auto& box = view().saveAs;
    click (view().panel.saveAsButton);
    // Installed after the box opened and before the name is typed, so the check while typing runs
    // through the wrapper too.
    ArrivingBeforeTheWrite racing (view(), [&] { writePreset (late, 0.2f); });
    box.delegate = &racing;
    typeText (provider->content, "Late");
    ASSERT_TRUE (box.saveButton.isVisible() && box.saveButton.enabled);
    click (box.saveButton);
    // The box goes back to the view as its delegate, so it keeps no pointer to this local object.
    box.delegate = &view();

    // The arrived file still holds its own 0.2, not the 0.7 being saved.
    EXPECT_FLOAT_EQ (valueInFile (late), 0.2f) << "the file that arrived is left as it came";
    EXPECT_TRUE (box.saveFailed);
    EXPECT_EQ (box.getParentComponent(), &view());
    EXPECT_TRUE (box.replaceButton.isVisible());
}

// At start-up only a factory "General"/"Default" is taken as current without reading
// it; a user's preset of those names holds values of its own that Save would lose.
TEST_F (PresetBrowser, OnlyTheFactoryDefaultIsCurrentUnreadAtStartUp)
{
    // A user preset with exactly the factory Default's category and file name, holding a value of
    // its own.
    const auto usersDefault = userPresetsFolder().getChildFile ("01_General/01_Default.sorvelapreset");
    const auto factoryDefault = factoryFolder().getChildFile ("01_General/01_Default.sorvelapreset");

    struct Case { const char* name; const char* factoryPreset; bool factoryDefaultCurrent; };
    // Only the third case has the factory "Default"; only then does a preset become current at
    // start-up without a file being read.
    const Case cases[] = {
        { "no factory presets", nullptr, false },
        { "a factory General without Default", "01_General/02_Bright.sorvelapreset", false },
        { "a factory Default", "01_General/01_Default.sorvelapreset", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        factoryFolder().deleteRecursively();
        userPresetsFolder().deleteRecursively();
        writePreset (usersDefault, 0.2f);
        if (c.factoryPreset != nullptr)
            writePreset (factoryFolder().getChildFile (c.factoryPreset), 0.3f);
        const auto before = bytesOf (usersDefault);

        openBrowser();
        // Nothing is current without the factory Default. The user's file of the same name is
        // never taken as current unread.
        EXPECT_EQ (library().current.valid, c.factoryDefaultCurrent);
        if (c.factoryDefaultCurrent)
        {
            EXPECT_EQ (library().current.path, factoryDefault.getFullPathName());
        }
        // A factory Default may be current, but it cannot be saved over, so Save is off in every
        // case.
        EXPECT_FALSE (view().panel.saveButton.enabled) << "nothing the user may save over is current";

        click (view().presetBar);
        setParameter (marker, 0.9f);
        // The click on the disabled Save leaves the user's file byte for byte.
        click (view().panel.saveButton);
        EXPECT_EQ (bytesOf (usersDefault), before) << "the user's Default keeps its values";

        // Read, it becomes current, and Save then writes it.
        clickPresetFile (usersDefault);
        // Reading the user's Default loads its 0.2 and makes it current, so Save is now allowed to
        // write it.
        EXPECT_FLOAT_EQ (parameter (marker), 0.2f);
        setParameter (marker, 0.9f);
        click (view().panel.saveButton);
        EXPECT_FLOAT_EQ (valueInFile (usersDefault), 0.9f);
        closeAll();
    }
}

// Save As opens on a name that writes the loaded file itself, so Overwrite replaces that
// file and not a twin listed under the same name; the written file is then current by
// its path, so the next Save goes there too.
TEST_F (PresetBrowser, SaveAsOpensOnTheLoadedFilesOwnName)
{
    // Save As must prefill a name that writes the loaded file itself, so that Overwrite replaces
    // that file and not its twin. The file written then becomes current by its path.
    struct Case
    {
        const char* loaded;
        const char* offered;
        const char* typed;  // nothing keeps the offered name
        bool overwrites;
        const char* written;
    };
    // "v1.2" is offered with its dots, so Overwrite names its own file. A sub-folder's preset is
    // offered its display name "Song", which names no file in the user root, so Save creates a new
    // file there.
    const Case cases[] = {
        { "v1.2.sorvelapreset", "v1.2", nullptr, true, "v1.2.sorvelapreset" },  // listed "v12", as its twin
        { "v12.sorvelapreset", "v12", nullptr, true, "v12.sorvelapreset" },
        { "My.Preset.sorvelapreset", "My.Preset", nullptr, true, "My.Preset.sorvelapreset" },  // listed "MyPreset"
        // A preset in a sub-folder cannot be written by Save As: it offers the shown name.
        { "01_Live/01_Song.sorvelapreset", "Song", nullptr, false, "Song.sorvelapreset" },
        // The new file shares its file name with the sub-folder's.
        { "01_Live/01_Song.sorvelapreset", "Song", "01_Song", false, "01_Song.sorvelapreset" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.loaded) + (c.typed != nullptr ? juce::String (", typed ") + c.typed : juce::String()));
        userPresetsFolder().deleteRecursively();
        float value = 0.1f;
        // The four files hold 0.1, 0.2, 0.3 and 0.4 in turn, so each one's bytes differ.
        for (auto name : { "v1.2", "v12", "My.Preset", "01_Live/01_Song" })
        {
            writePreset (userPresetsFolder().getChildFile (juce::String (name) + ".sorvelapreset"), value);
            value += 0.1f;
        }
        const auto loaded = userPresetsFolder().getChildFile (c.loaded);
        const auto written = userPresetsFolder().getChildFile (c.written);

        openBrowser();
        click (view().presetBar);
        clickPresetFile (loaded);
        // The recorded files are the baseline; only the one file written may differ from it at the
        // end.
        const auto before = presetFilesUnder (userPresetsFolder());

        setParameter (marker, 0.7f);
        click (view().panel.saveAsButton);
        auto& box = view().saveAs;
        EXPECT_EQ (box.nameField.getText(), c.offered);
        // The selected prefill is replaced by "01_Song", which names the same file name as the
        // sub-folder's file but in the user root.
        if (c.typed != nullptr)
            typeText (provider->content, c.typed);
        // Replace is offered exactly when the name in the field names an existing file in the user
        // root.
        EXPECT_EQ (box.replaceButton.isVisible(), c.overwrites);
        click (c.overwrites ? box.replaceButton : box.saveButton);
        ASSERT_EQ (box.getParentComponent(), nullptr);
        // The written file is now current by path, so the next Save goes there.
        EXPECT_EQ (library().current.path, written.getFullPathName());

        setParameter (marker, 0.8f);
        click (view().panel.saveButton);
        EXPECT_FLOAT_EQ (valueInFile (written), 0.8f);
        auto expected = before;
        // A file newly made by Save is added to the expected files by this assignment, as well as
        // a changed one.
        expected[written.getFullPathName()] = bytesOf (written);
        EXPECT_EQ (presetFilesUnder (userPresetsFolder()), expected) << "no other file changed or appeared";
        closeAll();
    }
}

// Save goes through a link to the file it names, and the link stays a link; a file keeps
// the permissions the user gave it.
TEST_F (PresetBrowser, SaveWritesThroughALinkAndKeepsTheFilesMode)
{
    // The real file lives outside the user folder, and the user folder holds only a link to it.
    const auto synced = root.getChildFile ("synced/Linked.sorvelapreset");
    const auto link = userPresetsFolder().getChildFile ("Linked.sorvelapreset");
    const auto privateFile = userPresetsFolder().getChildFile ("Private.sorvelapreset");
    writePreset (synced, 0.1f);
    writePreset (privateFile, 0.2f);
    // The link is made at the user folder's path and points to the file in "synced".
    ASSERT_TRUE (synced.createSymbolicLink (link, true));
    // A mode other than the usual default, so a write that replaced the file would show in its
    // permission bits.
    ASSERT_EQ (::chmod (privateFile.getFullPathName().toRawUTF8(), 0600), 0);

    // lstat reports on the path itself without following a link. Masking with 07777 keeps only the
    // permission and special bits.
    const auto modeOf = [] (const juce::File& file)
    {
        struct stat info {};
        ::lstat (file.getFullPathName().toRawUTF8(), &info);
        return info.st_mode & 07777;
    };

    openBrowser();
    click (view().presetBar);
    float value = 0.5f;
    for (const bool throughSaveAs : { false, true })
    {
        SCOPED_TRACE (throughSaveAs ? "Overwrite in the save-as box" : "Save");
        // A Save either through the button or through Save As's Replace. Save As is prefilled with
        // the loaded file's own name, so Replace is offered for it.
        const auto save = [&]
        {
            setParameter (marker, value);
            // click returns void, so this return simply ends the lambda after a plain Save.
            if (! throughSaveAs)
                return click (view().panel.saveButton);
            click (view().panel.saveAsButton);
            click (view().saveAs.replaceButton);
        };

        clickPresetFile (link);
        save();
        EXPECT_TRUE (link.isSymbolicLink()) << "the link stays a link";
        // The link still points to the same target after the write.
        EXPECT_EQ (link.getLinkedTarget(), synced);
        EXPECT_FLOAT_EQ (valueInFile (synced), value) << "the file it names holds the values";
        EXPECT_EQ (library().current.path, link.getFullPathName());

        clickPresetFile (privateFile);
        save();
        EXPECT_FLOAT_EQ (valueInFile (privateFile), value);
        // The file keeps mode 0600 after being written.
        EXPECT_EQ (modeOf (privateFile), 0600u);
        value += 0.1f;
    }

    juce::Array<juce::File> left;
    root.getChildFile ("synced").findChildFiles (left, juce::File::findFiles, false, "*");
    // Only the linked file lies in "synced", so no temporary file was left next to it.
    EXPECT_EQ (left.size(), 1) << "no temporary left beside the linked file";
}

namespace
{
    // Every entry below a folder, hidden ones included, as what it is: a link and what it
    // names, a FIFO, a device, a socket, a folder, or a regular file and its bytes.
    std::map<std::string, std::string> entriesUnder (const juce::File& folder)
    {
        namespace fs = std::filesystem;
        // std::filesystem is used here because it reports FIFOs, sockets and devices by type.
        std::map<std::string, std::string> entries;
        std::error_code error;
        // The error code keeps a missing folder from throwing; the result is then an empty map.
        // Links to folders are not followed, so a linked folder shows as a link only.
        for (const auto& entry : fs::recursive_directory_iterator (folder.getFullPathName().toStdString(), error))
        {
            // symlink_status describes a link as a link rather than as what it points to.
            const auto type = entry.symlink_status().type();
            std::string what = type == fs::file_type::symlink   ? "link to " + fs::read_symlink (entry.path()).string()
                             : type == fs::file_type::fifo      ? "FIFO"
                             : type == fs::file_type::character ? "device"
                             : type == fs::file_type::socket    ? "socket"
                             : type == fs::file_type::directory ? "folder"
                                                                : "file ";
            // Only a regular file's bytes are read; opening a FIFO or a device would wait or read
            // without end.
            if (type == fs::file_type::regular)
            {
                std::ifstream in (entry.path(), std::ios::binary);
                what += std::string ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
            }
            entries[entry.path().string()] = what;
        }
        return entries;
    }

    bool makeSocket (const juce::File& at)
    {
        // Binding creates the socket's file in the folder. Closing the descriptor afterwards
        // leaves that file in place.
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const auto path = at.getFullPathName();
        // sun_path must also hold the terminating NUL, so a path exactly as long as the buffer is
        // refused.
        if ((size_t) path.getNumBytesAsUTF8() >= sizeof (address.sun_path))
            return false;
        std::strcpy (address.sun_path, path.toRawUTF8());
        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        const bool bound = fd >= 0 && ::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
        if (fd >= 0)
            ::close (fd);
        return bound;
    }
}

// Save As's Overwrite replaces only a preset, and no write goes over anything but a regular
// file: whatever else has the preset's name (a text file or a link to one, a FIFO, a
// device, a socket, a folder, or a link to one of those) is left as it was, and the
// browser says that nothing was written.
TEST_F (PresetBrowser, WritesReplaceOnlyPresetsAndNeverAFifoADeviceASocketOrAFolder)
{
    // After a preset was listed and loaded, something other than a preset takes its name. Save
    // As's Overwrite, Save and a confirmed Export must write nothing through it, and must report
    // that nothing was written.
    const auto target = userPresetsFolder().getChildFile ("Target.sorvelapreset");
    const auto elsewhere = root.getChildFile ("elsewhere");
    const auto pathOf = [] (const juce::File& file) { return file.getFullPathName().toRawUTF8(); };
    // Makes a link at the given path to the given file, but only when that file was made.
    const auto linked = [] (const juce::File& at, const juce::File& file, bool made)
    {
        return made && file.createSymbolicLink (at, true);
    };

    // What takes the name after the preset was listed and loaded. A text file is a regular
    // file: Save and a confirmed Export may write it, only Save As's Overwrite may not.
    struct Occupant
    {
        const char* name;
        std::function<bool (const juce::File& at)> make;
        bool regular;
    };
    // The two regular occupants, the text file and the link to one, are tried only with Overwrite;
    // every other occupant is tried with all three writes.
    const Occupant occupants[] = {
        { "a text file", [] (const juce::File& at) { return at.replaceWithText ("my notes, not a preset\n"); }, true },
        { "a link to a text file", [&] (const juce::File& at)
          {
              const auto notes = elsewhere.getChildFile ("notes.txt");
              return linked (at, notes, notes.replaceWithText ("my notes, not a preset\n"));
          }, true },
        { "a FIFO", [&] (const juce::File& at) { return ::mkfifo (pathOf (at), 0600) == 0; }, false },
        { "a link to a FIFO", [&] (const juce::File& at)
          {
              const auto pipe = elsewhere.getChildFile ("pipe");
              return linked (at, pipe, ::mkfifo (pathOf (pipe), 0600) == 0);
          }, false },
        // The null device's numbers; only a privileged user can make a device node.
        { "a link to a device", [&] (const juce::File& at)
          {
              // When the device node cannot be made, no link is made either, and the case is
              // skipped below.
              const auto device = elsewhere.getChildFile ("null");
              return linked (at, device, ::mknod (pathOf (device), S_IFCHR | 0666, makedev (1, 3)) == 0);
          }, false },
        { "a link to a socket", [&] (const juce::File& at)
          {
              const auto socket = elsewhere.getChildFile ("socket");
              return linked (at, socket, makeSocket (socket));
          }, false },
        { "a folder", [] (const juce::File& at) { return at.createDirectory() && at.getChildFile ("inside").replaceWithText ("x"); },
          false },
        { "a link to a folder", [&] (const juce::File& at)
          {
              const auto folder = elsewhere.getChildFile ("folder");
              return linked (at, folder, folder.createDirectory() && folder.getChildFile ("inside").replaceWithText ("x"));
          }, false },
    };

    enum class Write { overwriteInSaveAs, save, exportOver };
    const char* writeNames[] = { "Overwrite in the save-as box", "Save", "Export" };

    for (const auto& occupant : occupants)
    {
        for (const auto write : { Write::overwriteInSaveAs, Write::save, Write::exportOver })
        {
            // Save and a confirmed Export may write over a regular file, so a regular occupant is
            // tried only with Overwrite.
            if (occupant.regular && write != Write::overwriteInSaveAs)
                continue;

            SCOPED_TRACE (juce::String (occupant.name) + ", " + writeNames[(int) write]);
            // JUCE's own removal passes over sockets and FIFOs.
            for (const auto& folder : { userPresetsFolder(), elsewhere })
                std::filesystem::remove_all (folder.getFullPathName().toStdString());
            // The "elsewhere" folder is made afresh to hold the link targets.
            ASSERT_TRUE (elsewhere.createDirectory());
            writePreset (target, 0.2f);
            openBrowser();
            click (view().presetBar);
            clickPresetFile (target);
            setParameter (marker, 0.7f);

            // The preset is deleted after it was loaded, so the browser still lists it and holds
            // it as current when the occupant takes its place.
            ASSERT_TRUE (target.deleteFile());
            // Only the device may fail to be made, and only for an unprivileged user; that case is
            // then skipped.
            if (! occupant.make (target))
            {
                ASSERT_EQ (std::string (occupant.name), "a link to a device") << "could not be made";
                ASSERT_NE (::geteuid(), 0u) << "root may make a device node";
                closeAll();
                continue;
            }

            // Both folders are recorded in one map, with nothing overwritten, since their paths
            // differ.
            auto before = entriesUnder (userPresetsFolder());
            before.merge (entriesUnder (elsewhere));

            auto& box = view().saveAs;
            switch (write)
            {
                case Write::overwriteInSaveAs:
                    click (view().panel.saveAsButton);
                    box.nameField.setText ("Target", true);
                    deliverPendingMessages();
                    // The name is taken on disk, so the box offers Replace rather than Save.
                    ASSERT_TRUE (box.replaceButton.isVisible()) << "the name is taken: Save could not write it";
                    click (box.replaceButton);
                    EXPECT_EQ (box.getParentComponent(), &view()) << "the box stays open";
                    EXPECT_TRUE (box.saveFailed) << "the box says \"Not saved\"";
                    break;
                case Write::save:
                    click (view().panel.saveButton);
                    // The failed Save leaves its notice in the view rather than a box.
                    EXPECT_EQ (view().nothingWrittenNotice, "Not saved");
                    break;
                case Write::exportOver:
                    click (view().panel.exportButton);
                    dialogue.answer (target);
                    EXPECT_EQ (view().nothingWrittenNotice, "Not exported");
                    break;
            }

            auto after = entriesUnder (userPresetsFolder());
            after.merge (entriesUnder (elsewhere));
            // Neither folder gained, lost or changed an entry.
            EXPECT_EQ (after, before) << "nothing was written, replaced or left behind";
            closeAll();
        }
    }
}

// A notice is about the preset it failed for: loading another preset from the list, or
// stepping to one from the name bar, takes it away.
TEST_F (PresetBrowser, ANothingWrittenNoticeGoesWhenAnotherPresetIsLoadedOrSteppedTo)
{
    writePreset (userPresetsFolder().getChildFile ("A.sorvelapreset"), 0.1f);
    writePreset (userPresetsFolder().getChildFile ("B.sorvelapreset"), 0.2f);
    openBrowser();
    click (view().presetBar);
    clickPresetFile (userPresetsFolder().getChildFile ("A.sorvelapreset"));

    // The name bar lies under the open browser: stepping is done with the browser closed.
    const auto closeTheBrowser = [&] { click ({ 20.0f, 300.0f }); };
    // Another preset loaded in three ways, and the marker it must load.
    struct Way { const char* name; std::function<void()> go; float loaded; };
    const Way ways[] = {
        { "a click on another preset", [&] { click (rowCentre (view().presetList, 1)); }, 0.2f },
        { "previous", [&] { closeTheBrowser(); click (view().presetBar.previousButton); }, 0.1f },
        { "next", [&] { closeTheBrowser(); click (view().presetBar.nextButton); }, 0.2f },
    };

    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        // Previous and Next leave the browser closed, so it is reopened before the next pass.
        if (! view().isOpen())
            click (view().presetBar);
        {
            // The 4-byte limit makes Save fail, which sets the notice.
            const ScopedFileSizeLimit limit (4);
            click (view().panel.saveButton);
        }
        ASSERT_EQ (view().nothingWrittenNotice, "Not saved");

        // From A, a click loads B (0.2). Previous then steps back to A (0.1), and Next steps to B
        // (0.2) again.
        way.go();
        EXPECT_FLOAT_EQ (parameter (marker), way.loaded);
        // The notice is gone after any of the three.
        EXPECT_EQ (view().nothingWrittenNotice, "");
    }
}

// A Save, Export or Delete that writes nothing says so in the browser, in the colour of
// the save-as box's "Not saved"; the next action that succeeds, or opening the browser
// again, takes the notice away.
TEST_F (PresetBrowser, ASaveExportOrDeleteThatWritesNothingSaysSo)
{
    // "mine" is the user preset that is loaded; "exported" lies outside the user folder and is the
    // export's target.
    const auto mine = userPresetsFolder().getChildFile ("Mine.sorvelapreset");
    const auto exported = root.getChildFile ("outside/Shared.sorvelapreset");

    struct Action
    {
        const char* name;
        const char* notice;
        std::function<void (bool fail)> run;
    };
    // Each action is run once failing and once succeeding, in the same steps.
    const Action actions[] = {
        { "Save", "Not saved", [&] (bool fail)
          {
              clickPresetFile (mine);
              setParameter (marker, 0.6f);
              // Not failing lifts the limit entirely, so the same steps succeed.
              const ScopedFileSizeLimit limit (fail ? 4 : RLIM_INFINITY);
              click (view().panel.saveButton);
          } },
        { "Export", "Not exported", [&] (bool fail)
          {
              clickPresetFile (mine);
              setParameter (marker, 0.6f);
              click (view().panel.exportButton);
              // The limit is set after the dialogue opens, so it covers only the write that the
              // answer triggers.
              const ScopedFileSizeLimit limit (fail ? 4 : RLIM_INFINITY);
              dialogue.answer (exported);
          } },
        { "Delete", "Not deleted", [&] (bool fail)
          {
              clickPresetFile (mine);
              click (view().presetList.items[0]->deleteButton);
              // A folder standing where the file was, with something in it, cannot be
              // deleted, not even by root.
              if (fail)
              {
                  // After the question opens, the file is swapped for a non-empty folder at the
                  // same path.
                  ASSERT_TRUE (mine.deleteFile());
                  ASSERT_TRUE (mine.createDirectory());
                  ASSERT_TRUE (mine.getChildFile ("inside").replaceWithText ("x"));
              }
              click (view().dialogue.confirmButton);
          } },
    };

    // Where the notice is drawn: right-aligned in the row of the list titles.
    const juce::Rectangle<int> noticeArea (136 + 180, 6 + 52, 180, 18);
    // Counts strongly red pixels in the notice area. The snapshot is at scale 2, so the area's x
    // 316 to 496 and y 58 to 76 become 632 to 992 and 116 to 152.
    const auto noticePixels = [&] (const juce::Image& picture)
    {
        int red = 0;
        for (int y = noticeArea.getY() * 2; y < noticeArea.getBottom() * 2; ++y)
            for (int x = noticeArea.getX() * 2; x < noticeArea.getRight() * 2; ++x)
                if (const auto p = picture.getPixelAt (x, y); p.getRed() > 150 && p.getGreen() < 130)
                    ++red;
        return red;
    };

    // Both folders where a write could land, merged into one map.
    const auto filesNow = [&]
    {
        auto files = presetFilesUnder (userPresetsFolder());
        files.merge (presetFilesUnder (exported.getParentDirectory()));
        return files;
    };

    for (const auto& action : actions)
    {
        SCOPED_TRACE (action.name);
        root.getChildFile ("outside").deleteRecursively();
        userPresetsFolder().deleteRecursively();
        writePreset (mine, 0.2f);
        writePreset (exported, 0.1f);
        openBrowser();
        click (view().presetBar);
        EXPECT_EQ (noticePixels (snapshot()), 0);

        setParameter (marker, 0.6f);
        const auto before = filesNow();
        action.run (true);
        // Delete leaves the folder with its content. Save and Export leave both folders unchanged.
        if (mine.isDirectory())
            EXPECT_TRUE (mine.getChildFile ("inside").existsAsFile()) << "nothing was deleted";
        else
            EXPECT_EQ (filesNow(), before) << "nothing was written";
        EXPECT_EQ (view().nothingWrittenNotice, action.notice);
        EXPECT_GT (noticePixels (snapshot()), 50) << "the notice shows";
        // The failure leaves "mine" current.
        EXPECT_TRUE (library().current.valid && library().current.path == mine.getFullPathName())
            << "the preset whose file stays is still current";
        toolkit_test::writeTestOutputPng (snapshot(), "preset-browser-" + juce::String (action.name).toLowerCase() + "-failed.png");

        // Opening the browser again takes it away.
        click ({ 20.0f, 300.0f });
        // Reopening the browser clears the notice.
        click (view().presetBar);
        EXPECT_EQ (noticePixels (snapshot()), 0);

        // So does the next action that succeeds.
        if (mine.isDirectory())
        {
            // The folder gives way to the preset file again, and "r" rereads the user folder, so
            // the list shows "mine" as a file once more.
            ASSERT_TRUE (mine.deleteRecursively());
            writePreset (mine, 0.2f);
            controller->presetChanged ("r");
        }
        // A second failure puts the notice back, so that the success below has a notice to clear.
        action.run (true);
        ASSERT_EQ (view().nothingWrittenNotice, action.notice);
        if (mine.isDirectory())
        {
            ASSERT_TRUE (mine.deleteRecursively());
            writePreset (mine, 0.2f);
            controller->presetChanged ("r");
        }
        // The same action without the failure succeeds and clears the notice.
        action.run (false);
        EXPECT_EQ (view().nothingWrittenNotice, "");
        EXPECT_EQ (noticePixels (snapshot()), 0);
        // This time a file did change.
        EXPECT_NE (filesNow(), before) << "this time it wrote";
        closeAll();
    }

    // An export that fails after the browser was closed opens it to say so.
    root.getChildFile ("outside").deleteRecursively();
    openBrowser();
    click (view().presetBar);
    click (view().panel.exportButton);
    click ({ 20.0f, 300.0f });
    {
        // The browser was closed while the dialogue was open. The failed write reopens it to show
        // "Not exported".
        const ScopedFileSizeLimit limit (4);
        dialogue.answer (exported);
    }
    EXPECT_TRUE (view().isOpen());
    EXPECT_EQ (view().nothingWrittenNotice, "Not exported");
    // "outside" was removed beforehand, so no file exists at the target.
    EXPECT_FALSE (exported.exists());
}
