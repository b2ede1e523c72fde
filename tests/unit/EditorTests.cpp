#include "EditorTestSupport.h"

using toolkit_test::DesktopWindow;

namespace
{
// Records the gestures and values the editor sends to one parameter, as a host would see them.
struct ParameterWatch : juce::AudioProcessorParameter::Listener
{
    explicit ParameterWatch (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~ParameterWatch() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float v) override
    {
        if (! muted)
            calls.push_back ("value " + juce::String (v, 2).toStdString());
    }
    void parameterGestureChanged (int, bool starting) override
    {
        if (! muted)
            calls.push_back (starting ? "begin" : "end");
    }

    juce::AudioProcessorParameter& parameter;
    std::vector<std::string> calls;
    bool muted = false;  // while the host itself sets the parameter
};

// What a host in touch mode needs: no gesture begun inside another, a value only inside a
// gesture, and every gesture ended.
void expectWellFormedGestures (const std::vector<std::string>& calls)
{
    bool open = false;
    for (size_t i = 0; i < calls.size(); ++i)
    {
        if (calls[i] == "begin")
            EXPECT_FALSE (open) << "a gesture begun inside another, call " << i;
        else if (calls[i] == "end")
            EXPECT_TRUE (open) << "an end without a begin, call " << i;
        else
            EXPECT_TRUE (open) << calls[i] << " outside a gesture, call " << i;
        open = calls[i] == "begin" || (open && calls[i] != "end");
    }
    EXPECT_FALSE (open) << "a gesture left open";
}

int indexOfChild (juce::Component& parent, juce::Component& child) { return parent.getIndexOfChildComponent (&child); }

// The state another instance saves with the given parameter values and an open details section.
juce::MemoryBlock stateWith (std::initializer_list<std::pair<int, float>> values)
{
    SorvelaAudioProcessor other;
    for (const auto& [index, v] : values)
        other.getParameterObject (index).setValueNotifyingHost (v);
    other.detailsExpanded = true;
    juce::MemoryBlock state;
    other.getStateInformation (state);
    return state;
}
} // namespace

using EditorWindow = EditorFixture;

TEST_F (EditorWindow, LaysOutStacksAndOpensTheDetailsSection)
{
    installArchive();
    open();
    auto& e = *editor;

    EXPECT_EQ (e.getWidth(), 512);
    EXPECT_EQ (e.getHeight(), 204);
    EXPECT_EQ (e.contentComponent.getBounds(), juce::Rectangle<int> (0, 0, 512, 204));
    EXPECT_EQ (e.splitTypeButtons.getBounds(), juce::Rectangle<int> (108, 174, 248, 22));
    EXPECT_EQ (e.bandwidthChooser.getBounds(), juce::Rectangle<int>()) << "no band view before the first expansion";
    EXPECT_EQ (e.detailsButton.getBounds(), juce::Rectangle<int> (0, 172, 512, 32));
    EXPECT_EQ (e.windowZoom.list.getBounds(), juce::Rectangle<int> (404, 12, 80, 156));

    // Lowest first, as the controls must overlap.
    auto& c = e.contentComponent;
    const std::vector<juce::Component*> stacking = { &e.detailsButton, &e.bypassSwitch, &e.thresholdKnob, &e.ratioKnob,
                                                     &e.sensitivityKnob, &e.attackKnob, &e.releaseKnob, &e.splitTypeButtons,
                                                     &e.dynamicsTimeline, &e.soloSwitch, &e.bandwidthChooser,
                                                     &e.detectorSlider, &e.suppressorSlider, &e.windowZoom.zoomButton };
    for (size_t i = 1; i < stacking.size(); ++i)
        EXPECT_LT (indexOfChild (c, *stacking[i - 1]), indexOfChild (c, *stacking[i])) << "child " << i;

    // A real click on the tab in the strip's top-right corner; one just outside it does nothing.
    DesktopWindow window (e, 512, 204);
    window.click (512 - 125, 180);
    EXPECT_EQ (e.getHeight(), 204) << "left of the tab";
    window.pause();
    window.click (512 - 124, 172);
    EXPECT_EQ (e.getHeight(), 335);
    EXPECT_TRUE (processor->detailsExpanded);
    EXPECT_TRUE (e.detailsButton.state);
    EXPECT_EQ (e.bandwidthChooser.getBounds(), juce::Rectangle<int> (8, 208, 376, 119));
    EXPECT_EQ (e.detailsButton.getBounds(), juce::Rectangle<int> (0, 172, 512, 163));

    window.pause();
    window.click (500, 180);
    EXPECT_EQ (e.getHeight(), 204);
    EXPECT_FALSE (processor->detailsExpanded);
    EXPECT_EQ (e.bandwidthChooser.getBounds(), juce::Rectangle<int> (8, 208, 376, 119)) << "kept below the edge";
}

