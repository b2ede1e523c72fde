#pragma once

#include "toolkit/TQImageKnob.h"

// The product's rotary control: the pointer artwork at half its pixel size, and a red arc
// from the start of the sweep to the value whose outer edge touches the bounds.
class SorvelaKnob : public TQImageKnob
{
public:
    void paint (juce::Graphics& g) override
    {
        const auto w = (float) getWidth(), h = (float) getHeight();
        const auto angle = valueToAngle (getValue());

        const auto iw = knobImage.isValid() ? (float) knobImage.getWidth() : 0.0f;
        const auto ih = knobImage.isValid() ? (float) knobImage.getHeight() : 0.0f;
        drawImageRotated (g, knobImage, { w / 2.0f - iw / 4.0f, h / 2.0f - ih / 4.0f, iw / 2.0f, ih / 2.0f }, angle);

        const auto t = arcThickness;
        arc.clear();
        arc.addCentredArc (w / 2.0f, h / 2.0f, (w - t) / 2.0f, (h - t) / 2.0f, 0.0f, -rotationRange, angle, true);
        g.setColour (juce::Colour (0xffcb3b35));
        g.strokePath (arc, juce::PathStrokeType (t, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    float arcThickness = 2.0f;

private:
    juce::Path arc;
};
