#include <gtest/gtest.h>

#include "presets/PMHeldKeyGuard.h"

// JUCE's own message loop step, which it declares only for its platform code.
namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

// The file browser's guard against the repeats of a key held through a change, fed with
// key states as JUCE and the X server would give them.
namespace
{
using Keys = PMHeldKeyGuard::KeysDown;
constexpr Keys none { false, false }, returnDown { true, false };

struct FedGuard
{
    // As when a press of Return changed what the window shows.
    FedGuard()
    {
        now = { returnDown, returnDown, true };
        guard.noteChange();
    }

    PMHeldKeyGuard::KeyStates now;
    PMHeldKeyGuard guard { [this] { return now; } };
};

const juce::KeyPress returnKey (juce::KeyPress::returnKey), escapeKey (juce::KeyPress::escapeKey);
} // namespace

TEST (HeldKeyGuard, HoldsOnlyTheKeysDownAtAChange)
{
    FedGuard fed;
    EXPECT_TRUE (fed.guard.keyPressed (returnKey, nullptr)) << "Return's repeats act on nothing";
    EXPECT_FALSE (fed.guard.keyPressed (escapeKey, nullptr)) << "Escape was up";
    EXPECT_FALSE (fed.guard.keyPressed (juce::KeyPress ('a'), nullptr)) << "typing goes on";

    // A change by a click, with no key down, holds nothing.
    fed.now = { none, none, true };
    fed.guard.noteChange();
    fed.now = { returnDown, returnDown, true };
    EXPECT_FALSE (fed.guard.keyPressed (returnKey, nullptr));
}

// A key is up once the events handled say so, whatever the server says by then, or once
// the server says so with nothing of ours left to handle: its release may have gone to
// another program's window. A repeat still on its way keeps the key held.
TEST (HeldKeyGuard, ForgetsAKeyOnceItIsKnownToBeUp)
{
    struct Case { const char* name; PMHeldKeyGuard::KeyStates later; bool held; };
    const Case cases[] = {
        { "still down", { returnDown, returnDown, true }, true },
        { "its release handled, and pressed again since", { none, returnDown, false }, false },
        { "up on the server, a repeat still to handle", { returnDown, none, false }, true },
        { "let go over another program's window", { returnDown, none, true }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FedGuard fed;
        fed.now = c.later;
        fed.guard.forgetReleasedKeys();
        EXPECT_EQ (fed.guard.isHeld (PMHeldKeyGuard::returnKeys), c.held);

        // The release the window sees tells the same.
        FedGuard released;
        released.now = c.later;
        released.guard.keyStateChanged (false, nullptr);
        EXPECT_EQ (released.guard.isHeld (PMHeldKeyGuard::returnKeys), c.held);
    }
}

// No event of ours tells of a release over another window: the guard asks while it holds
// a key, so the next press there acts at once.
TEST (HeldKeyGuard, NoticesAReleaseElsewhereByItself)
{
    FedGuard fed;
    fed.now = { returnDown, none, true };
    const auto end = juce::Time::getMillisecondCounter() + 2000;
    while (fed.guard.isHeld (PMHeldKeyGuard::returnKeys) && juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (5);

    EXPECT_FALSE (fed.guard.isHeld (PMHeldKeyGuard::returnKeys));
    fed.now = { returnDown, returnDown, true };
    EXPECT_FALSE (fed.guard.keyPressed (returnKey, nullptr)) << "a new press acts";
}
