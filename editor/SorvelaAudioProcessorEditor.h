#pragma once

#include "editor/SorvelaFonts.h"
#include "engine/ProductInfo.h"
#include "engine/SorvelaAudioProcessor.h"
#include "toolkit/TQAssetManager.h"
#include "toolkit/TQWindowZoom.h"

// The plug-in window: 512 pixels wide, 204 tall, or 335 with the details section
// open. So far it holds the content component, the asset archive and the window
// zoom; the controls and views join it as they are built.
class SorvelaAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit SorvelaAudioProcessorEditor (SorvelaAudioProcessor& p)
        : juce::AudioProcessorEditor (p), audioProcessor (p)
    {
        addAndMakeVisible (contentComponent);
        windowZoom.itemFont = mediumFont->font.withHeight (15.5f);
        windowZoom.init (this, &audioProcessor.getSettings(), &assets, &contentComponent);
        setSize (windowWidth, audioProcessor.detailsExpanded ? expandedHeight : collapsedHeight);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (backgroundColour));
    }

    void resized() override
    {
        contentComponent.setBounds (getLocalBounds());
        windowZoom.zoomButton.setBounds (486, 10, 16, 16);
        const auto listHeight = (int) (2.0f * windowZoom.list.frameSize
                                       + windowZoom.list.itemHeight * (float) windowZoom.list.items.size());
        windowZoom.list.setBounds (404, 12, 80, listHeight);
    }

    static constexpr int windowWidth = 512, collapsedHeight = 204, expandedHeight = 335;
    static constexpr juce::uint32 backgroundColour = 0xfff6f6f4;

private:
    SorvelaAudioProcessor& audioProcessor;
    juce::Component contentComponent;
    juce::SharedResourcePointer<RobotoMonoMediumFont> mediumFont;
    TQAssetManager assets { ProductInfo::name, "appdata/Assets.tqa" };
    TQWindowZoom windowZoom;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorvelaAudioProcessorEditor)
};
