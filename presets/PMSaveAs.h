#pragma once

#include "presets/PMSimpleButton.h"
#include "presets/PMTextInput.h"
#include "presets/PresetLibrary.h"

#include <memory>

// The box in which a new preset is named: a name field, then Cancel and Save, or
// Replace when a preset of that name exists.
class PMSaveAs : public juce::Component, public PMSimpleButton::Delegate, public juce::TextEditor::Listener
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual bool nameExists (int category, juce::String name) = 0;
        virtual void saveAsCancelled() = 0;
        // False when nothing could be written: the box then stays open with its data.
        virtual bool saveAsConfirmed (int category, juce::String name, juce::MemoryBlock* data) = 0;
    };

    PMSaveAs()
    {
        nameField.addListener (this);
        addAndMakeVisible (nameField);

        for (auto* button : { &cancelButton, &saveButton, &replaceButton })
        {
            button->delegate = this;
            addAndMakeVisible (*button);
        }
    }

    ~PMSaveAs() override { nameField.removeListener (this); }

    void paint (juce::Graphics& g) override
    {
        const auto origin = fieldOrigin();
        g.fillAll (juce::Colour (0xaa000000));
        g.setColour (juce::Colour (0xff333333));
        g.fillRoundedRectangle ((float) (getWidth() / 2.0 - 107.0), (float) (getHeight() / 2.0 - 28.0), 214.0f, 78.0f, 4.0f);
        g.setColour (juce::Colour (0xffeeeeee));
        g.fillRoundedRectangle (origin.x, origin.y, 200.0f, 24.0f, 4.0f);

        if (titleImage.isValid())
            g.drawImage (titleImage, { origin.x, origin.y - 11.0f, 53.0f, 7.0f }, juce::RectanglePlacement::stretchToFit);

        if (saveFailed)
        {
            g.setColour (juce::Colour (0xffe06060));
            g.setFont (nameField.getFont().withHeight (13.0f));
            g.drawText ("Not saved", juce::Rectangle<float> (origin.x, origin.y + 29.0f, 82.0f, 24.0f),
                        juce::Justification::centredLeft, true);
        }
    }

    void resized() override
    {
        const auto origin = fieldOrigin();
        nameField.setBounds (juce::roundToInt (origin.x), juce::roundToInt (origin.y), 200, 24);
        const auto x0 = origin.x, y0 = origin.y;
        saveButton.setBounds ((int) (x0 + 144.0f), (int) (y0 + 29.0f), 56, 24);
        replaceButton.setBounds ((int) (x0 + 144.0f), (int) (y0 + 29.0f), 56, 24);
        cancelButton.setBounds ((int) (x0 + 88.0f), (int) (y0 + 29.0f), 48, 24);
    }

    // A name is saved as the file name, so one that is too short or that the library
    // would refuse leaves Save greyed out; one that names an existing preset offers Replace.
    void updateSaveButtons()
    {
        const auto name = nameField.getText();
        const bool usable = name.length() >= 2 && PresetLibrary::isSafePresetName (name);
        const bool exists = usable && delegate != nullptr && delegate->nameExists (category, name);

        replaceButton.setVisible (exists);
        saveButton.setVisible (! exists);
        saveButton.setButtonEnabled (usable && ! exists);
    }

    void textEditorTextChanged (juce::TextEditor&) override
    {
        setSaveFailed (false);
        updateSaveButtons();
    }

    // Shown after a save that wrote nothing, until the name changes or the box reopens.
    void setSaveFailed (bool failed)
    {
        if (saveFailed == failed)
            return;
        saveFailed = failed;
        repaint();
    }

    void textEditorReturnKeyPressed (juce::TextEditor&) override
    {
        // The field reports changes asynchronously: a Return typed right after a change
        // must not act on the buttons of the text before it.
        updateSaveButtons();
        if (saveButton.isVisible() && saveButton.enabled)
            buttonClicked (&saveButton);
    }

    void textEditorEscapeKeyPressed (juce::TextEditor&) override { buttonClicked (&cancelButton); }

    void buttonClicked (PMSimpleButton* button) override
    {
        if (button == &saveButton || button == &replaceButton)
        {
            if (pendingData == nullptr || delegate == nullptr)
                return;

            // The folder may have changed since the buttons were set: a file of that name
            // that arrived meanwhile turns Save into Overwrite, and nothing is written.
            if (button == &saveButton)
            {
                updateSaveButtons();
                if (! (saveButton.isVisible() && saveButton.enabled))
                    return;
            }

            // The data is let go only once it has been written.
            if (delegate->saveAsConfirmed (category, nameField.getText(), pendingData.get()))
                pendingData.reset();
            else
            {
                setSaveFailed (true);
                updateSaveButtons();
            }
        }
        else if (button == &cancelButton)
        {
            pendingData.reset();
            if (delegate != nullptr)
                delegate->saveAsCancelled();
        }
    }

    juce::Image titleImage;
    PMTextInput nameField;
    Delegate* delegate = nullptr;
    std::unique_ptr<juce::MemoryBlock> pendingData;
    PMSimpleButton cancelButton, saveButton, replaceButton;
    int category = 0;
    bool saveFailed = false;

private:
    juce::Point<float> fieldOrigin() const
    {
        return { (float) (getWidth() / 2.0 - 100.0), (float) (getHeight() / 2.0 - 9.6) };
    }
};
