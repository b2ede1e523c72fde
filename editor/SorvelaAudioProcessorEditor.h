/*
 * Builds the plug-in window, lays out its controls and binds each parameter-bound control to the
 * processor's parameter list by index, with the editor as every control's delegate. A user edit
 * flows through parameterValueChanged to setValueNotifyingHost and the value tooltip. A 16 ms
 * timer runs the reverse path: it pulls parameter values back into the controls, follows host
 * changes of Link and the split type, and feeds meter readings to the timeline and analyser
 * samples to the band view. The suppressor slider's mode and enabled state are always derived from
 * Link and the split type through updateSplitModeState. updateBandOverlap must run after anything
 * moves either band. A change message from the processor, such as a loaded state, ends band drags
 * and derives everything again.
 */
#pragma once

#include "editor/BandwidthChooser.h"
#include "editor/DetailsButton.h"
#include "editor/DynamicsTimeline.h"
#include "editor/FreqSpanSlider.h"
#include "editor/HostWindowRelease.h"
#include "editor/ParameterValueText.h"
#include "editor/SharedTypeface.h"
#include "editor/SorvelaFonts.h"
#include "editor/SorvelaKnob.h"
#include "editor/SplitTypeButtons.h"
#include "engine/ProductInfo.h"
#include "engine/SorvelaAudioProcessor.h"
#include "presets/PresetBarStyle.h"
#include "presets/PresetManagerController.h"
#include "toolkit/TQAssetManager.h"
#include "toolkit/TQBackground.h"
#include "toolkit/TQSwitchButton.h"
#include "toolkit/TQTooltip.h"
#include "toolkit/TQWindowZoom.h"

#include <array>
#include <cmath>

// Pulls every parameter-bound control under parent back to its parameter. A control
// answers for its own subtree, so the walk does not descend into one.
inline void refreshParameterComponents (juce::Component* parent)
{
    // By index and re-checked each step: a control may add or remove children while it
    // updates, and the walk copies nothing.
    for (int i = 0; i < parent->getNumChildComponents(); ++i)
    {
        // Read again on each pass, so a child removed earlier in the walk is never reached through
        // a stale pointer.
        auto* child = parent->getChildComponent (i);
        if (auto* control = dynamic_cast<TQParameterComponent*> (child))
        {
            // A control with no parameter is neither refreshed nor descended into.
            if (control->getParameterIndex() != TQParameterComponent::noParameter)
                control->updateFromDelegate (false);
        }
        else
        {
            // Only children that are not parameter controls are searched, at any depth.
            refreshParameterComponents (child);
        }
    }
}