TEST_F (EditorWindow, ControlsReachTheirParametersAsGestures)
{
    installArchive();
    open();
    auto& e = *editor;
    DesktopWindow window (e, 512, 204);

    ParameterWatch threshold (parameter (ParameterIndex::threshold));
    const auto before = parameter (ParameterIndex::threshold).getValue();
    window.press (456, 88);
    window.drag (456, 78);
    EXPECT_TRUE (e.tooltip.shouldShow) << "the value tooltip shows during the gesture";
    EXPECT_EQ (e.tooltip.text, e.formatParameterValue (ParameterIndex::threshold));
    window.drag (456, 48);
    window.release (456, 48);
    EXPECT_GT (parameter (ParameterIndex::threshold).getValue(), before);
    EXPECT_FALSE (e.tooltip.shouldShow) << "and fades after it";
    ASSERT_GE (threshold.calls.size(), 3u);
    EXPECT_EQ (threshold.calls.front(), "begin");
    EXPECT_EQ (threshold.calls.back(), "end");

    ParameterWatch bypass (parameter (ParameterIndex::bypass));
    window.pause();
    window.click (180, 18);
    EXPECT_EQ (bypass.calls, (std::vector<std::string> { "begin", "value 1.00", "end" }));
    EXPECT_FALSE (e.tooltip.shouldShow) << "no tooltip over bypass";

    // Hovering solo names it.
    window.pause();
    window.move (372, 184);
    EXPECT_TRUE (e.tooltip.shouldShow);
    EXPECT_EQ (e.tooltip.text, juce::String ("Detector Solo"));
    EXPECT_EQ (e.tooltip.getBounds().getWidth(), 100);
    window.move (300, 100);
    EXPECT_FALSE (e.tooltip.shouldShow);

    // The shelf button: Link off, then the split type, each one gesture.
    ParameterWatch link (parameter (ParameterIndex::link)), split (parameter (ParameterIndex::splitType));
    window.pause();
    window.click (108 + 186 + 30, 184);
    EXPECT_EQ (split.calls, (std::vector<std::string> { "begin", "value 1.00", "end" }));
    EXPECT_EQ (link.calls, (std::vector<std::string> { "begin", "value 0.00", "end" }));
    e.timerCallback();
    EXPECT_TRUE (e.splitTypeButtons.buttons[3].selected);
    EXPECT_EQ (e.suppressorSlider.mode, 2);

    // Out-of-table indices read as 0 with no text, and reach nothing.
    EXPECT_EQ (e.getParameterValue (13), 0.0f);
    EXPECT_EQ (e.getParameterDefaultValue (-1), 0.0f);
    EXPECT_EQ (e.formatParameterValue (42), juce::String());
    e.parameterValueChanged (nullptr, 99, 0.5f);
}

