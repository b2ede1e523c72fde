#pragma once

#include "presets/PMFonts.h"
#include "presets/PMList.h"
#include "presets/PMModalDialogue.h"
#include "presets/PMPanel.h"
#include "presets/PMRevealButton.h"
#include "presets/PMSaveAs.h"
#include "presets/PMScrollableList.h"
#include "presets/PresetBarStyle.h"
#include "presets/PresetLibrary.h"

#include <array>
#include <functional>
#include <memory>

class BackgroundPlateDelegate
{
public:
    virtual ~BackgroundPlateDelegate() = default;
    virtual void backgroundPlateClicked() = 0;
};

// The preset browser: a framed overlay over the window with a row of actions, the
// categories on the left and the presets of one category on the right. It also owns
// the preset name bar, which the window shows at all times.
class PresetManagerView : public juce::Component,
                          public PMRevealButton::Delegate,
                          public BackgroundPlateDelegate,
                          public PMList::Delegate,
                          public PMPanel::Delegate,
                          public PMSaveAs::Delegate,
                          public PMModalDialogue::Delegate,
                          private juce::ComponentListener
{
public:
    // Everything that moves preset data in or out of the plug-in.
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual bool loadPreset (int category, int index) = 0;
        virtual std::unique_ptr<juce::MemoryBlock> getStateData() = 0;
        virtual void importPreset() = 0;
        virtual void exportPreset() = 0;
        virtual void deletePreset (int category, int index) = 0;
        // While an import or export dialogue is open, the browser opens no box of its own
        // and brings the dialogue to the front instead.
        virtual bool isFileDialogueOpen() const { return false; }
        virtual void bringFileDialogueToFront() {}
    };

    // Dims the window behind the open browser; a press on it closes the browser.
    class Background : public juce::Component
    {
    public:
        void mouseDown (const juce::MouseEvent&) override
        {
            if (delegate != nullptr)
                delegate->backgroundPlateClicked();
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0x99000000)); }

        BackgroundPlateDelegate* delegate = nullptr;
    };

    PresetManagerView (PresetLibrary* presetLibrary, juce::Component* hostComponent, Delegate* viewDelegate,
                       const PresetBarStyle& barStyle);
    ~PresetManagerView() override;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void refreshLists (int category);
    void updatePresetBar (const PresetEntry& entry);
    void refreshAfterImport();
    void rebuildListItems();

    // Asks in the confirmation box whether to replace an existing file, opening the
    // browser first when it is closed. Overwrite answers true and Cancel false; closing
    // the browser drops the question unanswered.
    void askToReplace (const juce::File& file, std::function<void (bool replace)> answered);

    // After a Save, Export or Delete: when nothing was written the browser says so with
    // the text given (opening first when it is closed) until the next action that
    // succeeds or until it is opened again.
    void showOutcome (bool wroteSomething, const juce::String& nothingWrittenText);
    juce::String nothingWrittenNotice;

    // What the confirmation box is asking, passed back as its tag.
    enum DialogueTag { deleteQuestion = 0, replaceQuestion = 1 };

    // Whether the browser is shown over its host.
    bool isOpen() const { return getParentComponent() != nullptr; }

    bool nameExists (int category, juce::String name) override;
    void saveAsCancelled() override;
    bool saveAsConfirmed (int category, juce::String name, juce::MemoryBlock* data) override;
    void saveAsClicked() override;
    void saveClicked() override;
    void importClicked() override;
    void exportClicked() override;
    void backgroundPlateClicked() override;
    void revealClicked() override;
    void nextClicked() override;
    void previousClicked() override;
    bool hasNext() override;
    bool hasPrevious() override;
    void itemClicked (int list, int index) override;
    void itemButtonClicked (int list, int index) override;
    void dialogueClosed (int tag, int result, int category, int index) override;

    juce::SharedResourcePointer<PMFonts> fonts;
    PMModalDialogue dialogue;
    PMSaveAs saveAs;
    Delegate* delegate = nullptr;
    PMRevealButton presetBar;
    Background background;
    PMScrollableList categoryViewport;
    PMScrollableList presetViewport;
    PMList categoryList;
    PMList presetList;
    PMPanel panel;
    int selectedCategory = -1;
    PresetLibrary* library = nullptr;
    juce::Component* host = nullptr;
    juce::Image categoryLabelImage, presetLabelImage;
    std::array<juce::Image, 9> frameImages;  // edges top, left, right, bottom; corners tl, tr, bl, br; centre

private:
    // The confirm button's face for each question the box asks.
    struct ConfirmFace
    {
        juce::Image normal, pressed;
        float width = 48.0f;
    };

    void showQuestion (DialogueTag tag, const juce::String& title, const juce::String& message, const ConfirmFace& face);
    void refreshShownPresets();
    // The name the save-as box opens with.
    juce::String saveAsName() const;

    ConfirmFace deleteFace, overwriteFace;
    juce::String deletePath;  // the file the delete question names
    std::function<void (bool)> replaceAnswered;

    // The plate covers the whole host whenever the host's size changes.
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override;
    void stepTo (std::optional<PresetPosition> position);

    JUCE_DECLARE_NON_COPYABLE (PresetManagerView)
};
