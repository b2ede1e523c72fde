#pragma once

#include "presets/PMSimpleButton.h"

// A confirmation box over the whole browser: a title, a message, Cancel and a confirm
// button. It removes itself from its host after either button.
class PMModalDialogue : public juce::Component, public PMSimpleButton::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void dialogueClosed (int tag, int result, int category, int index) = 0;
    };

    PMModalDialogue()
    {
        for (auto* label : { &titleLabel, &messageLabel })
        {
            label->setJustificationType (juce::Justification::centred);
            label->setInterceptsMouseClicks (false, false);
            addAndMakeVisible (*label);
        }

        for (auto* button : { &confirmButton, &cancelButton })
            button->delegate = this;
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xaa000000));
        g.setColour (juce::Colour (0xff333333));
        g.fillRoundedRectangle (boxOrigin().x, boxOrigin().y, 250.0f, 120.0f, 4.0f);
    }

    void resized() override
    {
        // The confirm button is as wide as its face (Delete 48, Overwrite 56), 10 px from
        // the box's right edge, with Cancel 10 px to its left.
        const auto x0 = (int) boxOrigin().x, y0 = (int) boxOrigin().y;
        const auto confirmWidth = confirmButton.imageSize.x > 0.0f ? (int) confirmButton.imageSize.x : 48;
        confirmButton.setBounds (x0 + 240 - confirmWidth, y0 + 86, confirmWidth, 24);
        cancelButton.setBounds (confirmButton.getX() - 58, y0 + 86, 48, 24);
        titleLabel.setBounds (x0 + 5, y0 + 10, 240, 20);
        messageLabel.setBounds (x0 + 5, y0 + 45, 240, 15);
    }

    void buttonClicked (PMSimpleButton* button) override
    {
        const bool confirmed = button == &confirmButton;
        const bool cancelled = button == &cancelButton;

        // Gone before the delegate runs: deleting may rebuild what lies behind the box.
        if (host != nullptr)
            host->removeChildComponent (this);

        if ((confirmed || cancelled) && delegate != nullptr)
            delegate->dialogueClosed (tag, confirmed ? 1 : 0, category, index);
    }

    void show()
    {
        if (host == nullptr)
            return;

        setVisible (true);
        host->addChildComponent (this);
        toFront (false);
        resized();
    }

    int category = 0;
    int index = 0;
    int tag = 0;
    juce::Label titleLabel, messageLabel;
    PMSimpleButton confirmButton, cancelButton;
    juce::Font font;
    juce::Component* host = nullptr;
    Delegate* delegate = nullptr;

private:
    juce::Point<float> boxOrigin() const
    {
        return { (float) (getWidth() / 2.0 - 125.0), (float) (getHeight() / 2.0 - 60.0) };
    }
};
