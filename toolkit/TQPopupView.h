#pragma once

#include "toolkit/TQBackground.h"

// Covers the pop-up's host so that a press anywhere outside the pop-up can close it.
class TQPlateView : public juce::Component
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void plateClicked (TQPlateView* plate) = 0;
    };

    void mouseDown (const juce::MouseEvent&) override
    {
        if (delegate != nullptr)
            delegate->plateClicked (this);
    }

    // A transparent plate draws nothing but still takes the mouse.
    void paint (juce::Graphics& g) override { g.fillAll (colour); }

    Delegate* delegate = nullptr;
    juce::Colour colour { 0x7f000000 };
};

// A panel added on top of a host component while shown, with its own double-size
// background framed by stretched images or filled with one colour.
class TQPopupView : public juce::Component,
                    public TQBackgroundLayer,
                    public TQPlateView::Delegate,
                    public TQBackground::Delegate,
                    private juce::ComponentListener
{
public:
    ~TQPopupView() override { stopFollowingHost(); }

    void paint (juce::Graphics& g) override { background.drawInto (g, (float) getWidth(), (float) getHeight()); }

    void resized() override
    {
        if (host == nullptr)
            return;

        plate.setBounds (0, 0, host->getWidth(), host->getHeight());
        background.render (*this, (float) getWidth(), (float) getHeight());
    }

    virtual void show()
    {
        if (host == nullptr)
            return;

        // Already a child: addChildComponent leaves the stacking order as it is.
        if (usePlate)
        {
            plate.setVisible (true);
            host->addChildComponent (plate);
        }

        setVisible (true);
        host->addChildComponent (*this);
        followHost();
        resized();
        repaint();
    }

    virtual void hide()
    {
        stopFollowingHost();
        auto* parent = getParentComponent();
        if (parent == nullptr)
            return;

        if (usePlate)
            parent->removeChildComponent (&plate);
        parent->removeChildComponent (this);
    }

    void drawBackground (juce::Graphics& g, float w, float h) override
    {
        if (! useFrame)
        {
            g.fillAll (fillColour);
            return;
        }

        const auto f = frameSize;
        const struct { const juce::Image& image; juce::Rectangle<float> area; } pieces[] = {
            { frameTopLeft, { 0, 0, f, f } },
            { frameTop, { f, 0, w - 2 * f, f } },
            { frameTopRight, { w - f, 0, f, f } },
            { frameRight, { w - f, f, f, h - 2 * f } },
            { frameBottomRight, { w - f, h - f, f, f } },
            { frameBottom, { f, h - f, w - 2 * f, f } },
            { frameBottomLeft, { 0, h - f, f, f } },
            { frameLeft, { 0, f, f, h - 2 * f } },
        };

        for (const auto& piece : pieces)
            if (piece.image.isValid())
                g.drawImageTransformed (piece.image,
                                        juce::AffineTransform::scale (piece.area.getWidth() / (float) piece.image.getWidth(),
                                                                      piece.area.getHeight() / (float) piece.image.getHeight())
                                            .translated (piece.area.getPosition()));

        g.setColour (fillColour);
        g.fillRect (juce::Rectangle<float> (f, f, w - 2 * f, h - 2 * f));
    }

    void plateClicked (TQPlateView*) override { hide(); }

    juce::Component* host = nullptr;
    TQPlateView plate;
    TQBackground background;
    bool useFrame = false;
    juce::Colour fillColour { 0x00000000 };
    juce::Image frameTop, frameLeft, frameRight, frameBottom;
    juce::Image frameTopLeft, frameTopRight, frameBottomLeft, frameBottomRight;
    float frameSize = 0.0f; // logical pixels; also insets a list's items
    bool usePlate = true;

private:
    // While shown, the plate follows the host's size: a window that grows under an open
    // pop-up (a state load opening the details section) must not uncover clickable controls.
    void followHost()
    {
        if (followedHost == host)
            return;
        stopFollowingHost();
        followedHost = host;
        followedHost->addComponentListener (this);
    }

    void stopFollowingHost()
    {
        if (followedHost != nullptr)
            followedHost->removeComponentListener (this);
        followedHost = nullptr;
    }

    void componentMovedOrResized (juce::Component& component, bool, bool wasResized) override
    {
        if (wasResized && &component == followedHost)
            plate.setBounds (component.getLocalBounds());
    }

    void componentBeingDeleted (juce::Component& component) override
    {
        if (&component == followedHost)
            followedHost = nullptr;
    }

    juce::Component* followedHost = nullptr;
};
