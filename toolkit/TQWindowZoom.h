#pragma once

#include "engine/TQGlobalSettings.h"
#include "toolkit/TQAssetManager.h"
#include "toolkit/TQButton.h"
#include "toolkit/TQList.h"
#include "toolkit/TQNumberText.h"

#include <cmath>

// The window's zoom button and its list of scale factors. The choice is kept under
// "Zoom" in the per-user settings file and applied as JUCE's desktop scale factor,
// which scales every window of the process. Message thread only.
class TQWindowZoom : public TQList::Delegate
{
public:
    static constexpr int numZoomLevels = 6;
    static constexpr int percentages[numZoomLevels] = { 75, 100, 125, 150, 175, 200 };

    // The button goes into buttonParent when given (the editor's content component),
    // else into the target itself; the list always pops up over the whole target.
    void init (juce::Component* targetComponent, TQGlobalSettings* globalSettings, TQAssetManager* assetManager,
               juce::Component* buttonParent = nullptr)
    {
        target = targetComponent;
        settings = globalSettings;
        if (auto* file = propertiesFile())
            file->reload();  // another window may have saved a zoom since this one was opened
        assets = assetManager;

        zoomButton.normalImage = archiveImage ("btn_zoom.png");
        zoomButton.imageSize = { 16.0f, 16.0f };
        zoomButton.delegate = nullptr;
        zoomButton.pressedImage = archiveImage ("btn_zoom_click.png");
        zoomButton.usePressedImage = true;

        list.checkedIcon = archiveImage ("checkbox_on.png");
        list.uncheckedIcon = archiveImage ("checkbox_off.png");

        zoomButton.onClick = [this] (juce::Component*) { toggleList(); };

        auto itemStyle = copyListItemStyle (itemTextStyle(), {});
        itemStyle.iconSide = 0;
        itemStyle.iconMargin = 8.0f;

        list.columns = 1;
        list.itemHeight = 26.0f;
        list.columnGap = 0.0f;
        list.rowGap = 0.0f;
        list.scrolling = false;
        list.scrollBarWidth = 5.0f;
        list.background.colour = juce::Colour (0x00000000);
        list.background.delegate = &list;
        list.host = target;
        list.fillColour = juce::Colour (0xff202020);
        list.useFrame = false;
        list.plate.delegate = &list;
        list.plate.colour = juce::Colour (0x00000000);
        list.usePlate = true;
        list.delegate = this;
        list.addAndMakeVisible (list.content);
        list.frameSize = 0.0f;

        list.items.clear();
        for (int i = 0; i < numZoomLevels; ++i)
        {
            auto* item = new ListItemWithIcon();
            item->text = labels[i];
            item->style = itemStyle;
            item->id = i;
            item->delegate = &list;
            list.items.add (item);
        }
        for (auto* item : list.items)
            list.content.addAndMakeVisible (item);

        // A new window starts from the factor the process already shows, not from 1.0:
        // another window of the plug-in may have changed it.
        scale = juce::Desktop::getInstance().getGlobalScaleFactor();

        list.setSelectedItem (indexOfPercentage ((int) std::lround (loadStoredScale() * 100.0f)));

        if (auto* parent = buttonParent != nullptr ? buttonParent : target)
            parent->addAndMakeVisible (zoomButton);

        const auto stored = loadStoredScale();
        if (stored != scale)
        {
            scale = stored;
            juce::Desktop::getInstance().setGlobalScaleFactor (stored);
        }
    }

    // The stored factor, or the one applied now when the stored text is missing from
    // 20 to 300 percent. Reads only; writes nothing.
    float loadStoredScale() const
    {
        auto* file = propertiesFile();
        if (file == nullptr)
            return scale;

        // The file may have been edited by hand: any text, any exponent.
        const auto percent = TQKIT::readNumberText (file->getValue ("Zoom", "100"));
        if (percent >= 20.0 && percent <= 300.0)
            return (float) percent * 0.01f;
        return scale;
    }

    void itemSelected (TQList*, TQListItem* item) override
    {
        if (item == nullptr || item->id < 0 || item->id >= numZoomLevels)
            return;

        const auto percent = percentages[item->id];
        const auto newScale = (float) percent * 0.01f;

        if (auto* file = propertiesFile())
        {
            file->setValue ("Zoom", juce::String (percent));
            file->save();
        }

        scale = newScale;
        juce::Desktop::getInstance().setGlobalScaleFactor (newScale);
        list.hide();
    }

    void listClosed (TQList*) override {}

    static int indexOfPercentage (int percent)
    {
        for (int i = 0; i < numZoomLevels; ++i)
            if (percentages[i] == percent)
                return i;
        return 1;  // "100%"
    }

    const char* labels[numZoomLevels] = { "75%", "100%", "125%", "150%", "175%", "200%" };
    juce::Font itemFont { 15.5f };  // the list's face; the product sets its own before init
    float scale = 1.0f;
    juce::Component* target = nullptr;
    TQGlobalSettings* settings = nullptr;
    TQAssetManager* assets = nullptr;
    TQButton zoomButton;
    SettingsList list;

private:
    juce::PropertiesFile* propertiesFile() const
    {
        return settings != nullptr ? settings->propertiesFile.get() : nullptr;
    }

    juce::Image archiveImage (const char* name) const
    {
        return assets != nullptr ? loadArchiveImage (*assets, name) : juce::Image();
    }

    void toggleList()
    {
        if (! list.isShowing())
            list.show();
        else
            list.hide();
    }

    TQElementStyle itemTextStyle() const
    {
        TQElementStyle style;
        style.textPosition = 2;
        style.textColour = juce::Colour (0xffcce2f4);
        style.selectedTextColour = juce::Colour (0xffffffff);
        style.pressedTextColour = juce::Colour (0xffcce2f4);
        style.backgroundColour = style.selectedBackgroundColour = style.pressedBackgroundColour = 0x00000000;
        style.cornerRadius = 0.0f;
        style.textOffset = {};
        style.font = itemFont;
        style.fontHeight = 15.5f;
        return style;
    }
};