// The plug-in window: 512 pixels wide, 204 tall, or 335 with the details section open.
// It owns every control, wires them to the processor's parameters and keeps them in
// step by polling every 16 ms. Message thread only.
class SorvelaAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::Timer,
                                    public TQParameterDelegate,
                                    public PresetManagerController::PresetDataProvider,
                                    public TQBackground::Delegate,
                                    public juce::ChangeListener,
                                    public TQSwitchButton::Delegate
{
public:
    // resized tells the two heights apart with a threshold of 205, which lies between 204 and 335.
    static constexpr int windowWidth = 512, collapsedHeight = 204, expandedHeight = 335;
    static constexpr juce::uint32 backgroundColour = 0xfff6f6f4;
    // Besides the timer period, this is the real-time length of one timeline column in
    // columnsSinceLastTick.
    static constexpr int timerIntervalMs = 16;

    // makePresetBarStyle reads assets and mediumFont, which are declared before
    // presetManagerController and so are already built when it is initialised.
    explicit SorvelaAudioProcessorEditor (SorvelaAudioProcessor& p)
        : juce::AudioProcessorEditor (p),
          audioProcessor (p),
          bandwidthChooser (p.getAnalyserFifo()),
          presetManagerController (this, &p.getPresetLibrary(), makePresetBarStyle())
    {
        background.delegate = this;
        background.colour = juce::Colour (backgroundColour);

        addAndMakeVisible (contentComponent);

        detailsButton.onImage = image ("btn_details_on.png");
        detailsButton.offImage = image ("btn_details_off.png");
        // The expanded state lives on the processor, so a reopened window starts at the size the
        // last one had.
        detailsButton.state = audioProcessor.detailsExpanded;
        // With no delegate the tab never calls switchToggled; its toggle reaches detailsToggled
        // through the callback instead.
        detailsButton.delegate = nullptr;
        detailsButton.callback = [this] (juce::Component*, bool state) { detailsToggled (state); };
        contentComponent.addAndMakeVisible (detailsButton);

        // The browser itself joins the content component only while it is open.
        contentComponent.addAndMakeVisible (presetManagerController.view.presetBar);

        // switchToggled later tells this switch from the solo switch by its address.
        setupSwitch (bypassSwitch, "btn_bypass_active.png", "btn_bypass.png", ParameterIndex::bypass);

        thresholdKnob.knobImage = image ("knb_thrs.png");
        thresholdKnob.setParameterIndex (ParameterIndex::threshold);
        thresholdKnob.setDelegate (this);
        thresholdKnob.arcThickness = 4.0f;
        thresholdKnob.setElementImage (image ("knb_thrs_bg.png"));
        thresholdKnob.imageOffset = { 30.0f, 50.0f };
        // Seeded from the parameter so the knob is right before the first timer tick.
        thresholdKnob.setValue (getParameterValue (ParameterIndex::threshold));
        contentComponent.addAndMakeVisible (thresholdKnob);

        // The first call loads the shared small-knob artwork; later calls retry only the parts
        // that are still missing.
        setupSmallKnob (ratioKnob, ParameterIndex::ratio);
        setupSmallKnob (sensitivityKnob, ParameterIndex::sensitivity);
        setupSmallKnob (attackKnob, ParameterIndex::attack);
        setupSmallKnob (releaseKnob, ParameterIndex::release);

        splitTypeButtons.vertical = false;
        splitTypeButtons.hoverListener = nullptr;
        splitTypeButtons.setParameterIndex (ParameterIndex::splitType);
        splitTypeButtons.setDelegate (this);
        // The buttons are added in this fixed order, so their indices are link, wide, band, shelf.
        for (const auto* word : { "link", "wide", "band", "shelf" })
            splitTypeButtons.addButton (image (juce::String ("btn_supmode_") + word + "_default.png"),
                                        image (juce::String ("btn_supmode_") + word + "_active.png"),
                                        splitButtonWidth, splitButtonHeight, splitButtonSpacing);
        // Run after all four buttons exist, so the current split type can select one of them.
        splitTypeButtons.updateFromDelegate (false);
        contentComponent.addAndMakeVisible (splitTypeButtons);

        contentComponent.addAndMakeVisible (dynamicsTimeline);

        setupSwitch (soloSwitch, "btn_solo_active.png", "btn_solo_default.png", ParameterIndex::listenerSolo);

        contentComponent.addAndMakeVisible (bandwidthChooser);

        detectorSlider.setup (image ("thmb_bl.png"), image ("lbl_detector.png"),
                              ParameterIndex::detectorLow, ParameterIndex::detectorHigh, this, false);
        contentComponent.addAndMakeVisible (detectorSlider);

        suppressorSlider.setup (image ("thmb_tl.png"), image ("lbl_suppressor.png"),
                                ParameterIndex::suppressorLow, ParameterIndex::suppressorHigh, this, true);
        // Needs both band sliders set up, because it reads and changes the suppressor slider. The
        // overlap is computed again in resized, once the sliders have a size.
        updateSplitModeState();
        updateBandOverlap();
        contentComponent.addAndMakeVisible (suppressorSlider);

        windowZoom.itemFont = mediumFont->font.withHeight (15.5f);
        // Runs after every control has been added to contentComponent.
        windowZoom.init (this, &audioProcessor.getSettings(), &assets, &contentComponent);

        tooltip.backgroundColour = juce::Colour (0xfff4f5f6);
        tooltip.outlineColour = juce::Colour (0xffc3bdbd);
        tooltip.cornerRadius = 8.0f;
        // Reads the font from the asset archive.
        tooltip.font = loadArchiveFont (assets);
        tooltip.textColour = juce::Colour (0xff201e18);

        // setSize triggers resized, so layout and the overlap areas exist before the first tick.
        startTimer (timerIntervalMs);
        setSize (windowWidth, audioProcessor.detailsExpanded ? expandedHeight : collapsedHeight);
        // Registered last, so no change message arrives before every control is set up.
        audioProcessor.addChangeListener (this);
    }

    // No change message may reach a half-destroyed editor, and no tick either.
    ~SorvelaAudioProcessorEditor() override
    {
        audioProcessor.removeChangeListener (this);
        // Stopped before members are destroyed, so no tick touches a destroyed control.
        stopTimer();
        endDrags();  // a window closed under the mouse leaves no host gesture open
    }

    //==============================================================================
    void paint (juce::Graphics& g) override
    {
        // The flat colour goes under the background's own drawing, so any transparent part of it
        // shows the window colour.
        g.fillAll (background.colour);
        background.drawInto (g, (float) getWidth(), (float) getHeight());
    }

    void resized() override
    {
        const auto width = getWidth(), height = getHeight();

        // The content component always fills the window; every control below is placed inside it.
        contentComponent.setBounds (0, 0, width, height);
        thresholdKnob.setBounds (412, 44, 88, 88);
        soloSwitch.setBounds (360, 172, 24, 24);
        // Sized from the buttons themselves: four buttons of 60 plus 2 spacing give a row 248 wide
        // and 22 high.
        splitTypeButtons.setBounds (108, 174, splitRowWidth(), splitRowHeight());
        dynamicsTimeline.setBounds (8, 36, 376, 128);
        ratioKnob.setBounds (398, 206, 44, 44);
        sensitivityKnob.setBounds (454, 206, 44, 44);
        attackKnob.setBounds (398, 270, 44, 44);
        releaseKnob.setBounds (454, 270, 44, 44);
        // Both band sliders share one rectangle. Which one gets a click where their bands meet is
        // settled by updateBandOverlap below.
        detectorSlider.setBounds (0, 200, 392, 135);
        suppressorSlider.setBounds (0, 200, 392, 135);
        updateBandOverlap();
        // The tab runs from y 172 to the bottom: 32 pixels tall when collapsed (204) and 163 when
        // expanded (335).
        detailsButton.setBounds (contentComponent.getLocalBounds().withTrimmedTop (172));
        presetManagerController.view.presetBar.setBounds (206, 6, 208, 24);
        // A collapsed window (204 high) gets a preset browser 206 tall; an expanded one gets 270.
        presetManagerController.view.setBounds (height < 205 ? juce::Rectangle<int> (136, 4, 370, 206)
                                                              : juce::Rectangle<int> (136, 6, 370, 270));
        bypassSwitch.setBounds (168, 6, 24, 24);

        // Out of sight in the collapsed window the band view keeps its last bounds, so the
        // analyser keeps its size and goes on drawing.
        if (height >= 205)
            bandwidthChooser.setBounds (8, 208, 376, 119);

        windowZoom.zoomButton.setBounds (486, 10, 16, 16);
        // Two frames plus one row per zoom item. For example, a frame of 4, rows of 16 and 5 items
        // give 2·4 + 16·5 = 88.
        const auto listHeight = (int) (2.0f * windowZoom.list.frameSize
                                       + windowZoom.list.itemHeight * (float) windowZoom.list.items.size());
        windowZoom.list.setBounds (404, 12, 80, listHeight);

        // Rendered after all bounds are set, at the new window size.
        background.render (contentComponent, (float) width, (float) height);
    }

    //==============================================================================
    void timerCallback() override
    {
        // Starts from the editor itself, so every parameter control in the window is reached.
        refreshParameterComponents (this);
        // Runs after the walk, which may have reloaded the suppressor slider from its own
        // parameters while Link makes it follow the detector band.
        followSplitMode();
        updateBandOverlap();  // the walk may have moved either band

        // Polled here and repainted only when its state changes, so host automation of bypass
        // shows up in the switch.
        const bool bypassOn = ParameterMapping::isOn (getParameterValue (ParameterIndex::bypass));
        if (bypassSwitch.state != bypassOn)
        {
            bypassSwitch.state = bypassOn;
            bypassSwitch.repaint();
        }

        const auto meters = audioProcessor.takeMeterReadings();
        dynamicsTimeline.bypassed = bypassOn;
        // Gain and input peak are both converted to decibels. The stale flag from the processor
        // goes with them.
        dynamicsTimeline.pushLevels (meterDecibels (meters.gain), meterDecibels (meters.inputPeak), meters.stale);
        // Filler columns for a late tick carry 0 dB and the stale flag. For example, a tick 50 ms
        // after the last gives 3 columns: one real reading and two fillers.
        for (int late = columnsSinceLastTick() - 1; late > 0; --late)
            dynamicsTimeline.pushLevels (0.0f, 0.0f, true);

        // Set on every tick, so a new sample rate reaches the analyser without any other notice.
        bandwidthChooser.setSampleRate (audioProcessor.getSampleRate());

        auto& analyser = bandwidthChooser.analyser;
        // Drains the fifo completely, at most maxBlockLength samples per pop, until popBlock
        // returns zero or less.
        for (int n; (n = bandwidthChooser.fifo->popBlock (analyserBlock.data(), (int) analyserBlock.size())) > 0;)
            analyser.pushSamples (analyserBlock.data(), n);

        // Until the band view has first been laid out (only in an expanded window) the analyser
        // has no height, and no points are generated.
        if (analyser.getHeight() >= 1)
        {
            analyser.generatePoints();
            analyser.updateDisplay();
        }

        // The flag can change outside this window, for example through a loaded state, so it is
        // polled like a parameter. setBounds keeps the window's position.
        const bool expanded = audioProcessor.detailsExpanded;
        if (detailsButton.state != expanded)
        {
            detailsButton.state = expanded;
            detailsButton.repaint();
            setBounds (getX(), getY(), windowWidth, expanded ? expandedHeight : collapsedHeight);
        }

        const bool soloOn = ParameterMapping::isOn (getParameterValue (ParameterIndex::listenerSolo));
        if (soloSwitch.state != soloOn)
        {
            soloSwitch.state = soloOn;
            soloSwitch.repaint();
        }
    }

    // The timeline scrolls one column per 16 ms of real time. In a Linux host the timer
    // runs from the host's idle calls, often less often than that; a late tick fills the
    // columns it missed with its own reading, so the scroll speed does not depend on the host.
    int columnsSinceLastTick()
    {
        // The first call only starts the clock and counts one column.
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (lastTickTime <= 0.0)
        {
            lastTickTime = now;
            return 1;
        }

        // Fractions of a column are carried over, so ticks every 20 ms give 1.25 columns each and
        // a second column on every fourth tick.
        untimedColumns += (now - lastTickTime) / (double) timerIntervalMs;
        lastTickTime = now;
        // At least one column per tick and never more than the timeline holds.
        const auto columns = juce::jlimit (1, DynamicsTimeline::maxLength, (int) untimedColumns);
        // The carry is clamped to [0, 1]; after a long stall the columns beyond maxLength are
        // dropped, not carried.
        untimedColumns = juce::jlimit (0.0, 1.0, untimedColumns - (double) columns);
        return columns;
    }

    // A meter reading in decibels; silence reads -100 dB.
    static float meterDecibels (float v)
    {
        // The cutoff 0.00001 is exactly -100 dB (20·log10(1e-5)), so the curve has no jump at
        // silence.
        return v <= 0.00001f ? -100.0f : 20.0f * std::log10 (v);
    }

    //==============================================================================
    void parameterValueChanged (TQParameterComponent* source, int index, float value) override
    {
        // While Link is on it overrides the split type, so a split-type edit changes only the
        // parameter.
        if (index == ParameterIndex::splitType && ! ParameterMapping::isOn (getParameterValue (ParameterIndex::link)))
            applySplitRule (value);

        // Turning Link off needs no rule here; followSplitMode sees the mode mismatch on the next
        // tick.
        if (index == ParameterIndex::link && ParameterMapping::isOn (value))
            applyLinkRule();

        // An out-of-range index still lets the rules above run, but sets no parameter and leaves
        // the tooltip alone.
        auto* parameter = parameterAt (index);
        if (parameter == nullptr)
            return;

        parameter->setValueNotifyingHost (value);
        auto text = formatParameterValue (index);

        auto* slider = dynamic_cast<FreqSpanSlider*> (source);
        // A handle pushed along by the dragged one leaves the tooltip over the dragged handle.
        if (slider != nullptr && ! isPushedHandle (*slider, index))
        {
            tooltip.setBounds (bandHandleBounds (*slider, index));
            // When the whole band is dragged, the tooltip shows both ends as "low - high".
            if (slider->lowGrabbed && slider->highGrabbed)
                text = formatParameterValue (slider->lowParameterIndex) + " - " + formatParameterValue (slider->highParameterIndex);
        }

        // While Link is on the suppressor band is the detector band as drawn.
        if (slider != nullptr && ParameterMapping::isOn (getParameterValue (ParameterIndex::link)))
        {
            // Copies the detector slider's drawn values, not its parameters, so the suppressor
            // band follows during the drag itself.
            suppressorSlider.setValueForParameter (ParameterIndex::suppressorLow,
                                                   detectorSlider.getValueForParameter (ParameterIndex::detectorLow));
            suppressorSlider.setValueForParameter (ParameterIndex::suppressorHigh,
                                                   detectorSlider.getValueForParameter (ParameterIndex::detectorHigh));
            suppressorSlider.repaint();
        }

        // After the rules and the values above, so the areas fit the bands as now drawn.
        updateBandOverlap();

        // A pushed handle's edit changes its parameter but never the tooltip text.
        if (slider == nullptr || ! isPushedHandle (*slider, index))
        {
            tooltip.text = text;
            tooltip.repaint();
        }
    }

    // A host gesture begins for every parameter control, pushed handles included; only the tooltip
    // is skipped for them.
    void beginParameterGesture (TQParameterComponent* source, int index) override
    {
        auto* parameter = parameterAt (index);
        if (parameter == nullptr)
            return;

        parameter->beginChangeGesture();

        auto* slider = dynamic_cast<FreqSpanSlider*> (source);
        if (slider != nullptr && isPushedHandle (*slider, index))
            return;

        tooltip.showAt (source, 60, 20, 0, juce::Justification::centred, 10.0f, 0.0f, 0.0f);
        if (slider != nullptr)
        {
            // bandHandleBounds offsets from these saved bounds, so they must be taken before the
            // tooltip is first moved over a handle.
            savedTooltipBounds = tooltip.getBounds();
            tooltip.setBounds (bandHandleBounds (*slider, index));
        }

        tooltip.text = formatParameterValue (index);
        tooltip.repaint();
    }

    // A pushed handle's gesture ends without hiding the tooltip still shown for the dragged
    // handle.
    void endParameterGesture (TQParameterComponent* source, int index) override
    {
        auto* parameter = parameterAt (index);
        if (parameter == nullptr)
            return;

        parameter->endChangeGesture();

        if (auto* slider = dynamic_cast<FreqSpanSlider*> (source); slider != nullptr && isPushedHandle (*slider, index))
            return;

        hideTooltip();
    }

    // An index with no parameter reads as 0, the same as getParameterValue.
    float getParameterDefaultValue (int index) override
    {
        auto* parameter = parameterAt (index);
        return parameter != nullptr ? parameter->getDefaultValue() : 0.0f;
    }

    float getParameterValue (int index) override
    {
        auto* parameter = parameterAt (index);
        return parameter != nullptr ? parameter->getValue() : 0.0f;
    }

    //==============================================================================
    void drawBackground (juce::Graphics& g, float, float) override
    {
        // All artwork is drawn at half its pixel size, offset by the content component's position.
        const auto origin = contentComponent.getPosition().toFloat();
        const auto halfSize = [&g] (const juce::Image& artwork, float x, float y)
        {
            if (artwork.isValid())
                g.drawImageTransformed (artwork, juce::AffineTransform::scale (0.5f).translated (x, y));
        };

        const auto logo = image ("logo.png");
        const auto makerLogo = image ("logo_tessq.png");
        const auto modeLabel = image ("lbl_suppressor_mode.png");

        halfSize (logo, origin.x + 9.0f, origin.y + 16.0f);
        halfSize (makerLogo, origin.x + 436.0f, origin.y + 14.0f);
        halfSize (modeLabel, origin.x + 7.0f, origin.y + 172.0f);

        // The tinted box starts where the mode label ends.
        g.setColour (juce::Colour (0x1acb3b35));
        // The box starts right after the half-size label. For example, a label 200 px wide puts
        // the box's left edge at x 107.
        g.fillRoundedRectangle ((float) (origin.x + 7.0f + (float) modeLabel.getWidth() / 2.0f), origin.y + 172.0f,
                                250.0f, (float) modeLabel.getHeight() / 2.0f, 4.0f);

        // The lower panel takes its colour from the details tab's artwork, so the two join.
        const auto& tab = detailsButton.state ? detailsButton.onImage : detailsButton.offImage;
        // Sampled 10 pixels in from the tab image's bottom-right corner; without artwork the panel
        // is transparent.
        const auto panelColour = tab.isValid() ? tab.getPixelAt (tab.getWidth() - 10, tab.getHeight() - 10)
                                               : juce::Colour (0x00000000);
        // The panel starts d below the tab's top edge. For example, a tab image 64 px tall gives d
        // = 30.
        const auto d = (float) (tab.isValid() ? tab.getHeight() : 0) / 2.0f - 2.0f;
        g.setColour (panelColour);
        g.fillRect (juce::Rectangle<float> (origin.x, origin.y + (float) detailsButton.getY() + d,
                                            (float) detailsButton.getWidth(), (float) detailsButton.getHeight() - d));

        g.setColour (juce::Colour (0xff6e5234));
        g.setFont (getSharedTypeface().withHeight (11.0f));
        // Left-aligned in an 80 by 13 box next to the logo, drawn in the shared Regular face.
        g.drawText (versionLabel(), juce::Rectangle<float> (origin.x + 96.0f, origin.y + 16.0f, 80.0f, 13.0f),
                    juce::Justification::centredLeft, true);
    }

    static juce::String versionLabel() { return juce::String ("v") + ProductInfo::version; }

    //==============================================================================
    // A loaded state replaces the bands under a drag: the drag ends and the loaded values stand.
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        // Ends drags first, so the loaded band values are not overwritten by a drag in progress.
        endBandDrags();
        updateSplitModeState();
        updateBandOverlap();
        // The loaded state may carry a different expanded flag, so the window size is set again.
        setSize (windowWidth, audioProcessor.detailsExpanded ? expandedHeight : collapsedHeight);
        presetManagerController.refreshView();
    }

    //==============================================================================
    std::unique_ptr<juce::MemoryBlock> getStateData() override
    {
        auto block = std::make_unique<juce::MemoryBlock>();
        // The preset manager saves the processor's full state through this call.
        audioProcessor.writeState (*block, true);
        return block;
    }

    // Loading a preset goes through the processor. Its change message then reaches
    // changeListenerCallback.
    void setStateData (const void* data, int size) override { audioProcessor.readState (data, size, true); }

    // The host and content components are the same component.
    juce::Component* getHostComponent() override { return getContentComponent(); }
    juce::Component* getContentComponent() override { return &contentComponent; }

    //==============================================================================
    void switchToggled (TQSwitchButton* button, bool state) override
    {
        // Any other switch maps to -1, and parameterAt returns null for it, so nothing happens.
        const int index = button == &bypassSwitch ? ParameterIndex::bypass
                        : button == &soloSwitch   ? ParameterIndex::listenerSolo
                                                  : -1;
        if (auto* parameter = parameterAt (index))
        {
            // Wrapped in its own gesture, so the host records a toggle as a single change.
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (state ? 1.0f : 0.0f);
            parameter->endChangeGesture();
        }
    }

    void switchHoverStarted (TQSwitchButton* button) override
    {
        // Only the solo switch has a hover tooltip; ending a hover on either switch hides it.
        if (button != &soloSwitch)
            return;

        tooltip.showAt (button, 100, 20, 0, juce::Justification::centred, 10.0f, 0.0f, 0.0f);
        tooltip.text = "Detector Solo";
        tooltip.repaint();
    }

    void switchHoverEnded (TQSwitchButton*) override { hideTooltip(); }

    //==============================================================================
    juce::String formatParameterValue (int index) { return formatParameterText (index, getParameterValue (index)); }

    // The split type and Link decide whether the suppressor band is set on its own (band,
    // shelf), follows the detector band (link) or is the whole signal (wide).
    void updateSplitModeState()
    {
        // Link wins over the split type, as in parameterValueChanged and followSplitMode.
        if (ParameterMapping::isOn (getParameterValue (ParameterIndex::link)))
            applyLinkRule();
        else
            applySplitRule (getParameterValue (ParameterIndex::splitType));
    }

    // Where the two bands share a stretch of the track, each slider takes only the clicks
    // on its own handles' side there, so both stay reachable.
    void updateBandOverlap()
    {
        auto& s = suppressorSlider;
        auto& d = detectorSlider;
        juce::Rectangle<float> shared;

        // A suppressor band in mode 2, or either slider disabled, leaves shared empty, so both
        // overlap areas have zero width.
        if (s.isEnabled() && d.isEnabled() && s.mode != 2)
        {
            struct Band { float left, right, top, bottom; };
            const auto bandOf = [] (const FreqSpanSlider& slider)
            {
                const auto w = (float) slider.getWidth(), h = (float) slider.getHeight();
                // Mode 1 covers the whole track, and mode 2 runs from the low value to the end.
                const auto lo = slider.mode == 1 ? 0.0f : slider.lowValue;
                const auto hi = slider.mode == 1 || slider.mode == 2 ? 1.0f : slider.highValue;
                const auto top = slider.handlesOnTop ? 0.45f * h : 0.0f;
                // The track is inset 10 px on each side. For example, a width of 392 and a low of
                // 0.25 give a left edge of 10 + 372·0.25 = 103. Each band is 0.55 of the height,
                // starting at 0.45·h when the handles are on top.
                return Band { (w - 20.0f) * lo + 10.0f, (w - 20.0f) * hi + 10.0f, top, top + (h - 0.45f * h) };
            };

            const auto a = bandOf (s), b = bandOf (d);
            const auto x = juce::jmax (a.left, b.left);
            const auto width = juce::jmin (a.right, b.right) - x;
            // Only the horizontal span is kept; each slider's y and height are set in the loop
            // below.
            if (width >= 0.0f && juce::jmin (a.bottom, b.bottom) - juce::jmax (a.top, b.top) >= 0.0f)
                shared = { x, 0.0f, width, 0.0f };
        }

        for (auto* slider : { &s, &d })
        {
            const auto h = (float) slider->getHeight();
            // With h = 135, a slider with handles on top gets the area starting at 60.75, and the
            // other the area starting at 0, each 74.25 tall.
            slider->overlapArea = { shared.getX(), slider->handlesOnTop ? h - 0.55f * h : 0.0f, shared.getWidth(), 0.55f * h };
        }
    }

    //==============================================================================
    SorvelaAudioProcessor& getProcessor() noexcept { return audioProcessor; }

