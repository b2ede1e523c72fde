#pragma once

#include "presets/PMFileBrowserWindow.h"
#include "presets/PresetBarStyle.h"
#include "presets/PresetChangeObserver.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetManagerView.h"

#include <functional>
#include <memory>

// Connects the preset browser to the plug-in: loads, imports, exports and deletes
// preset files, and reaches the plug-in's state only through its data provider.
class PresetManagerController : public PresetManagerView::Delegate,
                                public PresetChangeObserver::Delegate,
                                public juce::Timer
{
public:
    // What the window gives the preset manager: the state blob in preset form, and the
    // component the browser opens over.
    class PresetDataProvider
    {
    public:
        virtual ~PresetDataProvider() = default;
        virtual std::unique_ptr<juce::MemoryBlock> getStateData() = 0;
        virtual void setStateData (const void* data, int size) = 0;
        virtual juce::Component* getHostComponent() = 0;
        virtual juce::Component* getContentComponent() = 0;
        virtual void presetLoaded (int /*categoryHash*/, int /*presetHash*/) {}
    };

    // Shows a file dialogue and later hands over the chosen file, or a default File when
    // it was cancelled. Tests replace it to answer with a path of their own.
    using FileDialogue = std::function<void (const juce::String& title, bool forSaving,
                                             std::function<void (const juce::File&)> chosen)>;

    PresetManagerController (PresetDataProvider* dataProvider, PresetLibrary* presetLibrary, const PresetBarStyle& barStyle);
    ~PresetManagerController() override;

    bool loadPreset (int category, int index) override;
    std::unique_ptr<juce::MemoryBlock> getStateData() override;
    void importPreset() override;
    void exportPreset() override;
    void deletePreset (int category, int index) override;
    void timerCallback() override {}
    void presetChanged (const char* message) override;

    void refreshView();

    // What an import does with the file its dialogue chose, and how an export writes
    // the plug-in's present state to its file.
    void importFile (const juce::File& file);
    bool exportTo (const juce::File& file);

    bool isFileDialogueOpen() const noexcept override { return fileDialogueOpen; }
    void bringFileDialogueToFront() override;

    PresetDataProvider* provider = nullptr;
    PresetLibrary* library = nullptr;
    PresetBarStyle style;
    PresetManagerView view;

    FileDialogue showFileDialogue;

private:
    void applyImportedState (const juce::MemoryBlock& body, const juce::String& name);
    void exportChosen (const juce::File& chosen);
    // The file an export writes for the name its dialogue returned: the extension is
    // added unless the name already ends with it.
    juce::File exportTarget (const juce::File& chosen) const;
    void showNativeFileDialogue (const juce::String& title, bool forSaving, std::function<void (const juce::File&)> chosen);

    std::unique_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<PMFileBrowserWindow> browserWindow;
    bool fileDialogueOpen = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetManagerController)
    JUCE_DECLARE_NON_COPYABLE (PresetManagerController)
};
