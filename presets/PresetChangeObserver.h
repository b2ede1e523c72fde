#pragma once

// Change notices for the preset manager, as short text messages: "p" reloads every
// preset folder, "r" rereads the user presets folder, anything else is preset data in Base64.
class PresetChangeObserver
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void presetChanged (const char* message) = 0;
    };
};
