#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

// Marks a component that takes the tooltips shown for its descendants.
class TQTooltipParent
{
public:
    virtual ~TQTooltipParent() = default;
};

// A small text box shown next to a control that fades in and out on its own timer. The
// owner decides when it shows and hides; the tooltip only animates.
class TQTooltip : public juce::Component, public juce::Timer
{
public:
    TQTooltip()
    {
        setInterceptsMouseClicks (false, false);
        setAlpha (0.0f);
    }

    ~TQTooltip() override { stopTimer(); }

    void paint (juce::Graphics& g) override
    {
        drawBackground (g);
        drawText (g);
    }

    virtual void drawBackground (juce::Graphics& g)
    {
        const auto w = (float) getWidth(), h = (float) getHeight();
        if (cornerRadius > 0.0f)
        {
            g.setColour (outlineColour);
            g.fillRoundedRectangle (0.0f, 0.0f, w, h, cornerRadius + borderWidth / 2.0f);
            g.setColour (backgroundColour);
            g.fillRoundedRectangle (borderWidth, borderWidth, juce::jmax (w - 2.0f * borderWidth, 0.0f),
                                    juce::jmax (h - 2.0f * borderWidth, 0.0f), cornerRadius);
        }
        else
        {
            g.fillAll (backgroundColour);
            g.setColour (outlineColour);
            g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 1.0f);
        }
    }

    virtual int getTextWidth() { return (int) std::ceil (font.getStringWidthFloat (text)); }

    virtual void drawText (juce::Graphics& g)
    {
        g.setColour (textColour);
        g.setFont (font);
        g.drawText (text, getLocalBounds(), juce::Justification (justification), true);
    }

    // Like showAt, after a delay; a tooltip still visible shows again at once.
    virtual void show (juce::Component* target, int width, int height, int placement, int justificationToUse,
                       float delaySeconds, float gap, float dx, float dy)
    {
        countdown = alpha > 0.0f ? 0 : (int) (delaySeconds * 60.0f);
        showAt (target, width, height, placement, justificationToUse, gap, dx, dy);
    }

    // Attaches to a host on the target's path, places the box next to the target and
    // starts fading in. The caller sets the text afterwards.
    virtual void showAt (juce::Component* target, int w, int h, int placement, int justificationToUse, float gap,
                         float dx, float dy)
    {
        justification = justificationToUse;
        shouldShow = true;
        text.clear();

        if (target != nullptr)
        {
            if (auto* parent = getParentComponent())
                parent->removeChildComponent (this);

            auto* host = target;
            int ox = 0, oy = 0;
            for (auto* c = target;;)
            {
                ox += c->getX();
                oy += c->getY();
                auto* p = c->getParentComponent();
                if (dynamic_cast<TQTooltipParent*> (p) != nullptr)
                {
                    host = p;
                    break;
                }
                if (p == nullptr || p == target->getTopLevelComponent())
                {
                    host = c;
                    break;
                }
                c = p;
            }

            setVisible (true);
            host->addChildComponent (this, -1);

            const double tw = target->getWidth(), th = target->getHeight();
            const double cx = tw / 2 + ox + dx, cy = th / 2 + oy + dy;
            double x = cx - w / 2.0, y = cy - h / 2.0;
            switch (placement)
            {
                case 0: x = cx - w / 2.0;          y = cy - th / 2 - gap - h; break;
                case 1: x = cx + tw / 2 + gap;     y = cy - h / 2.0; break;
                case 2: x = cx - w / 2.0;          y = cy + th / 2 + gap; break;
                case 3: x = cx - tw / 2 - gap - w; y = cy - h / 2.0; break;
                case 4: x = cx - tw / 2 - gap - w; y = cy - th / 2 - gap - h; break;
                case 5: x = cx + tw / 2 + gap;     y = cy - th / 2 - gap - h; break;
                case 6: x = cx - tw / 2 - gap - w; y = cy + th / 2 + gap; break;
                case 7: x = cx + tw / 2 + gap;     y = cy + th / 2 + gap; break;
                default: break;
            }

            // Kept inside the host; a box wider than its host ends at the right edge.
            auto ix = juce::jmax (0, (int) x), iy = juce::jmax (0, (int) y);
            if (ix + w > host->getWidth())
                ix = host->getWidth() - w;
            if (iy + h > host->getHeight())
                iy = host->getHeight() - h;

            setBounds (ix, iy, w, h);
        }

        startTimer (16);
    }

    void timerCallback() override
    {
        const auto c = countdown--;
        if (c >= 1)
            return;

        alpha = shouldShow ? juce::jmin (alpha + fadeStep, 1.5f) : juce::jmax (alpha - fadeStep, 0.0f);
        setAlpha (juce::jmin (alpha, 1.0f));

        if (alpha == 0.0f)
            stopTimer();
    }

    int countdown = 0;          // timer ticks to wait before fading starts
    float borderWidth = 0.5f;
    bool shouldShow = false;    // the owner clears it (and countdown) to hide
    juce::String text;
    juce::Colour textColour { 0xa0000000 };
    juce::Colour backgroundColour { 0xd0ffffe0 };
    juce::Colour outlineColour { 0xa0000000 };
    juce::Font font;
    // Rises to 1.5 so that a hide holds full opacity for five more ticks before fading.
    float alpha = 0.0f;
    float fadeStep = 0.1f;
    float cornerRadius = 2.0f;  // 0 or less: a square box
    int justification = juce::Justification::centred;
};
