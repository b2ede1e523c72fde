#pragma once

#include "engine/ParameterSpecs.h"
#include "toolkit/TQRadioButtons.h"

// One row of four buttons over two parameters: link (Link on) and wide, band and shelf
// (Link off, with that split type).
class SplitTypeButtons : public TQRadioButtons
{
public:
    static constexpr int linkButton = 0;

    // The lit button is the one whose sound is heard: the split type is read with the
    // signal path's own thresholds, so a value no button sends lights the mode in force.
    static int buttonFor (float link, float splitType)
    {
        if (ParameterMapping::isOn (link))
            return linkButton;
        return 1 + ParameterMapping::splitType (splitType);
    }

    bool updateFromDelegate (bool) override
    {
        if (delegate == nullptr)
            return false;

        const auto target = buttonFor (delegate->getParameterValue (ParameterIndex::link),
                                       delegate->getParameterValue (ParameterIndex::splitType));
        bool changed = false;
        for (int i = 0; i < count; ++i)
        {
            auto& button = buttons[(size_t) i];
            if (button.selected != (i == target))
            {
                button.selected = i == target;
                button.repaint();
                changed = true;
            }
        }
        return changed;
    }

    // Every button sends Link and then the split type, each in a gesture of its own; the
    // next refresh lights the button.
    void radioButtonClicked (int index) override
    {
        if (delegate == nullptr)
            return;

        const auto link = index == linkButton ? 1.0f : 0.0f;
        const auto splitType = index == linkButton ? 0.5f : (float) (index - 1) * 0.5f;

        for (const auto& [parameter, v] : { std::pair { (int) ParameterIndex::link, link },
                                             std::pair { (int) ParameterIndex::splitType, splitType } })
        {
            delegate->beginParameterGesture (this, parameter);
            delegate->parameterValueChanged (this, parameter, v);
            delegate->endParameterGesture (this, parameter);
        }
    }
};
