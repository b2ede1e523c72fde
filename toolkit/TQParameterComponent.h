#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TQParameterComponent;

// How a control talks to whoever owns the parameters. Controls never touch the
// processor: they report gestures and values here and read values back from here.
class TQParameterDelegate
{
public:
    virtual ~TQParameterDelegate() = default;

    virtual void parameterValueChanged (TQParameterComponent* source, int index, float value) = 0;
    virtual void parameterHoverStarted (TQParameterComponent*, int) {}
    virtual void parameterHoverEnded (TQParameterComponent*, int) {}
    virtual void beginParameterGesture (TQParameterComponent* source, int index) = 0;
    virtual void endParameterGesture (TQParameterComponent* source, int index) = 0;
    virtual juce::String getParameterText (TQParameterComponent*, int) { return "strVal"; }
    virtual juce::String getParameterName (int index) { return "PAR" + juce::String (index); }
    virtual float getParameterDefaultValue (int index) = 0;
    virtual float getParameterValue (int index) = 0;
};

// Base of every control bound to a parameter: a normalised value and the index of the
// parameter in the parameter table.
class TQParameterComponent : public juce::Component
{
public:
    // -1: bound to no parameter; -2: the control keeps several indices itself.
    static constexpr int noParameter = -1;
    static constexpr int multipleParameters = -2;

    virtual void setDelegate (TQParameterDelegate* newDelegate) { delegate = newDelegate; }
    TQParameterDelegate* getDelegate() const noexcept { return delegate; }

    virtual void setValue (float v) { setValueAndRepaint (v, true); }

    virtual void setValueAndRepaint (float v, bool shouldRepaint)
    {
        value = v;
        if (shouldRepaint)
            repaint();
    }

    virtual float getValue() const { return value; }

    virtual void setParameterIndex (int index) { parameterIndex = index; }
    virtual int getParameterIndex() const { return parameterIndex; }

    virtual float getValueForParameter (int) { return getValue(); }
    virtual void setValueForParameter (int, float v) { setValue (v); }

    // Pulled by the editor's refresh walk; host automation and preset loads reach the
    // controls only this way. Returns whether the control moved.
    virtual bool updateFromDelegate (bool notify)
    {
        if (delegate == nullptr)
            return false;

        const auto v = delegate->getParameterValue (parameterIndex);

        // Within one float ulp of 1.0 counts as unchanged, so rounding noise from the
        // host's value round trip does not repaint every control each tick.
        if (std::abs (value - v) <= std::numeric_limits<float>::epsilon())
            return false;

        setValue (v);

        if (notify)
            delegate->parameterValueChanged (this, parameterIndex, value);

        return true;
    }

protected:
    TQParameterDelegate* delegate = nullptr;
    float value = 0.0f;
    int parameterIndex = noParameter;
};
