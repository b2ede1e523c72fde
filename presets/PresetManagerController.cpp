#include "presets/PresetManagerController.h"

#include "presets/PresetFile.h"

PresetManagerController::PresetManagerController (PresetDataProvider* dataProvider, PresetLibrary* presetLibrary,
                                                  const PresetBarStyle& barStyle)
    : provider (dataProvider),
      library (presetLibrary),
      style (barStyle),
      view (presetLibrary, dataProvider != nullptr ? dataProvider->getContentComponent() : nullptr, this, barStyle)
{
    showFileDialogue = [this] (const juce::String& title, bool forSaving, std::function<void (const juce::File&)> chosen)
    {
        showNativeFileDialogue (title, forSaving, std::move (chosen));
    };
}

PresetManagerController::~PresetManagerController()
{
    // A dialogue still open is closed without answering.
    browserWindow.reset();
    fileChooser.reset();
    masterReference.clear();
}

bool PresetManagerController::loadPreset (int category, int index)
{
    if (! juce::isPositiveAndBelow (category, library->categories.size()))
        return false;

    const auto& categoryEntry = library->categories.getReference (category);
    if (! juce::isPositiveAndBelow (index, categoryEntry.presets.size()))
        return false;

    const auto& entry = categoryEntry.presets.getReference (index);
    const auto content = library->loadFileData (entry.path);
    if (content == nullptr)
        return false;

    const auto body = findPresetBody (content->getData(), (int) content->getSize(), library->expectedRawSize);
    if (! body)
        return false;

    provider->setStateData (static_cast<const char*> (content->getData()) + body->offset, body->size);
    provider->presetLoaded (categoryEntry.name.hashCode(), entry.name.hashCode());
    return true;
}

std::unique_ptr<juce::MemoryBlock> PresetManagerController::getStateData()
{
    return provider->getStateData();
}

void PresetManagerController::showNativeFileDialogue (const juce::String& title, bool forSaving,
                                                      std::function<void (const juce::File&)> chosen)
{
    // A plug-in has no modal loops: the dialogue runs asynchronously and the chooser
    // lives here until it answers. With zenity or kdialog installed JUCE runs that.
    // Otherwise JUCE's file browser is shown in a window of ours, never a modal component:
    // a modal one keeps the editor alive past the host's close of the window.
    if (! juce::FileChooser::isPlatformDialogAvailable())
    {
        browserWindow = std::make_unique<PMFileBrowserWindow> (title, forSaving, "*." + library->extension, view.host,
                                                               std::move (chosen));
        return;
    }

    fileChooser = std::make_unique<juce::FileChooser> (title, juce::File(), "*." + library->extension, true);

    const auto flags = forSaving ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                       | juce::FileBrowserComponent::warnAboutOverwriting
                                 : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

    fileChooser->launchAsync (flags, [chosen = std::move (chosen)] (const juce::FileChooser& chooser)
    {
        chosen (chooser.getResult());
    });
}

void PresetManagerController::bringFileDialogueToFront()
{
    // Zenity's and kdialog's windows are their own programs' to raise.
    if (fileDialogueOpen && browserWindow != nullptr && browserWindow->isVisible())
        browserWindow->bringToFront();
}

void PresetManagerController::importPreset()
{
    if (fileDialogueOpen)
    {
        bringFileDialogueToFront();
        return;
    }

    fileDialogueOpen = true;
    juce::WeakReference<PresetManagerController> self (this);

    showFileDialogue ("Import Preset", false, [self] (const juce::File& file)
    {
        if (self == nullptr)
            return;

        self->fileDialogueOpen = false;

        // Cancelling leaves the browser open.
        if (file == juce::File())
            return;

        self->importFile (file);
    });
}

void PresetManagerController::importFile (const juce::File& file)
{
    // Read through the library: only a regular file within its size limit is read,
    // so a FIFO or a device cannot block the window.
    if (const auto content = library->loadFileData (file.getFullPathName()))
    {
        const auto* data = content->getData();
        const auto size = (int) content->getSize();

        // A stray picture or text file does not rewrite every parameter.
        if (const auto body = findRecognisedPresetBody (data, size, library->expectedRawSize))
            applyImportedState (juce::MemoryBlock (static_cast<const char*> (data) + body->offset, (size_t) body->size),
                                PresetLibrary::displayNameFromFileName (file.getFileName(), true));
    }

    view.backgroundPlateClicked();
}

