#include "presets/PresetManagerView.h"

#include <utility>

namespace
{
    juce::Image compiled (const char* data, int size) { return loadCompiledImage (data, size); }

    void setTextFieldColours (juce::TextEditor& field)
    {
        field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
        field.setColour (juce::TextEditor::textColourId, juce::Colour (0xff3d3d3d));
        field.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
        field.setColour (juce::TextEditor::shadowColourId, juce::Colour (0x00000000));
        field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
        field.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff3d3d3d));
        field.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffeeeeee));
        field.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xff3d3d3d));
    }
}

PresetManagerView::PresetManagerView (PresetLibrary* presetLibrary, juce::Component* hostComponent, Delegate* viewDelegate,
                                      const PresetBarStyle& barStyle)
    : presetBar (barStyle),
      categoryList (this, 0),
      presetList (this, 1)
{
    using namespace BinaryData;

    const auto regular = fonts->overpassRegular (22.0f);
    dialogue.font = regular;
    dialogue.titleLabel.setFont (regular.withHeight (22.0f));
    dialogue.messageLabel.setFont (regular.withHeight (16.0f));
    deleteFace = { compiled (pm_btn_delete_normal_png, pm_btn_delete_normal_pngSize),
                   compiled (pm_btn_delete_pressed_png, pm_btn_delete_pressed_pngSize), 48.0f };
    overwriteFace = { compiled (pm_btn_overwrite_normal_png, pm_btn_overwrite_normal_pngSize),
                      compiled (pm_btn_overwrite_pressed_png, pm_btn_overwrite_pressed_pngSize), 56.0f };
    dialogue.confirmButton.setFaces (deleteFace.normal, deleteFace.pressed, deleteFace.normal, deleteFace.width, 24.0f);
    dialogue.cancelButton.setFaces (compiled (pm_btn_cancel_normal_png, pm_btn_cancel_normal_pngSize),
                                    compiled (pm_btn_cancel_pressed_png, pm_btn_cancel_pressed_pngSize),
                                    compiled (pm_btn_cancel_normal_png, pm_btn_cancel_normal_pngSize), 48.0f, 24.0f);
    dialogue.addAndMakeVisible (dialogue.confirmButton);
    dialogue.addAndMakeVisible (dialogue.cancelButton);
    dialogue.host = this;
    dialogue.delegate = this;
    dialogue.tag = 0;

    saveAs.titleImage = compiled (pm_lbl_preset_name_png, pm_lbl_preset_name_pngSize);
    setTextFieldColours (saveAs.nameField);
    saveAs.nameField.setFont (fonts->overpassRegular (18.0f));
    saveAs.cancelButton.setFaces (compiled (pm_btn_cancel_normal_png, pm_btn_cancel_normal_pngSize),
                                  compiled (pm_btn_cancel_pressed_png, pm_btn_cancel_pressed_pngSize), {}, 48.0f, 24.0f);
    saveAs.saveButton.setFaces (compiled (pm_btn_save_normal_png, pm_btn_save_normal_pngSize),
                                compiled (pm_btn_save_pressed_png, pm_btn_save_pressed_pngSize),
                                compiled (pm_btn_save_disabled_png, pm_btn_save_disabled_pngSize), 56.0f, 24.0f);
    saveAs.replaceButton.setFaces (compiled (pm_btn_overwrite_normal_png, pm_btn_overwrite_normal_pngSize),
                                   compiled (pm_btn_overwrite_pressed_png, pm_btn_overwrite_pressed_pngSize),
                                   compiled (pm_btn_overwrite_normal_png, pm_btn_overwrite_normal_pngSize), 56.0f, 24.0f);
    saveAs.delegate = this;

    presetBar.delegate = this;
    background.delegate = this;

    panel.saveAsButton.setFaces (compiled (pm_btn_panel_saveas_normal_png, pm_btn_panel_saveas_normal_pngSize),
                                 compiled (pm_btn_panel_saveas_pressed_png, pm_btn_panel_saveas_pressed_pngSize),
                                 compiled (pm_btn_panel_saveas_normal_png, pm_btn_panel_saveas_normal_pngSize), 72.0f, 24.0f);
    panel.saveButton.setFaces (compiled (pm_btn_panel_save_normal_png, pm_btn_panel_save_normal_pngSize),
                               compiled (pm_btn_panel_save_pressed_png, pm_btn_panel_save_pressed_pngSize),
                               compiled (pm_btn_panel_save_disabled_png, pm_btn_panel_save_disabled_pngSize), 53.0f, 24.0f);
    panel.importButton.setFaces (compiled (pm_btn_panel_import_normal_png, pm_btn_panel_import_normal_pngSize),
                                 compiled (pm_btn_panel_import_pressed_png, pm_btn_panel_import_pressed_pngSize),
                                 compiled (pm_btn_panel_import_normal_png, pm_btn_panel_import_normal_pngSize), 60.0f, 24.0f);
    panel.exportButton.setFaces (compiled (pm_btn_panel_export_normal_png, pm_btn_panel_export_normal_pngSize),
                                 compiled (pm_btn_panel_export_pressed_png, pm_btn_panel_export_pressed_pngSize),
                                 compiled (pm_btn_panel_export_normal_png, pm_btn_panel_export_normal_pngSize), 68.0f, 24.0f);
    panel.delegate = this;

    library = presetLibrary;
    host = hostComponent;
    delegate = viewDelegate;
    if (host != nullptr)
        host->addComponentListener (this);
    rebuildListItems();

    presetViewport.setList (&presetList);
    categoryViewport.setList (&categoryList);
    addAndMakeVisible (categoryViewport);
    addAndMakeVisible (presetViewport);

    frameImages = { compiled (pm_frame_top_png, pm_frame_top_pngSize),
                    compiled (pm_frame_left_png, pm_frame_left_pngSize),
                    compiled (pm_frame_right_png, pm_frame_right_pngSize),
                    compiled (pm_frame_bottom_png, pm_frame_bottom_pngSize),
                    compiled (pm_frame_top_left_png, pm_frame_top_left_pngSize),
                    compiled (pm_frame_top_right_png, pm_frame_top_right_pngSize),
                    compiled (pm_frame_bottom_left_png, pm_frame_bottom_left_pngSize),
                    compiled (pm_frame_bottom_right_png, pm_frame_bottom_right_pngSize),
                    compiled (pm_frame_centre_png, pm_frame_centre_pngSize) };
    categoryLabelImage = compiled (pm_lbl_category_png, pm_lbl_category_pngSize);
    presetLabelImage = compiled (pm_lbl_preset_png, pm_lbl_preset_pngSize);

    selectedCategory = -1;
    if (library != nullptr && library->current.valid)
        refreshLists (library->current.categoryIndex);

    updatePresetBar (library != nullptr ? library->current : PresetEntry {});
    addAndMakeVisible (panel);
}

