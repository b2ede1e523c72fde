#pragma once

// A preset browser on a real processor's library, hosted on a plain component in a
// real window, with the processor's state reached as the window reaches it.

#include "tests/unit/DataFolderFixture.h"
#include "tests/unit/ToolkitTestSupport.h"

#include "engine/SorvelaAudioProcessor.h"
#include "presets/PresetManagerController.h"

#include <deque>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

// Delivers the messages already posted, such as a text field's change notices.
inline void deliverPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i) {}
}

struct ProcessorDataProvider : PresetManagerController::PresetDataProvider
{
    explicit ProcessorDataProvider (SorvelaAudioProcessor& p) : processor (p) {}

    std::unique_ptr<juce::MemoryBlock> getStateData() override
    {
        auto block = std::make_unique<juce::MemoryBlock>();
        processor.writeState (*block, true);
        return block;
    }

    void setStateData (const void* data, int size) override
    {
        ++stateLoads;
        processor.readState (data, size, true);
    }

    juce::Component* getHostComponent() override    { return &content; }
    juce::Component* getContentComponent() override { return &content; }

    void presetLoaded (int categoryHash, int presetHash) override { loadedHashes = { categoryHash, presetHash }; }

    SorvelaAudioProcessor& processor;
    juce::Component content;
    int stateLoads = 0;
    std::pair<int, int> loadedHashes {};
};

// A file dialogue answered by the test: each request waits until the test answers it.
struct ScriptedFileDialogue
{
    struct Request
    {
        juce::String title;
        bool forSaving = false;
        std::function<void (const juce::File&)> chosen;
    };

    void attachTo (PresetManagerController& controller)
    {
        controller.showFileDialogue = [this] (const juce::String& title, bool forSaving, std::function<void (const juce::File&)> chosen)
        {
            requests.push_back ({ title, forSaving, std::move (chosen) });
        };
    }

    // Answers the oldest open request; a default File cancels.
    void answer (const juce::File& file)
    {
        ASSERT_FALSE (requests.empty()) << "no dialogue is open";
        auto request = std::move (requests.front());
        requests.pop_front();
        request.chosen (file);
    }

    std::deque<Request> requests;
};

// Presets as the tests lay them out, then a processor and a browser over them, in a
// 512 x 335 window with the name bar and the browser where the window puts them.
class PresetBrowserFixture : public DataFolderFixture
{
protected:
    void openBrowser()
    {
        closeAll();
        processor = std::make_unique<SorvelaAudioProcessor>();
        provider = std::make_unique<ProcessorDataProvider> (*processor);
        controller = std::make_unique<PresetManagerController> (provider.get(), &library(), PresetBarStyle {});
        if (scriptedDialogue)
            dialogue.attachTo (*controller);

        auto& content = provider->content;
        content.addAndMakeVisible (controller->view.presetBar);
        controller->view.presetBar.setBounds (206, 6, 208, 24);
        controller->view.setBounds (136, 6, 370, 270);
        window = std::make_unique<toolkit_test::DesktopWindow> (content, 512, 335);
        controller->refreshView();
    }

    ~PresetBrowserFixture() override { closeAll(); }

    void closeAll()
    {
        window.reset();
        controller.reset();
        provider.reset();
        processor.reset();
    }

    PresetLibrary& library() { return processor->getPresetLibrary(); }
    PresetManagerView& view() { return controller->view; }

    float parameter (int index) const { return processor->getParameterValue (index); }
    void setParameter (int index, float value) { processor->getParameterObject (index).setValueNotifyingHost (value); }

    // Where a row of a list lies in the window, for real clicks.
    juce::Point<float> rowCentre (PMList& list, int row)
    {
        auto* item = list.items[row];
        return provider->content.getLocalPoint (item, item->getLocalBounds().getCentre()).toFloat();
    }

    juce::Point<float> centreOf (juce::Component& c)
    {
        return provider->content.getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
    }

    // A click, then what the event loop would deliver before the next input.
    void click (juce::Point<float> p)
    {
        window->pause();
        window->click (p.x, p.y);
        deliverPendingMessages();
    }

    void click (juce::Component& c) { click (centreOf (c)); }

    // Clicks the category row and then the preset row of the listed file, as a user
    // picks a preset in the open browser.
    void clickPresetFile (const juce::File& file)
    {
        for (const auto& category : library().categories)
        {
            for (const auto& entry : category.presets)
            {
                if (entry.path != file.getFullPathName())
                    continue;

                click (rowCentre (view().categoryList, category.index));
                click (rowCentre (view().presetList, entry.index));
                return;
            }
        }
        ADD_FAILURE() << file.getFullPathName() << " is not listed";
    }

    juce::Image snapshot()
    {
        return provider->content.createComponentSnapshot (provider->content.getLocalBounds(), true, 2.0f);
    }

    std::unique_ptr<SorvelaAudioProcessor> processor;
    std::unique_ptr<ProcessorDataProvider> provider;
    std::unique_ptr<PresetManagerController> controller;
    std::unique_ptr<toolkit_test::DesktopWindow> window;
    ScriptedFileDialogue dialogue;
    bool scriptedDialogue = true;
};