void PresetManagerController::applyImportedState (const juce::MemoryBlock& body, const juce::String& name)
{
    provider->setStateData (body.getData(), (int) body.getSize());
    library->current.valid = false;
    library->current.name = name;
    view.refreshAfterImport();
}

void PresetManagerController::exportPreset()
{
    if (fileDialogueOpen)
    {
        bringFileDialogueToFront();
        return;
    }

    fileDialogueOpen = true;
    juce::WeakReference<PresetManagerController> self (this);

    showFileDialogue ("Export Preset", true, [self] (const juce::File& file)
    {
        if (self == nullptr)
            return;

        self->fileDialogueOpen = false;
        if (file != juce::File())
            self->exportChosen (file);
    });
}

void PresetManagerController::exportChosen (const juce::File& chosen)
{
    // Every dialogue asks before replacing the file whose name it returns (JUCE's own
    // and zenity through the overwrite warning, kdialog always), never about a name
    // completed after it answered: that replacement is asked here.
    const auto target = exportTarget (chosen);
    if (target != chosen && target.exists())
    {
        juce::WeakReference<PresetManagerController> self (this);
        view.askToReplace (target, [self, target] (bool replace)
        {
            if (self != nullptr && replace)
                self->exportTo (target);
        });
        return;
    }

    exportTo (target);
}

juce::File PresetManagerController::exportTarget (const juce::File& chosen) const
{
    // Only a name ending in the extension is listed and offered for import; a dot
    // elsewhere ("Vocal v1.2") is part of the name.
    const auto suffix = "." + library->extension;
    if (chosen.getFileName().endsWith (suffix))
        return chosen;

    return chosen.getSiblingFile (chosen.getFileName() + suffix);
}

bool PresetManagerController::exportTo (const juce::File& file)
{
    // The state is taken at the answer, not at the click: the window, the host's
    // automation and its state loads go on while a dialogue or a question is open.
    auto content = provider->getStateData();
    bool written = false;

    if (content != nullptr)
    {
        library->prependPresetFileHeader (*content);
        // Written beside the old file and renamed over it, so a failed export keeps it.
        written = library->replaceFileContent (file, *content);
    }

    view.showOutcome (written, "Not exported");
    return written;
}

void PresetManagerController::deletePreset (int category, int index)
{
    if (! juce::isPositiveAndBelow (category, library->categories.size()))
        return;

    const auto& categoryEntry = library->categories.getReference (category);
    if (! categoryEntry.isUser)
        return;

    if (! juce::isPositiveAndBelow (index, categoryEntry.presets.size()))
        return;

    // A preset whose file stays is still current; the rescan drops one whose file went.
    if (! juce::File (categoryEntry.presets.getReference (index).path).deleteFile())
    {
        view.showOutcome (false, "Not deleted");
        return;
    }

    library->rescanCategory (category);
    view.refreshLists (category);
    view.showOutcome (true, {});
}

void PresetManagerController::presetChanged (const char* message)
{
    const juce::String text (juce::CharPointer_UTF8 (message != nullptr ? message : ""));

    if (text == "p")
    {
        // The current preset stays current on its own file, found by path, never on
        // another file that shows the same names.
        const auto previous = library->current;
        library->rescanPresets();

        if (! (previous.valid && library->selectPresetByPath (previous.path)))
        {
            library->current.valid = false;
            library->current.name = previous.name;
        }

        // The shown preset rows are rebuilt too: rows left from before the rescan would
        // name one preset and load another.
        const auto shown = view.selectedCategory >= 0 ? view.selectedCategory : library->current.categoryIndex;
        view.rebuildListItems();
        view.selectedCategory = -1;
        view.refreshLists (shown);
        return;
    }

    if (text == "r")
    {
        const auto last = library->categories.size() - 1;
        library->rescanCategory (last);
        view.refreshLists (last);
        return;
    }

    juce::MemoryOutputStream decoded;
    if (text.isEmpty() || ! juce::Base64::convertFromBase64 (decoded, text) || decoded.getDataSize() == 0)
        return;

    if (const auto body = library->parsePresetData (decoded.getData(), (int) decoded.getDataSize()))
        applyImportedState (*body, PresetLibrary::displayNameFromFileName ("** Imported **", true));
}

void PresetManagerController::refreshView()
{
    view.refreshLists (library->current.categoryIndex);
}