private:
    static constexpr float splitButtonWidth = 60.0f, splitButtonHeight = 20.0f, splitButtonSpacing = 2.0f;

    // The layout uses the buttons as added, so a change of size or count resizes the row with no
    // other edit.
    int splitRowWidth() const
    {
        float w = 0.0f;
        for (int i = 0; i < splitTypeButtons.count; ++i)
            w += splitTypeButtons.buttons[(size_t) i].width + splitTypeButtons.buttons[(size_t) i].spacing;
        return juce::roundToInt (w);
    }

    int splitRowHeight() const
    {
        float h = 0.0f;
        for (int i = 0; i < splitTypeButtons.count; ++i)
            h = juce::jmax (h, splitTypeButtons.buttons[(size_t) i].height + splitTypeButtons.buttons[(size_t) i].spacing);
        return juce::roundToInt (h);
    }

    // Any index outside the processor's parameter list, -1 included, gives null. Every caller
    // checks for it.
    juce::AudioProcessorParameter* parameterAt (int index) const
    {
        const auto& parameters = audioProcessor.getParameters();
        return juce::isPositiveAndBelow (index, parameters.size()) ? parameters[index] : nullptr;
    }

    juce::Image image (const juce::String& name) { return loadArchiveImage (assets, name.toRawUTF8()); }

    // The name bar's look; its images are read in the order background, next, previous.
    PresetBarStyle makePresetBarStyle()
    {
        PresetBarStyle style;
        // mediumFont is declared before presetManagerController, so it already exists when the
        // constructor calls this.
        style.font = mediumFont->font.withHeight (13.0f);
        style.fontHeight = 13.0f;
        style.backgroundImage = image ("presets/bg_presets.png");
        style.textColour = juce::Colour (0xff6e5234);
        style.missingTextColour = juce::Colour (0xff804a4a);
        style.nextImages = { image ("presets/btn_presets_next_default.png"), image ("presets/btn_presets_next_click.png"),
                             image ("presets/btn_presets_next_disabled.png") };
        style.previousImages = { image ("presets/btn_presets_prev_default.png"), image ("presets/btn_presets_prev_click.png"),
                                 image ("presets/btn_presets_prev_disabled.png") };
        style.buttonSize = { 24.0f, 24.0f };
        return style;
    }

    void setupSwitch (TQSwitchButton& button, const char* onImage, const char* offImage, int index)
    {
        button.onImage = image (onImage);
        button.offImage = image (offImage);
        // Seeded from the parameter; the timer keeps bypass and solo in step after that.
        button.state = ParameterMapping::isOn (getParameterValue (index));
        button.delegate = this;
        contentComponent.addAndMakeVisible (button);
    }

    // The small knobs' artwork and label font, loaded once and shared by every window of
    // the process; only what the archive really held is kept, so a window opened without
    // the archive does not leave the knobs blank once it is there.
    struct SmallKnobArtwork
    {
        juce::Image knob, scale;
        juce::Font labelFont;
        // A default Font is not an empty marker, so a separate flag records whether the archive's
        // font was loaded.
        bool hasLabelFont = false;
    };

    void setupSmallKnob (SorvelaKnob& knob, int index)
    {
        auto& artwork = *smallKnobArtwork;
        if (! artwork.knob.isValid())
            artwork.knob = image ("knb_sml.png");
        if (! artwork.scale.isValid())
            artwork.scale = image ("knb_sml_bg.png");
        if (! artwork.hasLabelFont)
        {
            int size = 0;
            // The font is loaded only once the archive really holds it. Otherwise the next setup
            // call tries again.
            if (assets.getData ("overpass-regular.ttf", &size) != nullptr)
            {
                artwork.labelFont = loadArchiveFont (assets);
                artwork.hasLabelFont = true;
            }
        }

        knob.setParameterIndex (index);
        knob.setDelegate (this);
        knob.knobImage = artwork.knob;
        knob.setElementImage (artwork.scale);

        TQElementStyle style;
        style.textPosition = 2;
        style.textColour = juce::Colour (0xff201e18);
        style.textOffset = { 0.0f, 6.0f };
        style.font = artwork.labelFont.withHeight (24.0f);
        style.fontHeight = 24.0f;
        knob.elementStyle = style;
        // The label is the parameter identifier up to its first space; an identifier of two words
        // shows only the first.
        knob.elementText = juce::String (kParameterSpecs[(size_t) index].identifier).upToFirstOccurrenceOf (" ", false, false);

        knob.setValue (getParameterValue (index));
        contentComponent.addAndMakeVisible (knob);
    }

    void detailsToggled (bool state)
    {
        // Stored on the processor before resizing, so the timer's poll sees no mismatch and a
        // reopened window keeps the size.
        audioProcessor.detailsExpanded = state;
        setSize (windowWidth, state ? expandedHeight : collapsedHeight);
    }

    void hideTooltip()
    {
        // Only clears the tooltip's show flags; the tooltip acts on them itself.
        tooltip.countdown = 0;
        tooltip.shouldShow = false;
    }

    void applySplitRule (float splitType)
    {
        auto& s = suppressorSlider;
        // Case 0 disables the suppressor band and spans the whole track. Case 2 enables it with
        // only the low value loaded. Every other type is a free band loaded from both parameters.
        switch (ParameterMapping::splitType (splitType))
        {
            case 0:
                s.setEnabled (false);
                s.setMode (1);
                break;
            case 2:
                s.setEnabled (true);
                s.setMode (2);
                s.setValueForParameter (ParameterIndex::suppressorLow, getParameterValue (ParameterIndex::suppressorLow));
                break;
            default:
                s.setMode (0);
                s.setEnabled (true);
                s.updateFromDelegate (false);
                break;
        }
        suppressorSlider.repaint();
        detectorSlider.repaint();
    }

    void applyLinkRule()
    {
        // Takes the detector's parameters, not its drawn values, so it gives the band the sound
        // uses.
        const auto p0 = getParameterValue (ParameterIndex::detectorLow);
        const auto p1 = getParameterValue (ParameterIndex::detectorHigh);
        suppressorSlider.setEnabled (false);
        suppressorSlider.setMode (0);
        suppressorSlider.setValueForParameter (ParameterIndex::suppressorLow, p0);
        suppressorSlider.setValueForParameter (ParameterIndex::suppressorHigh, p1);
        suppressorSlider.repaint();
    }

    // Host automation of Link or the split type, and of the detector band while Link is
    // on, reaches the suppressor slider on the next tick, so it always shows the mode the
    // sound has. Nothing is repainted while it already does.
    void followSplitMode()
    {
        const bool link = ParameterMapping::isOn (getParameterValue (ParameterIndex::link));
        const auto type = ParameterMapping::splitType (getParameterValue (ParameterIndex::splitType));
        // Each mode follows applyLinkRule and applySplitRule: link gives mode 0, type 0 gives 1,
        // type 2 gives 2, and anything else gives 0.
        const auto mode = link ? 0 : type == 0 ? 1 : type == 2 ? 2 : 0;
        const bool enabled = ! link && type != 0;
        auto& s = suppressorSlider;

        bool stale = s.mode != mode || s.isEnabled() != enabled;
        // Skipped during a detector drag, when parameterValueChanged already copies the drawn band
        // and the parameters may lag behind it.
        if (link && ! detectorSlider.dragging)
            stale = stale || s.lowValue != getParameterValue (ParameterIndex::detectorLow)
                          || s.highValue != getParameterValue (ParameterIndex::detectorHigh);

        if (stale)
            updateSplitModeState();
    }

    void endBandDrags()
    {
        suppressorSlider.endDrag();
        detectorSlider.endDrag();
    }

    // Ends every drag-capable control, so no host gesture is left open.
    void endDrags()
    {
        for (auto* knob : { &thresholdKnob, &ratioKnob, &sensitivityKnob, &attackKnob, &releaseKnob })
            knob->endDrag();
        endBandDrags();
    }

    // A handle pushed along by the one under the mouse reports its own short gesture;
    // the tooltip stays with the dragged handle.
    static bool isPushedHandle (const FreqSpanSlider& slider, int index)
    {
        if (! slider.dragging)
            return false;
        // A handle counts as pushed only while its slider is dragging and that handle is not
        // grabbed.
        return index == slider.lowParameterIndex ? ! slider.lowGrabbed : ! slider.highGrabbed;
    }

    // The value tooltip over a band slider rides above the dragged handle, or spans the
    // band while both handles move.
    juce::Rectangle<int> bandHandleBounds (const FreqSpanSlider& slider, int index) const
    {
        const auto saved = savedTooltipBounds;
        if (slider.lowGrabbed && slider.highGrabbed)
            return { juce::jmax (0, saved.getX() - 40), saved.getY(), saved.getWidth() + 80, saved.getHeight() };

        const auto d = index == slider.lowParameterIndex ? slider.displayedLow() : slider.displayedHigh();
        // Centres the tooltip on the handle. For example, if trackLength() returned 372 and the
        // handle sat at 0.5 on a slider 392 wide, the offset would be 186 − 196 = −10.
        const auto offset = (int) (slider.trackLength() * d - (float) slider.getWidth() / 2.0f);
        return { juce::jmax (saved.getX() + offset, 2), saved.getY(), saved.getWidth(), saved.getHeight() };
    }