PresetManagerView::~PresetManagerView()
{
    if (host != nullptr)
        host->removeComponentListener (this);

    // The overlay and plate live in the host while open; the host outlives us.
    if (auto* parent = background.getParentComponent())
        parent->removeChildComponent (&background);
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
}

bool PresetManagerView::hitTest (int x, int y)
{
    // The shadow margin lets presses through to the plate, which closes the browser.
    return x >= 11 && y >= 11 && x < getWidth() - 11 && y < getHeight() - 11;
}

void PresetManagerView::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto left = 0.4 * (getWidth() - 32), right = 0.6 * (getWidth() - 32);

    const juce::Rectangle<float> pieces[] = {
        { 16, 0, w - 32, 16 },       // top edge
        { 0, 16, 16, h - 32 },       // left edge
        { w - 16, 16, 16, h - 32 },  // right edge
        { 16, h - 16, w - 32, 16 },  // bottom edge
        { 0, 0, 16, 16 },            // corners
        { w - 16, 0, 16, 16 },
        { 0, h - 16, 16, 16 },
        { w - 16, h - 16, 16, 16 },
        { 16, 16, w - 32, h - 32 },  // centre
    };
    for (size_t i = 0; i < frameImages.size(); ++i)
        if (frameImages[i].isValid())
            g.drawImage (frameImages[i], pieces[i], juce::RectanglePlacement::stretchToFit);

    juce::Path header;
    header.addRoundedRectangle (12.0f, 12.0f, w - 24.0f, 40.0f, 2.0f, 2.0f, true, true, false, false);
    g.setColour (juce::Colour (0xff141414));
    g.fillPath (header);

    if (categoryLabelImage.isValid())
        g.drawImage (categoryLabelImage, { 19.0f, 60.0f, 41.0f, 7.0f }, juce::RectanglePlacement::stretchToFit);
    if (presetLabelImage.isValid())
        g.drawImage (presetLabelImage, { (float) (left + 36), 60.0f, 30.0f, 7.0f }, juce::RectanglePlacement::stretchToFit);

    g.setColour (juce::Colour (0xff2b2b2b));
    g.fillRoundedRectangle (19.0f, 70.0f, (float) (left + 8) + 2.0f, h - 91.0f, 2.0f);
    g.fillRoundedRectangle ((float) (left + 36), 70.0f, (float) (right - 26) + 2.0f, h - 91.0f, 2.0f);

    // In the colour and size of the save-as box's "Not saved", right-aligned above the
    // preset list, clear of its title.
    if (nothingWrittenNotice.isNotEmpty())
    {
        g.setColour (juce::Colour (0xffe06060));
        g.setFont (fonts->overpassRegular (13.0f));
        g.drawText (nothingWrittenNotice, juce::Rectangle<float> ((float) (left + 72), 53.0f, (float) (right - 26) - 34.0f, 17.0f),
                    juce::Justification::centredRight, true);
    }
}