// The consumer side of the meters: each tick takes both readings; a tick with no block
// processed since the last repeats the newest column.
TEST_F (EditorWindow, TimerTakesTheMetersAndRepeatsAStaleReading)
{
    open();
    processor->setRateAndBufferSizeDetails (44100.0, 512);
    processor->prepareToPlay (44100.0, 512);
    auto& timeline = editor->dynamicsTimeline;

    playSine (0.5f, 1000.0f, 4);
    editor->timerCallback();
    const auto newest = timeline.getWriteIndex();
    const auto fresh = timeline.inputAt (newest);
    EXPECT_NEAR (fresh, 20.0f * std::log10 (0.5f), 0.05f);
    EXPECT_NEAR (timeline.gainAt (newest), 0.0f, 0.01f) << "a 1 kHz tone below the detector band is not reduced";

    editor->timerCallback();
    EXPECT_NE (timeline.getWriteIndex(), newest);
    EXPECT_EQ (timeline.inputAt (timeline.getWriteIndex()), fresh) << "stale: repeated";

    // A late tick fills the columns it missed with its reading: the scroll keeps time.
    const auto beforeLateTick = timeline.getWriteIndex();
    juce::Thread::sleep (100);
    playSine (0.0f, 1000.0f, 1);
    editor->timerCallback();
    EXPECT_GE (timeline.getWriteIndex() - beforeLateTick, 6);
    EXPECT_EQ (timeline.inputAt (beforeLateTick + 1), -100.0f) << "silence reads -100 dB";
    EXPECT_EQ (timeline.inputAt (timeline.getWriteIndex()), -100.0f);
    EXPECT_NEAR (timeline.gainAt (timeline.getWriteIndex()), 0.0f, 0.01f);

    // A loud sibilant band is turned down: the gain line leaves 0 dB. The meter holds the
    // largest gain since the last take, so the attack is left to an earlier tick.
    setParameter (ParameterIndex::threshold, 0.0f);
    playSine (0.9f, 9000.0f, 20);
    editor->timerCallback();
    playSine (0.9f, 9000.0f, 4);
    editor->timerCallback();
    EXPECT_LT (timeline.gainAt (timeline.getWriteIndex()), -6.0f);

    // The analyser feed is drained every tick, into the spectrum once the section has a size.
    EXPECT_EQ (processor->getAnalyserFifo().getNumReady(), 0);
    playSine (0.5f, 5000.0f, 8);
    EXPECT_GT (processor->getAnalyserFifo().getNumReady(), 0);
    editor->setSize (512, 335);
    editor->timerCallback();
    EXPECT_EQ (processor->getAnalyserFifo().getNumReady(), 0);
    EXPECT_FALSE (editor->bandwidthChooser.analyser.getSpectrumPath().isEmpty());
    EXPECT_EQ (editor->bandwidthChooser.sampleRate, 44100.0);
}

