/*
 * Tests how TQParameterComponent pulls its value from a RecordingParameterDelegate.
 * updateFromDelegate returns whether the value moved, and tells the delegate of the change only
 * when asked to notify. It also covers a control with no delegate and the delegate's default name
 * and text.
 */
#include "ToolkitTestSupport.h"

using toolkit_test::RecordingParameterDelegate;

TEST (ToolkitParameterComponent, UpdateFromDelegateMovesOnlyPastOneUlpAndReportsOnlyWhenAsked)
{
    // Float epsilon. Per the cases, a difference of up to this much from 0.5 counts as unchanged.
    constexpr float ulp = 1.1920929e-7f;
    struct Case
    {
        const char* name;
        float parameterValue;
        bool notify;
        bool expectMoved;
        std::vector<std::string> expectCalls;
    };
    const Case cases[] = {
        { "equal", 0.5f, true, false, {} },
        { "within one ulp", 0.5f + ulp, true, false, {} },
        { "within one ulp below", 0.5f - ulp / 2, true, false, {} },
        { "external change, silent", 0.75f, false, true, {} },
        { "external change, notify", 0.25f, true, true, { "value 3" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RecordingParameterDelegate delegate;
        TQParameterComponent control;
        control.setParameterIndex (3);
        control.setDelegate (&delegate);
        control.setValue (0.5f);
        delegate.parameterValue = c.parameterValue;

        EXPECT_EQ (control.updateFromDelegate (c.notify), c.expectMoved);
        // An unchanged control keeps the 0.5 it was set to, not the delegate's value.
        EXPECT_EQ (control.getValue(), c.expectMoved ? c.parameterValue : 0.5f);
        EXPECT_EQ (delegate.calls, c.expectCalls);
        if (! delegate.values.empty())
        {
            EXPECT_EQ (delegate.values.back(), c.parameterValue);
        }
    }
}

TEST (ToolkitParameterComponent, WithoutDelegateAnUpdateChangesNothing)
{
    TQParameterComponent control;
    control.setValue (0.3f);
    EXPECT_FALSE (control.updateFromDelegate (true));
    EXPECT_EQ (control.getValue(), 0.3f);
    // A control never given an index reports -1.
    EXPECT_EQ (control.getParameterIndex(), -1);
}

TEST (ToolkitParameterComponent, DelegateDefaultsNameAndTextParameters)
{
    RecordingParameterDelegate delegate;
    EXPECT_EQ (delegate.getParameterName (12), "PAR12");
    EXPECT_EQ (delegate.getParameterName (-1), "PAR-1");
    EXPECT_EQ (delegate.getParameterText (nullptr, 4), "strVal");
}
