/*
 * Lays out four PMSimpleButtons in one row and turns each click into one call on a Delegate. Each
 * button reports to buttonClicked here, which tells the buttons apart by address and calls the
 * matching method. A button's width comes from its imageSize.x, so its faces must be set before
 * resized can give it any width.
 */
#pragma once

#include "presets/PMSimpleButton.h"

// The browser's header row: Save and Save As on the left, Import and Export on the right.
class PMPanel : public juce::Component, public PMSimpleButton::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void saveAsClicked() = 0;
        virtual void saveClicked() = 0;
        virtual void importClicked() = 0;
        virtual void exportClicked() = 0;
    };

    PMPanel()
    {
        for (auto* button : { &saveAsButton, &saveButton, &importButton, &exportButton })
        {
            button->delegate = this;
            addAndMakeVisible (*button);
        }
    }

    void paint (juce::Graphics&) override {}

    // Example: 300 wide and each button 60 wide gives Save 0 to 60, Save As 68 to 128, Import 172
    // to 232 and Export 240 to 300, with 8 pixels between the buttons of each pair.
    void resized() override
    {
        const auto h = getHeight();
        const auto widthOf = [] (const PMSimpleButton& b) { return (int) b.imageSize.x; };

        saveButton.setBounds (0, 0, widthOf (saveButton), h);
        saveAsButton.setBounds (widthOf (saveButton) + 8, 0, widthOf (saveAsButton), h);
        exportButton.setBounds (getWidth() - widthOf (exportButton), 0, widthOf (exportButton), h);
        importButton.setBounds (getWidth() - widthOf (exportButton) - widthOf (importButton) - 8, 0, widthOf (importButton), h);
    }

    void buttonClicked (PMSimpleButton* button) override
    {
        // Without a delegate, clicks are dropped.
        if (delegate == nullptr)
            return;

        if (button == &saveAsButton)      delegate->saveAsClicked();
        else if (button == &saveButton)   delegate->saveClicked();
        else if (button == &importButton) delegate->importClicked();
        else if (button == &exportButton) delegate->exportClicked();
    }

    PMSimpleButton saveAsButton, saveButton, importButton, exportButton;
    Delegate* delegate = nullptr;
};