public:
    // The members are public for the tests, which drive and inspect the window in process.
    SorvelaAudioProcessor& audioProcessor;
    juce::Component contentComponent;
    SorvelaKnob thresholdKnob;
    SorvelaKnob ratioKnob;
    SorvelaKnob sensitivityKnob;
    SorvelaKnob attackKnob;
    SorvelaKnob releaseKnob;
    DynamicsTimeline dynamicsTimeline;
    BandwidthChooser bandwidthChooser;
    FreqSpanSlider suppressorSlider;
    FreqSpanSlider detectorSlider;
    SplitTypeButtons splitTypeButtons;
    TQSwitchButton bypassSwitch;
    TQSwitchButton soloSwitch;
    TQTooltip tooltip;
    // All artwork and the archive fonts come from this one asset manager; image() and
    // loadArchiveFont read it.
    TQAssetManager assets { ProductInfo::name, "appdata/Assets.tqa" };
    DetailsButton detailsButton;
    TQBackground background;
    // The two monospaced faces, one typeface each for every window of the process.
    juce::SharedResourcePointer<RobotoMonoMediumFont> mediumFont;
    juce::SharedResourcePointer<RobotoMonoRegularFont> regularFont;
    // Shared by every window, so artwork loaded once stays valid for windows opened later.
    juce::SharedResourcePointer<SmallKnobArtwork> smallKnobArtwork;
    PresetManagerController presetManagerController;
    // Set when a gesture starts on a band slider; the tooltip bounds for its handles are computed
    // from it.
    juce::Rectangle<int> savedTooltipBounds;
    TQWindowZoom windowZoom;

private:
    // A lastTickTime of 0 means the timeline clock has not started.
    double lastTickTime = 0.0, untimedColumns = 0.0;

    // One finished analyser block at a time, sized once.
    std::array<float, AnalyserFifo::maxBlockLength> analyserBlock {};

    // Last, so that it goes first.
    HostWindowRelease hostWindowRelease { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorvelaAudioProcessorEditor)
};