void PresetManagerView::resized()
{
    const auto left = 0.4 * (getWidth() - 32), right = 0.6 * (getWidth() - 32);
    const auto w = getWidth(), h = getHeight();

    if (host != nullptr)
        background.setBounds (host->getLocalBounds());

    panel.setBounds (23, 20, w - 45, 24);
    categoryViewport.setBounds (19, 71, (int) (float) (left + 8), h - 91);
    presetViewport.setBounds ((int) (float) (left + 36), 71, (int) (float) (right - 26), h - 91);
    saveAs.setBounds (13, 13, w - 26, h - 26);
    dialogue.setBounds (13, 13, w - 26, h - 26);
}

void PresetManagerView::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized && host != nullptr)
        background.setBounds (host->getLocalBounds());
}

void PresetManagerView::refreshLists (int category)
{
    const bool sameCategory = category == selectedCategory;
    const auto previousScroll = presetViewport.getViewPositionY();

    if (! sameCategory)
    {
        for (auto* item : categoryList.items)
            item->setSelected (item->index == category);

        selectedCategory = category;
        categoryViewport.fitList();
        categoryViewport.setViewPosition (0, 0);
    }

    const auto current = library->current;
    presetList.clearItems();

    if (juce::isPositiveAndBelow (category, library->categories.size()))
    {
        for (const auto& entry : library->categories.getReference (category).presets)
        {
            // Only presets lying directly in the user presets folder can be deleted.
            const bool deletable = library->liesInUserPresetsFolder (entry);
            const bool selected = current.valid && current.categoryIndex == category && current.index == entry.index;
            presetList.addItem (entry.name, entry.index, deletable, selected);
        }
    }

    updatePresetBar (current);

    presetViewport.fitList();
    presetViewport.setViewPosition (0, sameCategory ? previousScroll : 0);
    presetList.layOutItems();
    presetList.repaint();
}

void PresetManagerView::updatePresetBar (const PresetEntry& entry)
{
    presetBar.entry = entry;
    presetBar.previousButton.setButtonEnabled (hasPrevious());
    presetBar.nextButton.setButtonEnabled (hasNext());
    presetBar.repaint();
    panel.saveButton.setButtonEnabled (entry.valid && entry.isUser);
}

void PresetManagerView::rebuildListItems()
{
    categoryList.clearItems();

    if (library == nullptr)
        return;

    for (const auto& category : library->categories)
        categoryList.addItem (category.name, category.index, false, category.index == library->current.categoryIndex);
}

void PresetManagerView::refreshAfterImport()
{
    updatePresetBar (library->current);
    for (auto* item : presetList.items)
        item->setSelected (item->index == -1);
}

