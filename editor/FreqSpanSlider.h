#pragma once

#include "toolkit/TQImageKnob.h"
#include "toolkit/TQParameterComponent.h"

#include <cmath>

// A two-handle range control over a pair of band-edge parameters: a low and a high
// handle on one track, a translucent band between them. Dragging between the handles
// moves the whole band. Values are normalised; the editor maps them to hertz.
class FreqSpanSlider : public TQParameterComponent
{
public:
    // The handles never come closer than this, so a band never closes or inverts.
    static constexpr float minimumGap = 0.04f;
    static constexpr int grabSize = 20;

    struct Span
    {
        float low, high;
    };

    void setup (const juce::Image& thumb, const juce::Image& label, int lowIndex, int highIndex,
                TQParameterDelegate* newDelegate, bool handlesAlongTop)
    {
        setParameterIndex (multipleParameters);
        lowParameterIndex = lowIndex;
        highParameterIndex = highIndex;
        setDelegate (newDelegate);

        if (delegate != nullptr)
        {
            lowValue = delegate->getParameterValue (lowParameterIndex);
            highValue = delegate->getParameterValue (highParameterIndex);
        }

        thumbImage = thumb;
        mirroredThumbImage = {};
        if (thumb.isValid())
        {
            mirroredThumbImage = juce::Image (juce::Image::ARGB, thumb.getWidth(), thumb.getHeight(), true);
            juce::Graphics g (mirroredThumbImage);
            g.drawImageTransformed (thumb, juce::AffineTransform (-1.0f, 0.0f, (float) thumb.getWidth(), 0.0f, 1.0f, 0.0f));
        }

        lineColour = juce::Colour (0x00000000);
        bandColour = juce::Colour (0x1a000000);
        if (thumb.isValid())
        {
            const auto cx = thumb.getWidth() / 2, cy = thumb.getHeight() / 2;
            for (int x = cx - 2; x <= cx + 1 && lineColour.getAlpha() == 0; ++x)
                for (int y = cy - 2; y <= cy + 1; ++y)
                    if (const auto pixel = thumb.getPixelAt (x, y); pixel.getAlpha() != 0)
                    {
                        lineColour = pixel;
                        break;
                    }
            if (lineColour.getAlpha() != 0)
                bandColour = lineColour.withAlpha ((juce::uint8) 0x1a);
        }

        labelImage = label;
        handlesOnTop = handlesAlongTop;
        repaint();
    }

    float getValueForParameter (int index) override
    {
        if (index == lowParameterIndex)
            return lowValue;
        if (index == highParameterIndex)
            return highValue;
        return 0.0f;
    }

    void setValueForParameter (int index, float v) override
    {
        if (index == lowParameterIndex)
            lowValue = v;
        else if (index == highParameterIndex)
            highValue = v;
    }

    // A disabled slider keeps whatever the editor put into it, and a dragged one keeps
    // the mouse's values.
    bool updateFromDelegate (bool) override
    {
        if (! isEnabled() || dragging || delegate == nullptr)
            return false;

        const auto low = delegate->getParameterValue (lowParameterIndex);
        const auto high = delegate->getParameterValue (highParameterIndex);
        const bool changed = low != lowValue || high != highValue;
        lowValue = low;
        highValue = high;

        if (changed)
            repaint();
        return changed;
    }

    //==============================================================================
    float handleSide() const { return thumbImage.isValid() ? (float) thumbImage.getWidth() / 2.0f : 0.0f; }
    float trackLength() const { return (float) getWidth() - handleSide(); }
    float displayedLow() const { return mode == 1 ? 0.0f : lowValue; }
    float displayedHigh() const { return mode == 1 || mode == 2 ? 1.0f : highValue; }

    juce::Rectangle<float> handleSquare (float d) const
    {
        const auto s = handleSide();
        return { trackLength() * d, handlesOnTop ? 0.0f : (float) getHeight() - s, s, s };
    }

    bool isInGrabBox (float d, float px, float py) const
    {
        const auto s = handleSide();
        const auto x0 = (s - (float) grabSize) / 2.0f + trackLength() * d;
        const auto y0 = (s - (float) grabSize) / 2.0f + (handlesOnTop ? 0.0f : (float) getHeight() - s);
        return x0 <= px && px < x0 + (float) grabSize && y0 <= py && py < y0 + (float) grabSize;
    }