TEST_F (EditorWindow, SplitModeAndOverlapFollowLinkAndSplitType)
{
    open();
    auto& e = *editor;
    auto& s = e.suppressorSlider;
    e.setSize (512, 335);

    setParameter (ParameterIndex::detectorLow, 0.2f);
    setParameter (ParameterIndex::detectorHigh, 0.5f);
    setParameter (ParameterIndex::suppressorLow, 0.3f);
    setParameter (ParameterIndex::suppressorHigh, 0.7f);

    struct Case { float link, split; int lit; bool enabled; int mode; float low, high; bool overlap; };
    const Case cases[] = {
        { 1.0f, 0.5f, 0, false, 0, 0.2f, 0.5f, false },   // link: shows the detector band
        { 0.0f, 0.0f, 1, false, 1, -1, -1, false },       // wide: the full range, disabled
        { 0.0f, 0.3f, 1, false, 1, -1, -1, false },       // what the engine hears: wide
        { 0.0f, 0.5f, 2, true, 0, 0.3f, 0.7f, true },     // band: its own parameters
        { 0.0f, 0.66f, 2, true, 0, 0.3f, 0.7f, true },
        { 0.0f, 0.7f, 3, true, 2, 0.3f, -1, false },      // shelf
        { 0.0f, 1.0f, 3, true, 2, 0.3f, -1, false },
        { 1.0f, 1.0f, 0, false, 0, 0.2f, 0.5f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("link " + std::to_string (c.link) + ", split " + std::to_string (c.split));
        for (bool byChangeMessage : { true, false })
        {
            // From a state the case does not have, so each path has something to do.
            setParameter (ParameterIndex::link, 0.0f);
            setParameter (ParameterIndex::splitType, 0.5f);
            e.changeListenerCallback (nullptr);

            setParameter (ParameterIndex::link, c.link);
            setParameter (ParameterIndex::splitType, c.split);
            if (byChangeMessage)
                e.changeListenerCallback (nullptr);
            else
                e.timerCallback();  // host automation: no message, the next tick follows

            EXPECT_EQ (s.isEnabled(), c.enabled);
            EXPECT_EQ (s.mode, c.mode);
            if (c.low >= 0)
            {
                EXPECT_FLOAT_EQ (s.lowValue, c.low);
            }
            if (c.high >= 0)
            {
                EXPECT_FLOAT_EQ (s.highValue, c.high);
            }
            EXPECT_EQ (s.overlapArea.getWidth() > 0.0f, c.overlap);
            EXPECT_EQ (e.detectorSlider.overlapArea.getWidth(), s.overlapArea.getWidth());

            // The buttons light on the refresh walk, with the engine's own thresholds.
            e.timerCallback();
            EXPECT_TRUE (e.splitTypeButtons.buttons[(size_t) c.lit].selected);
            EXPECT_EQ (s.mode, c.mode);
        }
    }

    // Disjoint bands share nothing; the overlap of the upper slider is its lower 55 %.
    setParameter (ParameterIndex::link, 0.0f);
    setParameter (ParameterIndex::splitType, 0.5f);
    e.changeListenerCallback (nullptr);
    e.timerCallback();
    EXPECT_NEAR (s.overlapArea.getX(), 372.0f * 0.3f + 10.0f, 1e-3f);
    EXPECT_NEAR (s.overlapArea.getRight(), 372.0f * 0.5f + 10.0f, 1e-3f);
    EXPECT_NEAR (s.overlapArea.getY(), 0.45f * 135.0f, 1e-3f);
    EXPECT_NEAR (s.overlapArea.getHeight(), 0.55f * 135.0f, 1e-3f);
    EXPECT_EQ (e.detectorSlider.overlapArea.getY(), 0.0f);
    setParameter (ParameterIndex::detectorLow, 0.8f);
    setParameter (ParameterIndex::detectorHigh, 0.95f);
    e.timerCallback();
    e.changeListenerCallback (nullptr);
    EXPECT_EQ (s.overlapArea.getWidth(), 0.0f);

    // While Link is on the detector band, also when the host moves it, is the suppressor's.
    setParameter (ParameterIndex::link, 1.0f);
    e.timerCallback();
    setParameter (ParameterIndex::detectorHigh, 0.9f);
    e.timerCallback();
    EXPECT_FLOAT_EQ (s.highValue, 0.9f);
    EXPECT_FLOAT_EQ (parameter (ParameterIndex::suppressorHigh).getValue(), 0.7f) << "its own parameter stays";
}

TEST_F (EditorWindow, AStateLoadReachesTheWindowWithinOneTick)
{
    open();
    auto& e = *editor;

    const auto state = stateWith ({ { ParameterIndex::threshold, 0.8f }, { ParameterIndex::ratio, 0.1f },
                                    { ParameterIndex::bypass, 1.0f }, { ParameterIndex::listenerSolo, 1.0f },
                                    { ParameterIndex::link, 1.0f }, { ParameterIndex::detectorLow, 0.4f } });

    processor->setStateInformation (state.getData(), (int) state.getSize());
    e.timerCallback();

    EXPECT_FLOAT_EQ (e.thresholdKnob.getValue(), 0.8f);
    EXPECT_FLOAT_EQ (e.ratioKnob.getValue(), 0.1f);
    EXPECT_TRUE (e.bypassSwitch.state);
    EXPECT_TRUE (e.soloSwitch.state);
    EXPECT_TRUE (e.dynamicsTimeline.bypassed);
    EXPECT_TRUE (e.detailsButton.state);
    EXPECT_EQ (e.getHeight(), 335);
    EXPECT_TRUE (e.splitTypeButtons.buttons[0].selected);
    EXPECT_FLOAT_EQ (e.suppressorSlider.lowValue, 0.4f);

    // The change message follows on the message thread and changes nothing more.
    processor->dispatchPendingMessages();
    EXPECT_EQ (e.getHeight(), 335);
}

// Without the asset archive every image is empty, yet the window opens at its size and
// every control still works; the small knobs' artwork is cached only once it loaded.
TEST_F (EditorWindow, OpensAndWorksWithoutTheAssetArchive)
{
    open();
    auto& e = *editor;
    EXPECT_FALSE (e.assets.isOpen());
    EXPECT_EQ (e.getHeight(), 204);
    EXPECT_FALSE (e.thresholdKnob.knobImage.isValid());
    EXPECT_FALSE (e.detailsButton.offImage.isValid());
    EXPECT_EQ (e.ratioKnob.elementText, juce::String ("Ratio"));
    EXPECT_EQ (e.releaseKnob.elementText, juce::String ("Release"));

    DesktopWindow window (e, 512, 204);
    window.press (456, 88);
    window.drag (456, 40);
    window.release (456, 40);
    EXPECT_GT (parameter (ParameterIndex::threshold).getValue(), 0.5f);

    window.pause();
    window.click (180, 18);
    EXPECT_EQ (parameter (ParameterIndex::bypass).getValue(), 1.0f);

    window.pause();
    window.click (108 + 62 + 30, 184);  // wide
    EXPECT_EQ (parameter (ParameterIndex::splitType).getValue(), 0.0f);

    window.pause();
    window.click (500, 180);  // the invisible details tab
    EXPECT_EQ (e.getHeight(), 335);

    e.timerCallback();
    const auto snapshot = e.createComponentSnapshot (e.getLocalBounds());
    EXPECT_TRUE (snapshot.isValid());
    toolkit_test::writeTestOutputPng (snapshot, "editor-no-archive.png");

    // A second window while the first is still open shares the small knobs' artwork.
    installArchive();
    SorvelaAudioProcessor secondProcessor;
    std::unique_ptr<SorvelaAudioProcessorEditor> second (static_cast<SorvelaAudioProcessorEditor*> (secondProcessor.createEditor()));
    EXPECT_TRUE (second->assets.isOpen());
    EXPECT_TRUE (second->ratioKnob.knobImage.isValid()) << "a first window without the archive must not blank the knobs for good";
    EXPECT_TRUE (second->releaseKnob.elementImage.isValid());
    EXPECT_FALSE (e.ratioKnob.knobImage.isValid()) << "the first window keeps what it was given";
}

// Pictures for a person to compare with the artwork's mock-ups.
TEST_F (EditorWindow, SnapshotsWhileAudioRuns)
{
    installArchive();
    open();
    processor->prepareToPlay (44100.0, 512);
    auto& e = *editor;

    for (bool expanded : { false, true })
    {
        processor->detailsExpanded = expanded;
        for (int tick = 0; tick < 400; ++tick)
        {
            // Speech-like bursts with sibilant tops.
            const auto level = 0.05f + 0.25f * (float) (0.5 + 0.5 * std::sin (tick * 0.07));
            playSine (level, tick % 60 < 15 ? 7500.0f : 400.0f, 2, 256);
            e.timerCallback();
        }

        const auto snapshot = e.createComponentSnapshot (e.getLocalBounds(), true, 2.0f);
        ASSERT_TRUE (snapshot.isValid());
        EXPECT_EQ (snapshot.getHeight(), expanded ? 670 : 408);
        toolkit_test::writeTestOutputPng (snapshot, expanded ? "editor-open-inprocess.png" : "editor-collapsed-inprocess.png");
    }

    setParameter (ParameterIndex::bypass, 1.0f);
    for (int tick = 0; tick < 60; ++tick)
    {
        playSine (0.2f, 400.0f, 2, 256);
        e.timerCallback();
    }
    EXPECT_TRUE (e.bypassSwitch.state);
    toolkit_test::writeTestOutputPng (e.createComponentSnapshot (e.getLocalBounds(), true, 2.0f), "editor-bypassed-inprocess.png");
}

// The preset name bar sits in the window; a click opens the browser over the content,
// and presets travel through the window's state in preset form.
TEST_F (EditorWindow, HostsThePresetBrowser)
{
    installArchive();
    open();
    auto& e = *editor;
    auto& view = e.presetManagerController.view;

    EXPECT_EQ (view.presetBar.getParentComponent(), &e.contentComponent);
    EXPECT_EQ (view.presetBar.getBounds(), juce::Rectangle<int> (206, 6, 208, 24));
    EXPECT_EQ (e.getContentComponent(), &e.contentComponent);
    EXPECT_EQ (e.getHostComponent(), &e.contentComponent);
    EXPECT_LT (e.contentComponent.getIndexOfChildComponent (&e.detailsButton),
               e.contentComponent.getIndexOfChildComponent (&view.presetBar));
    EXPECT_LT (e.contentComponent.getIndexOfChildComponent (&view.presetBar),
               e.contentComponent.getIndexOfChildComponent (&e.bypassSwitch));

    DesktopWindow window (e, 512, 204);
    window.click (310, 18);
    ASSERT_TRUE (view.isOpen());
    EXPECT_EQ (view.getParentComponent(), &e.contentComponent);
    EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (136, 4, 370, 206));
    e.setSize (512, 335);
    EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (136, 6, 370, 270));
    toolkit_test::writeTestOutputPng (e.createComponentSnapshot (e.getLocalBounds(), true, 2.0f), "editor-preset-browser-inprocess.png");

    // The state in preset form, and back: the window follows within one tick.
    const auto saved = e.getStateData();
    ASSERT_NE (saved, nullptr);
    juce::MemoryBlock expected;
    processor->writeState (expected, true);
    EXPECT_EQ (*saved, expected);

    setParameter (ParameterIndex::threshold, 0.9f);
    e.timerCallback();
    e.setStateData (saved->getData(), (int) saved->getSize());
    e.timerCallback();
    EXPECT_FLOAT_EQ (parameter (ParameterIndex::threshold).getValue(), kParameterSpecs[ParameterIndex::threshold].normalisedDefault());
    EXPECT_FLOAT_EQ (e.thresholdKnob.getValue(), parameter (ParameterIndex::threshold).getValue());
    processor->dispatchPendingMessages();
}