bool PresetManagerView::nameExists (int category, juce::String name)
{
    // The typed name becomes the file name, and the disk is asked, not the last scan:
    // a file that arrived since (copied in, saved by another instance) is replaced too.
    if (! juce::isPositiveAndBelow (category, library->categories.size())
        || ! library->categories.getReference (category).isUser)
        return false;

    const auto file = library->presetFileFor (name);
    return file.exists() || file.isSymbolicLink();
}

void PresetManagerView::saveAsCancelled()
{
    removeChildComponent (&saveAs);
}

bool PresetManagerView::saveAsConfirmed (int category, juce::String name, juce::MemoryBlock* data)
{
    if (data == nullptr)
        return false;

    // The box stays open while the host automates or loads a state: the state saved is
    // the one at the answer, and the box keeps that one from now on.
    if (auto now = delegate->getStateData())
        *data = std::move (*now);

    // The save puts the header in front of the block it is given; the box's own block
    // stays a bare state.
    juce::MemoryBlock content (*data);
    // Only Overwrite may replace a file; Save writes a name that is still free when it
    // is written, whatever arrived since the box last looked.
    const bool overwriteOffered = saveAs.replaceButton.isVisible();
    if (! library->savePresetFile (content, name, category, overwriteOffered))
    {
        // Even a save that wrote nothing may have read the folder again.
        refreshShownPresets();
        return false;
    }

    removeChildComponent (&saveAs);
    refreshLists (category);
    showOutcome (true, {});
    return true;
}

void PresetManagerView::saveAsClicked()
{
    // An import answering later would close the browser and the typed name with it.
    if (delegate->isFileDialogueOpen())
    {
        delegate->bringFileDialogueToFront();
        return;
    }

    saveAs.pendingData = delegate->getStateData();
    saveAs.setSaveFailed (false);
    saveAs.category = library->categories.size() - 1;
    // Without notification, then the buttons are updated here: JUCE's notified setText
    // re-applies the text asynchronously and would wipe out keys typed before that.
    saveAs.nameField.setText (saveAsName(), false);
    saveAs.updateSaveButtons();
    saveAs.resized();

    saveAs.setVisible (true);
    addChildComponent (saveAs);
    saveAs.toFront (false);

    // The host may keep the keyboard; typing goes to the name field from the start.
    saveAs.nameField.selectAll();
    if (saveAs.isShowing())
        saveAs.nameField.grabKeyboardFocus();
}

juce::String PresetManagerView::saveAsName() const
{
    // A preset of "User Presets" itself is offered under its file's name, so that
    // Overwrite replaces the file the user loaded, not a twin listed under the same name.
    const auto& current = library->current;
    if (current.valid && library->liesInUserPresetsFolder (current))
        return juce::File (current.path).getFileNameWithoutExtension();

    return current.name;
}

void PresetManagerView::saveClicked()
{
    const auto entry = library->current;
    if (! entry.valid || ! entry.isUser)
        return;

    // Written to the entry's own file: its display name need not be its file name.
    bool written = false;
    if (auto data = delegate->getStateData())
        written = library->savePresetOver (*data, entry);

    refreshShownPresets();
    showOutcome (written, "Not saved");
}

void PresetManagerView::showOutcome (bool wroteSomething, const juce::String& nothingWrittenText)
{
    const auto notice = wroteSomething ? juce::String() : nothingWrittenText;

    // An answer that comes after the browser was closed opens it, so it is seen.
    if (! wroteSomething && ! isOpen())
        revealClicked();

    if (notice != nothingWrittenNotice)
    {
        nothingWrittenNotice = notice;
        repaint();
    }
}

void PresetManagerView::refreshShownPresets()
{
    // The folder was read again and another program may have changed it: rows built
    // before would name one preset and load or delete another.
    if (selectedCategory >= 0)
        refreshLists (selectedCategory);
    else
        updatePresetBar (library->current);
}

void PresetManagerView::importClicked()
{
    delegate->importPreset();
}

void PresetManagerView::exportClicked()
{
    delegate->exportPreset();
}

void PresetManagerView::backgroundPlateClicked()
{
    saveAs.pendingData.reset();
    replaceAnswered = nullptr;
    removeChildComponent (&saveAs);
    removeChildComponent (&dialogue);

    if (host != nullptr)
    {
        host->removeChildComponent (this);
        host->removeChildComponent (&background);
    }
}

