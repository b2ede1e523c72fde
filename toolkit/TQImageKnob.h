#pragma once

#include "toolkit/TQBackground.h"
#include "toolkit/TQParameterComponent.h"

// Draws an image fitted to the area's width, at the area's top-left corner, turned about
// the image's own centre; a positive angle turns clockwise on screen.
inline void drawImageRotated (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, float angle)
{
    if (! image.isValid() || area.getWidth() <= 0.0f)
        return;

    g.setOpacity (1.0f);
    const auto iw = (float) image.getWidth(), ih = (float) image.getHeight();
    const auto s = iw / area.getWidth();
    const auto transform = juce::AffineTransform::rotation (angle, iw / 2.0f, ih / 2.0f)
                               .scaled (1.0f / s)
                               .translated (area.getX(), area.getY());
    g.drawImageTransformed (image.getClippedImage (image.getBounds()), transform, false);
}

// A rotary control for one parameter: vertical drags, wheel steps and a double-click to
// the default. Its scale and label are painted into the owner's background.
class TQImageKnob : public TQParameterComponent, public TQBackgroundElement
{
public:
    void setValue (float v) override { setValueAndRepaint (v, true); }

    void setValueAndRepaint (float v, bool shouldRepaint) override
    {
        if (v == value)
            return;

        value = v;
        if (shouldRepaint)
            repaint();
    }

    void setValueForParameter (int, float v) override { setValueAndRepaint (v, true); }

    // The timer's refresh must not pull the knob away from under the mouse.
    bool updateFromDelegate (bool notify) override
    {
        if (dragging)
            return false;
        return TQParameterComponent::updateFromDelegate (notify);
    }

    void mouseEnter (const juce::MouseEvent&) override
    {
        if (delegate != nullptr)
            delegate->parameterHoverStarted (this, parameterIndex);
        repaint();
    }

    void mouseExit (const juce::MouseEvent&) override
    {
        if (delegate != nullptr)
            delegate->parameterHoverEnded (this, parameterIndex);
        repaint();
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (! isEnabled())
            return;

        dragging = true;
        lastMousePosition = { juce::roundToInt (e.position.x), juce::roundToInt (e.position.y) };
        gestureBegun = delegate != nullptr;
        if (gestureBegun)
            delegate->beginParameterGesture (this, parameterIndex);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (! isEnabled())
            return;

        auto d = (float) (e.y - lastMousePosition.y) * dragSensitivity;
        if (isFineAdjustment (e.mods))
            d *= 0.1f;
        lastMousePosition = { e.x, e.y };
        d /= (float) juce::jmax (getHeight(), 60);

        // Clamped on every step, so dragging back from a limit moves at once.
        value = juce::jlimit (0.0f, 1.0f, value - d);
        if (delegate != nullptr)
            delegate->parameterValueChanged (this, parameterIndex, value);
        repaint();
    }

    void mouseUp (const juce::MouseEvent&) override { endDrag(); }

    // A begun gesture always ends, even when the knob was disabled during the drag or its
    // owner goes away under the mouse: the host would otherwise stay in its edit. Nothing
    // begun, nothing ends.
    void endDrag()
    {
        dragging = false;
        if (gestureBegun && delegate != nullptr)
            delegate->endParameterGesture (this, parameterIndex);
        gestureBegun = false;
    }

    void mouseDoubleClick (const juce::MouseEvent&) override
    {
        if (! isEnabled() || delegate == nullptr)
            return;

        value = delegate->getParameterDefaultValue (parameterIndex);
        delegate->beginParameterGesture (this, parameterIndex);
        delegate->parameterValueChanged (this, parameterIndex, value);
        delegate->endParameterGesture (this, parameterIndex);
        repaint();
    }

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        if (! isEnabled())
            return;

        const double step = isFineAdjustment (e.mods) ? 0.02 : 0.2;
        value = juce::jlimit (0.0f, 1.0f, (float) ((double) value + (double) wheel.deltaY * step));
        if (delegate != nullptr)
            delegate->parameterValueChanged (this, parameterIndex, value);
        repaint();
    }

    void paint (juce::Graphics& g) override
    {
        const auto angle = valueToAngle (getValue());
        if (knobImage.isValid())
            drawImageRotated (g, knobImage, getLocalBounds().toFloat(), angle);
        else
            drawIndicator (g, (float) (juce::MathConstants<double>::pi - (double) angle));
    }

    void resized() override {}

    virtual float valueToAngle (float v) { return 2.0f * rotationRange * v - rotationRange; }

    // The fallback without artwork: a dark disc with a light dot that travels its rim.
    virtual void drawIndicator (juce::Graphics& g, float a)
    {
        const auto w = (float) getWidth(), h = (float) getHeight();
        g.setColour (juce::Colour (0xa0222222));
        g.fillEllipse (0.0f, 0.0f, w, h);

        const auto rx = w / 2.0f - 5.0f, ry = h / 2.0f - 5.0f;
        g.setColour (juce::Colour (0xfff0f0f0));
        g.fillEllipse (rx + rx * std::sin (a) + 2.5f, ry + ry * std::cos (a) + 2.5f, 5.0f, 5.0f);
    }

    virtual float getRotationRange() { return rotationRange; }
    virtual void setRotationRange (float newRange) { rotationRange = newRange; }

    bool isDragging() const noexcept { return dragging; }

    // Alt is the fine-adjust key; many Linux window managers take Alt-drag for moving
    // windows, so Shift does the same.
    static bool isFineAdjustment (const juce::ModifierKeys& mods) { return mods.isAltDown() || mods.isShiftDown(); }

    juce::Image knobImage;
    juce::Point<int> lastMousePosition;
    float rotationRange = 2.3561945f; // 3π/4: the sweep is 270 degrees
    float dragSensitivity = 0.45f;    // value change per max(height, 60) pixels of drag

protected:
    bool dragging = false;
    bool gestureBegun = false;  // a begin went out for the press under way
};