    bool isInSpanBox (int px, int py) const
    {
        const auto l = trackLength();
        const auto left = (int) std::ceil (l * displayedLow()) + 10;
        const auto right = (int) std::ceil (l * displayedHigh()) + 10;
        const auto top = handlesOnTop ? 0 : 20;
        const auto height = (int) ((float) getHeight() - 20.0f);
        return left <= px && px < right && top <= py && py < top + height;
    }

    // A disabled slider lets every click through to what lies beneath it.
    bool hitTest (int x, int y) override
    {
        if (! isEnabled())
            return false;

        const auto px = (float) x, py = (float) y;
        if (mode == 2)
            return isInGrabBox (displayedLow(), px, py);

        if (isInGrabBox (displayedLow(), px, py) || isInGrabBox (displayedHigh(), px, py))
            return true;

        if (overlapArea.getWidth() > 0.0f && overlapArea.getHeight() > 0.0f && overlapArea.contains (px, py))
            return false;

        return isInSpanBox (x, y);
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (! isEnabled())
            return;

        dragging = true;
        lastMousePosition = e.getPosition();

        // In whole pixels, as hitTest saw the press.
        const auto px = (float) e.x, py = (float) e.y;
        lowGrabbed = isInGrabBox (displayedLow(), px, py);
        highGrabbed = mode != 2 && isInGrabBox (displayedHigh(), px, py);

        if (! lowGrabbed && ! highGrabbed && mode != 2 && isInSpanBox (e.x, e.y))
            lowGrabbed = highGrabbed = true;

        if (delegate != nullptr)
        {
            if (lowGrabbed)
                delegate->beginParameterGesture (this, lowParameterIndex);
            if (highGrabbed)
                delegate->beginParameterGesture (this, highParameterIndex);
        }
    }

    // Only a drag still under way moves anything, and only the handles it grabbed.
    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (! dragging || ! isEnabled())
            return;

        auto dx = (float) (e.x - lastMousePosition.x);
        lastMousePosition = e.getPosition();
        if (TQImageKnob::isFineAdjustment (e.mods))
            dx *= 0.1f;

        const auto length = trackLength();
        const auto delta = length > 0.0f ? dx / length : 0.0f;

        // A press in mode 2 grabs only the low handle, and the drag ends if the mode
        // changes, so the grabbed flags alone say what moves.
        const auto before = Span { lowValue, highValue };
        const auto after = moveHandles (before, delta, lowGrabbed, highGrabbed, mode);
        lowValue = after.low;
        highValue = after.high;

        // The handle moving away from the other one is reported first, so the host never
        // holds a low edge at or above the high one between the two reports.
        if (after.high > before.high)
        {
            report (highParameterIndex, after.high, highGrabbed, after.high != before.high);
            report (lowParameterIndex, after.low, lowGrabbed, after.low != before.low);
        }
        else
        {
            report (lowParameterIndex, after.low, lowGrabbed, after.low != before.low);
            report (highParameterIndex, after.high, highGrabbed, after.high != before.high);
        }