// The value tooltip over a band drag, and the suppressor band following the detector's
// drawing while Link is on.
TEST_F (EditorWindow, BandDragsShowBothValuesAndLinkCopiesTheDetectorBand)
{
    installArchive();
    processor = std::make_unique<SorvelaAudioProcessor>();
    processor->detailsExpanded = true;
    open();
    auto& e = *editor;
    DesktopWindow window (e, 512, 335);

    // Wide: the disabled suppressor slider lets the press through to the detector band.
    window.press (310, 280);
    ASSERT_TRUE (e.detectorSlider.lowGrabbed && e.detectorSlider.highGrabbed);
    EXPECT_EQ (e.tooltip.getWidth(), 140);
    EXPECT_EQ (e.tooltip.text, e.formatParameterValue (ParameterIndex::detectorHigh));
    window.drag (273, 280);
    EXPECT_EQ (e.tooltip.text, e.formatParameterValue (ParameterIndex::detectorLow) + " - "
                                   + e.formatParameterValue (ParameterIndex::detectorHigh));
    window.release (273, 280);
    EXPECT_FALSE (e.tooltip.shouldShow);
    EXPECT_NEAR (parameter (ParameterIndex::detectorLow).getValue(), 0.654653668f - 37.0f / 372.0f, 1e-4f);

    setParameter (ParameterIndex::link, 1.0f);
    e.timerCallback();
    const auto suppressorLow = parameter (ParameterIndex::suppressorLow).getValue();
    const auto lowX = 372.0f * e.detectorSlider.lowValue + 10.0f;
    window.pause();
    window.press (lowX, 325);
    window.drag (lowX - 40, 325);
    window.release (lowX - 40, 325);
    EXPECT_FLOAT_EQ (e.suppressorSlider.lowValue, e.detectorSlider.lowValue) << "the suppressor band is drawn as the detector's";
    EXPECT_FLOAT_EQ (parameter (ParameterIndex::suppressorLow).getValue(), suppressorLow) << "its own parameter stays";
    EXPECT_FALSE (e.suppressorSlider.isEnabled());
}