void PresetManagerView::revealClicked()
{
    if (host == nullptr)
        return;

    // A notice is about what happened while the browser was last open.
    showOutcome (true, {});

    background.setBounds (0, 0, host->getWidth(), host->getHeight());
    background.setVisible (true);
    host->addChildComponent (background);
    background.toFront (false);

    setVisible (true);
    host->addChildComponent (this);
    toFront (false);
}

void PresetManagerView::stepTo (std::optional<PresetPosition> position)
{
    // Nothing to step to leaves everything as it is: the current preset is never
    // reloaded over the user's edits.
    if (! position)
        return;

    // Loaded before it is selected, so a file that fails to load changes nothing.
    if (! delegate->loadPreset (position->categoryIndex, position->index))
        return;

    library->selectPreset (position->categoryIndex, position->index);
    showOutcome (true, {});

    if (library->current.categoryIndex != selectedCategory)
        refreshLists (library->current.categoryIndex);
    else
        for (auto* item : presetList.items)
            item->setSelected (item->index == library->current.index);

    updatePresetBar (library->current);
}

void PresetManagerView::nextClicked()
{
    stepTo (library->findNextPreset());
}

void PresetManagerView::previousClicked()
{
    stepTo (library->findPreviousPreset());
}

bool PresetManagerView::hasNext()
{
    return library != nullptr && library->hasNextPreset();
}

bool PresetManagerView::hasPrevious()
{
    return library != nullptr && library->hasPreviousPreset();
}

void PresetManagerView::itemClicked (int list, int index)
{
    if (list == 0)
    {
        const auto scroll = categoryViewport.getViewPositionY();
        refreshLists (index);
        categoryViewport.setViewPosition (0, scroll);
        return;
    }

    if (list == 1 && delegate->loadPreset (selectedCategory, index))
    {
        library->selectPreset (selectedCategory, index);
        showOutcome (true, {});
        updatePresetBar (library->current);
    }
}

void PresetManagerView::itemButtonClicked (int list, int index)
{
    if (list != 1)
        return;

    // The box is the one a file dialogue's answer may need.
    if (delegate->isFileDialogueOpen())
    {
        delegate->bringFileDialogueToFront();
        return;
    }

    juce::String name;
    deletePath = {};
    if (juce::isPositiveAndBelow (selectedCategory, library->categories.size()))
    {
        const auto& presets = library->categories.getReference (selectedCategory).presets;
        if (juce::isPositiveAndBelow (index, presets.size()))
        {
            name = presets.getReference (index).name;
            deletePath = presets.getReference (index).path;
        }
    }

    dialogue.category = selectedCategory;
    dialogue.index = index;
    showQuestion (deleteQuestion, "Delete preset?", name, deleteFace);
}

void PresetManagerView::askToReplace (const juce::File& file, std::function<void (bool)> answered)
{
    if (! isOpen())
        revealClicked();

    replaceAnswered = std::move (answered);
    showQuestion (replaceQuestion, "Replace file?", file.getFileName(), overwriteFace);
}

void PresetManagerView::showQuestion (DialogueTag tag, const juce::String& title, const juce::String& message,
                                      const ConfirmFace& face)
{
    dialogue.tag = tag;
    dialogue.confirmButton.setFaces (face.normal, face.pressed, face.normal, face.width, 24.0f);
    dialogue.titleLabel.setText (title, juce::dontSendNotification);
    dialogue.messageLabel.setText (message, juce::dontSendNotification);
    dialogue.show();
}

void PresetManagerView::dialogueClosed (int tag, int result, int category, int)
{
    if (tag == replaceQuestion)
    {
        if (auto answered = std::exchange (replaceAnswered, nullptr))
            answered (result == 1);
        return;
    }

    if (result != 1 || ! juce::isPositiveAndBelow (category, library->categories.size()))
        return;

    // The preset the box named, wherever a rescan since has moved it.
    const auto& presets = library->categories.getReference (category).presets;
    for (const auto& entry : presets)
    {
        if (entry.path == deletePath)
        {
            delegate->deletePreset (category, entry.index);
            return;
        }
    }
}
