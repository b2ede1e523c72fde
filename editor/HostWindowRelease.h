#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A host may send effClose with the plug-in's window open. JUCE's VST2 wrapper then deletes
// the component that holds the editor without holding its host-driven event loop: the loop
// goes with that component's members and starts JUCE's message thread again, whose repaint
// timer paints the component's peer while the host's thread frees it.
//
// The editor goes first, while that thread is still stopped. This member of the editor
// remembers the wrapper's component and, as the editor goes, takes it off the desktop, so
// no peer is left to paint. The wrapper would do the same a moment later on any other path.
class HostWindowRelease : private juce::ComponentListener
{
public:
    explicit HostWindowRelease (juce::AudioProcessorEditor& owner) : editor (owner)
    {
        editor.addComponentListener (this);
    }

    ~HostWindowRelease() override
    {
        editor.removeComponentListener (this);
        if (hostWindow != nullptr && hostWindow->isOnDesktop())
            hostWindow->removeFromDesktop();
    }

private:
    void componentParentHierarchyChanged (juce::Component&) override
    {
        // The wrapper takes the editor out of its component before deleting it: the window
        // it last sat in is kept.
        if (auto* window = editor.getTopLevelComponent(); window != &editor
                                                          && editor.processor.wrapperType == juce::AudioProcessor::wrapperType_VST)
            hostWindow = window;
    }

    juce::AudioProcessorEditor& editor;
    juce::Component::SafePointer<juce::Component> hostWindow;
};