// Host automation or a state load that reaches a band drag under way: the drag ends at
// once, whatever else the mouse does, and the host sees every gesture closed and no value
// from the window outside one.
TEST_F (EditorWindow, ABandDragCutShortClosesItsGesturesAndMovesNothingMore)
{
    installArchive();

    const auto loadedState = stateWith ({ { ParameterIndex::splitType, 0.5f }, { ParameterIndex::suppressorLow, 0.1f },
                                          { ParameterIndex::suppressorHigh, 0.2f } });

    enum class Cut { linkOn, wide, shelf, stateLoad, windowCloses };
    struct Case { const char* name; Cut cut; bool onHighHandle; };
    const Case cases[] = {
        { "the host turns Link on during a band drag", Cut::linkOn, false },
        { "the host sets the split type to wide", Cut::wide, false },
        { "the host sets shelf while the high handle is held", Cut::shelf, true },
        { "the host loads a state", Cut::stateLoad, false },
        { "the window closes", Cut::windowCloses, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        close();
        processor = std::make_unique<SorvelaAudioProcessor>();
        processor->detailsExpanded = true;
        setParameter (ParameterIndex::splitType, 0.5f);
        setParameter (ParameterIndex::suppressorLow, 0.3f);
        setParameter (ParameterIndex::suppressorHigh, 0.6f);
        setParameter (ParameterIndex::detectorLow, 0.75f);  // clear of the suppressor band
        setParameter (ParameterIndex::detectorHigh, 0.9f);
        open();
        auto& s = editor->suppressorSlider;
        auto window = std::make_unique<DesktopWindow> (*editor, 512, 335);

        std::vector<std::unique_ptr<ParameterWatch>> band;
        for (int index = 0; index < 4; ++index)
            band.push_back (std::make_unique<ParameterWatch> (parameter (index)));

        // The band's middle, or the high handle along the slider's top edge.
        const auto x = c.onHighHandle ? 372.0f * 0.6f + 10.0f : 372.0f * 0.45f + 10.0f;
        const auto y = c.onHighHandle ? 210.0f : 260.0f;
        window->press (x, y);
        window->drag (x + 10, y);
        window->drag (x + 20, y);
        ASSERT_TRUE (s.dragging);
        ASSERT_TRUE (editor->tooltip.shouldShow);
        ASSERT_FALSE (band[3]->calls.empty());

        // Only the window's own edits are written down, not the host's.
        const auto asHost = [&band] (auto change)
        {
            for (auto& watch : band)
                watch->muted = true;
            change();
            for (auto& watch : band)
                watch->muted = false;
        };
        switch (c.cut)
        {
            case Cut::linkOn: asHost ([this] { setParameter (ParameterIndex::link, 1.0f); }); break;
            case Cut::wide: asHost ([this] { setParameter (ParameterIndex::splitType, 0.0f); }); break;
            case Cut::shelf: asHost ([this] { setParameter (ParameterIndex::splitType, 1.0f); }); break;
            case Cut::stateLoad:
                asHost ([&] { processor->setStateInformation (loadedState.getData(), (int) loadedState.getSize()); });
                break;
            case Cut::windowCloses: editor.reset(); break;  // still on the desktop, the mouse still down
        }

        std::vector<size_t> callsBeforeTheCut;
        for (auto& watch : band)
            callsBeforeTheCut.push_back (watch->calls.size());

        if (editor != nullptr)
        {
            // The next tick and the state load's change message reach the window mid-drag.
            editor->timerCallback();
            processor->dispatchPendingMessages();
            window->drag (x + 60, y);
            window->drag (x - 80, y);
            editor->timerCallback();
            window->release (x - 80, y);

            EXPECT_FALSE (s.dragging || s.lowGrabbed || s.highGrabbed);
            EXPECT_FALSE (editor->tooltip.shouldShow) << "the value tooltip fades";
            if (c.cut == Cut::stateLoad)
            {
                EXPECT_FLOAT_EQ (s.lowValue, 0.1f) << "the loaded band is shown";
                EXPECT_FLOAT_EQ (parameter (ParameterIndex::suppressorHigh).getValue(), 0.2f);
            }
        }

        for (int index = 0; index < 4; ++index)
        {
            SCOPED_TRACE ("parameter " + std::to_string (index));
            const auto& calls = band[(size_t) index]->calls;
            expectWellFormedGestures (calls);
            for (auto i = callsBeforeTheCut[(size_t) index]; i < calls.size(); ++i)
                EXPECT_EQ (calls[i], "end") << "the drag went on after it was cut short";
        }
        EXPECT_TRUE (band[0]->calls.empty() && band[1]->calls.empty()) << "the detector band was not touched";
    }
}


// A host may close the window while a knob is held: the knob's gesture ends with it.
// A drag the mouse already ended is not ended a second time.
TEST_F (EditorWindow, AKnobDragEndsItsGestureWhenTheWindowCloses)
{
    installArchive();

    struct Case { int index; float x, y; };
    const Case cases[] = {
        { ParameterIndex::threshold, 456, 88 }, { ParameterIndex::ratio, 420, 228 },
        { ParameterIndex::sensitivity, 476, 228 }, { ParameterIndex::attack, 420, 292 },
        { ParameterIndex::release, 476, 292 },
    };

    for (const auto& c : cases)
        for (const bool releasedFirst : { false, true })
        {
            SCOPED_TRACE ("parameter " + std::to_string (c.index) + (releasedFirst ? ", released" : ", held"));
            close();
            processor = std::make_unique<SorvelaAudioProcessor>();
            processor->detailsExpanded = true;
            open();
            auto window = std::make_unique<DesktopWindow> (*editor, 512, 335);

            ParameterWatch watch (parameter (c.index));
            window->press (c.x, c.y);
            window->drag (c.x, c.y - 10);
            ASSERT_FALSE (watch.calls.empty());
            if (releasedFirst)
                window->release (c.x, c.y - 10);
            editor.reset();  // still on the desktop

            expectWellFormedGestures (watch.calls);
            EXPECT_EQ (watch.calls.back(), "end");
            EXPECT_EQ (std::count (watch.calls.begin(), watch.calls.end(), "end"), 1);
        }
}


// Where the two bands share a stretch of the track, a press on the upper half of the
// band there reaches the suppressor band and one on the lower half the detector band, as
// long as both sliders take presses; otherwise the detector band takes both. Right after
// a split-type click or a tick that follows the host, and in a window just opened.
TEST_F (EditorWindow, PressesWhereTheBandsOverlapReachTheBandUnderThem)
{
    installArchive();

    struct Case { const char* name; float splitType; int clickedButton; bool hostMovesDetector; bool bothTakePresses; };
    const Case cases[] = {
        { "a fresh window in band mode", 0.5f, -1, false, true },
        { "band, then shelf clicked", 0.5f, 3, false, false },
        { "band, then wide clicked", 0.5f, 1, false, false },
        { "band, then link clicked", 0.5f, 0, false, false },
        { "shelf, then band clicked", 1.0f, 2, false, true },
        { "the host moves the detector band over the other", 0.5f, -1, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        close();
        processor = std::make_unique<SorvelaAudioProcessor>();
        processor->detailsExpanded = true;
        setParameter (ParameterIndex::splitType, c.splitType);
        const auto detectorLow = c.hostMovesDetector ? 0.75f : 0.2f, detectorHigh = c.hostMovesDetector ? 0.9f : 0.5f;
        setParameter (ParameterIndex::detectorLow, detectorLow);
        setParameter (ParameterIndex::detectorHigh, detectorHigh);
        setParameter (ParameterIndex::suppressorLow, 0.3f);
        setParameter (ParameterIndex::suppressorHigh, 0.7f);
        open();
        auto& e = *editor;
        DesktopWindow window (e, 512, 335);

        if (c.clickedButton >= 0)
        {
            window.click (108.0f + 62.0f * (float) c.clickedButton + 30.0f, 184);
            window.pause();
        }
        if (c.hostMovesDetector)
        {
            setParameter (ParameterIndex::detectorLow, 0.2f);
            setParameter (ParameterIndex::detectorHigh, 0.5f);
            e.timerCallback();
        }

        // x 160 lies where both bands are, clear of every handle.
        struct Press { float y; bool upper; };
        for (const auto& press : { Press { 240, true }, Press { 300, false } })
        {
            window.press (160, press.y);
            const bool toSuppressor = e.suppressorSlider.dragging, toDetector = e.detectorSlider.dragging;
            window.release (160, press.y);
            window.pause();

            const bool suppressorExpected = press.upper && c.bothTakePresses;
            EXPECT_EQ (toSuppressor, suppressorExpected) << "press at y " << press.y;
            EXPECT_EQ (toDetector, ! suppressorExpected) << "press at y " << press.y;
        }
    }
}