        repaint();
    }

    void mouseUp (const juce::MouseEvent&) override { endDrag(); }

    // Ends the drag under way, if any: every gesture its press began is ended, low first,
    // whatever happened since, so a host never keeps a parameter touched. Later drag
    // events of the same press move nothing.
    void endDrag()
    {
        dragging = false;
        if (lowGrabbed)
        {
            lowGrabbed = false;
            if (delegate != nullptr)
                delegate->endParameterGesture (this, lowParameterIndex);
        }
        if (highGrabbed)
        {
            highGrabbed = false;
            if (delegate != nullptr)
                delegate->endParameterGesture (this, highParameterIndex);
        }
    }

    // A slider disabled under the mouse (by Link or the split type, set from the host)
    // lets go at once rather than on the release.
    void enablementChanged() override
    {
        if (! isEnabled())
            endDrag();
    }

    // A new mode may lack the handle the mouse holds, or give a held one another meaning,
    // so a drag does not carry over into it.
    void setMode (int newMode)
    {
        if (newMode != mode)
            endDrag();
        mode = newMode;
    }

    // The band after a drag by delta. The handle in the direction of travel moves first
    // and the other follows no closer than minimumGap, so a band pushed against either end
    // of the track squeezes down to minimumGap instead of stopping; both always stay
    // inside 0 to 1 and at least minimumGap apart.
    static Span moveHandles (Span span, float delta, bool movesLow, bool movesHigh, int mode)
    {
        auto& low = span.low;
        auto& high = span.high;

        const auto moveLow = [&]
        {
            low = juce::jlimit (0.0f, 1.0f, low + delta);
            if (mode == 2)
                pushHighAbove (low, high);
            else if (high - low < minimumGap)
            {
                low = high - minimumGap;
                if (low < 0.0f)
                {
                    low = 0.0f;
                    high = minimumGap;
                }
            }
        };

        const auto moveHigh = [&]
        {
            high = juce::jlimit (0.0f, 1.0f, high + delta);
            pushHighAbove (low, high);
        };

        if (movesHigh && delta > 0.0f)
        {
            moveHigh();
            if (movesLow)
                moveLow();
        }
        else
        {
            if (movesLow)
                moveLow();
            if (movesHigh)
                moveHigh();
        }

        return span;
    }

    juce::Image thumbImage;
    juce::Image mirroredThumbImage;
    juce::Colour lineColour { 0x00000000 };
    juce::Colour bandColour { 0x00000000 };
    juce::Image labelImage;
    int lowParameterIndex = 0, highParameterIndex = 0;
    float lowValue = 0.0f, highValue = 0.0f;
    bool lowGrabbed = false, highGrabbed = false;
    juce::Point<int> lastMousePosition;
    int mode = 0; // 0: both handles; 1: the full range, shown only; 2: the high end fixed at the top
    bool handlesOnTop = true;
    juce::Rectangle<float> overlapArea;
    bool dragging = false;

    void paint (juce::Graphics& g) override
    {
        const auto w = (float) getWidth(), h = (float) getHeight();
        const auto s = handleSide(), l = w - s;
        const auto dLow = displayedLow(), dHigh = displayedHigh();

        g.setColour (bandColour);
        g.fillRect (juce::Rectangle<float> (s / 2.0f + l * dLow, s / 2.0f, l * dHigh - l * dLow, h - s));

        g.setColour (lineColour);
        if (isEnabled())
        {
            if (thumbImage.isValid())
                g.drawImage (thumbImage, handleSquare (dLow));
            if (mode != 2 && mirroredThumbImage.isValid())
                g.drawImage (mirroredThumbImage, handleSquare (dHigh));
        }

        g.fillRect (juce::Rectangle<float> (s / 2.0f + l * dLow, handlesOnTop ? s / 2.0f - 4.0f : h - s / 2.0f, l * dHigh - l * dLow, 4.0f));

        if (labelImage.isValid())
            g.drawImageTransformed (labelImage, juce::AffineTransform::scale (0.5f)
                                                    .translated (l * dLow + 12.0f, handlesOnTop ? 11.0f : h - s));

        g.fillRect (juce::Rectangle<float> (s / 2.0f + l * dLow, s / 2.0f, 1.0f, h - s));
        g.fillRect (juce::Rectangle<float> (s / 2.0f + l * dHigh - 1.0f, s / 2.0f, 1.0f, h - s));
    }

private:
    static void pushHighAbove (float& low, float& high)
    {
        if (high - low >= minimumGap)
            return;

        high = low + minimumGap;
        if (high > 1.0f)
        {
            high = 1.0f;
            low = 1.0f - minimumGap;
        }
    }

    // A grabbed handle is reported in the drag's own gesture; one pushed along by the
    // other is reported as a complete gesture of its own.
    void report (int index, float v, bool grabbed, bool moved)
    {
        if (delegate == nullptr || (! grabbed && ! moved))
            return;

        if (! grabbed)
            delegate->beginParameterGesture (this, index);
        delegate->parameterValueChanged (this, index, v);
        if (! grabbed)
            delegate->endParameterGesture (this, index);
    }
};
