/*
 * Drives PMOwnerWindowFollower through a scripted Server and a counting Delegate, then checks how
 * often it walks to the host's top-level window, which window it marks itself transient for, when
 * it reports the owner hidden or shown, and where it puts its frame back. The server's answers are
 * plain fields that the tests change between calls, and each call the follower makes lands in a
 * counter or a recorded value. placeToShow is tested on its own, as a function of a frame, the
 * owner's area and a work area.
 */
#include <gtest/gtest.h>

#include "presets/PMOwnerWindowFollower.h"

#include <map>

// The following of the host's window, against a server that answers as scripted: the
// windows above the plug-in's are the host's and its window manager's, and may go at any
// moment, so the follower asks about them as seldom as it can and acts on no answer it
// could not get.
namespace
{
using MapState = PMOwnerWindowFollower::MapState;
using WindowId = PMOwnerWindowFollower::WindowId;

struct ScriptedServer : public PMOwnerWindowFollower::Server
{
    // count is checked before operator[] so that asking about an unknown component returns 0
    // without adding it to the map; erasing the owner's entry is how a step takes it off the
    // desktop.
    WindowId windowOf (const juce::Component& c) override { return windows.count (&c) != 0 ? windows[&c] : 0; }
    MapState mapStateOf (WindowId) override { return mapState; }
    WindowId topLevelOf (WindowId) override
    {
        // Each call counts as one walk up the tree, so the tests can tell a retried walk from a
        // remembered answer.
        ++walks;
        return topLevel;
    }
    // Only the last target is kept, so a follower that does not mark again leaves the earlier
    // value for the steps to see.
    void markTransientFor (WindowId, WindowId t) override { transientFor = t; }
    PMOwnerWindowFollower::Frame frameOf (WindowId) override { return frame; }
    juce::Rectangle<int> areaOf (WindowId) override { return ownerArea; }
    juce::Rectangle<int> workArea() override { return { 0, 0, 1280, 1024 }; }
    // Every placement is kept in order, so a test can tell no placement from one.
    void placeFrameAt (WindowId, juce::Point<int> p) override { placedAt.push_back (p); }

    std::map<const juce::Component*, WindowId> windows;
    MapState mapState = MapState::shown;
    // A topLevel of 0 is the answer for a walk that failed because a window went away while it was
    // asked about.
    WindowId topLevel = 100, transientFor = 0;
    int walks = 0;
    PMOwnerWindowFollower::Frame frame;
    juce::Rectangle<int> ownerArea { 0, 0, 512, 204 };
    std::vector<juce::Point<int>> placedAt;
};

struct CountingDelegate : public PMOwnerWindowFollower::Delegate
{
    void ownerHidden() override { ++hidden; }
    void ownerShown() override { ++shown; }
    int hidden = 0, shown = 0;
};
} // namespace

TEST (PMOwnerWindowFollower, WalksUpToTheHostsWindowOnlyWhenTheOwnersWindowWasShownAgain)
{
    juce::Component window, owner;
    ScriptedServer x;
    x.windows = { { &window, 7 }, { &owner, 8 } };
    CountingDelegate delegate;
    PMOwnerWindowFollower follower (window, owner, delegate, x);

    // Marking once up front takes the first walk, so the table below starts from one walk and a
    // mark of 100.
    follower.stayAbove();
    ASSERT_EQ (x.walks, 1);
    ASSERT_EQ (x.transientFor, 100u);

    // Each step sets the server's answers, ticks check() that many times, and then compares
    // running totals since stayAbove, not the step's own counts.
    struct Step
    {
        const char* what;
        MapState state;
        WindowId topLevel;
        bool ownerOnTheDesktop;
        int ticks, walks, hidden, shown;
        WindowId transientFor;
    };
    // Hidden is reported once however many ticks see it, while an unknown answer or an owner off
    // the desktop is not reported at all. In the fifth step the owner is shown again, the walk
    // returns 0, walks goes to 2 and ownerShown fires, but the mark stays 100. In the sixth, the
    // next tick walks again, gets 200, marks it and reports shown once more, making 3 walks and 2
    // shown; later ticks in that state walk no more.
    const Step steps[] = {
        { "shown as when marked", MapState::shown, 100, true, 5, 1, 0, 0, 100 },
        { "hidden by the host", MapState::hidden, 100, true, 4, 1, 1, 0, 100 },
        { "the window gone while asked about", MapState::unknown, 100, true, 3, 1, 1, 0, 100 },
        { "the owner off the desktop", MapState::shown, 100, false, 2, 1, 1, 0, 100 },
        { "shown again, a window gone during the walk", MapState::shown, 0, true, 1, 2, 1, 1, 100 },
        { "still shown: the walk is tried again", MapState::shown, 200, true, 1, 3, 1, 2, 200 },
        { "shown in that new window", MapState::shown, 200, true, 5, 3, 1, 2, 200 },
        { "hidden again", MapState::hidden, 200, true, 1, 3, 2, 2, 200 },
        { "shown again in the same window", MapState::shown, 200, true, 3, 4, 2, 3, 200 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        x.mapState = step.state;
        x.topLevel = step.topLevel;
        if (step.ownerOnTheDesktop)
            x.windows[&owner] = 8;
        else
            x.windows.erase (&owner);

        for (int i = 0; i < step.ticks; ++i)
            follower.check();

        EXPECT_EQ (x.walks, step.walks) << "walks up the tree";
        EXPECT_EQ (delegate.hidden, step.hidden);
        EXPECT_EQ (delegate.shown, step.shown);
        EXPECT_EQ (x.transientFor, step.transientFor);
    }
}

TEST (PMOwnerWindowFollower, ComesBackWhereItWasUnlessThatIsOffTheWorkArea)
{
    // The expected points fit centring the frame on the owner's area and then keeping it inside
    // the work area. For an owner at 400,400 sized 512x204, the centre 656,502 less half of
    // 602x525 gives 355,240. For an owner at 1000,900 the centre gives 955,740, pulled back to
    // 1280 - 602 = 678 and 30 + 994 - 525 = 499.
    const juce::Rectangle<int> workArea { 0, 30, 1280, 994 }, besidePlugin { 0, 0, 512, 204 };
    struct Case
    {
        const char* what;
        juce::Rectangle<int> frame;
        juce::Rectangle<int> owner;
        juce::Point<int> expected;
    };
    // A remembered frame is kept only while its 20-pixel title bar lies on the work area. At x
    // 1130, 150 pixels are still inside, which is enough; at x 1200, 80 pixels are not. A y of 20
    // starts above the work area's top at 30, and at y 1010 the bar runs past its bottom at 1024.
    const Case cases[] = {
        { "on the screen", { 150, 122, 602, 525 }, besidePlugin, { 150, 122 } },
        { "at the work area's corner", { 0, 30, 602, 525 }, besidePlugin, { 0, 30 } },
        { "partly off to the right, 150 px of title bar left", { 1130, 300, 602, 525 }, besidePlugin, { 1130, 300 } },
        { "title bar under the top panel", { 150, 20, 602, 525 }, besidePlugin, { 0, 30 } },
        { "title bar above the screen", { 0, -20, 602, 525 }, besidePlugin, { 0, 30 } },
        { "off to the right, 80 px left", { 1200, 300, 602, 525 }, besidePlugin, { 0, 30 } },
        { "below the screen", { 300, 1010, 602, 525 }, besidePlugin, { 0, 30 } },
        { "over a plug-in's window in the middle", { 2000, 300, 602, 525 }, { 400, 400, 512, 204 }, { 355, 240 } },
        { "over a plug-in's window at the corner", { 2000, 300, 602, 525 }, { 1000, 900, 512, 204 }, { 678, 499 } },
        { "taller than the work area", { 0, -50, 602, 1100 }, besidePlugin, { 0, 30 } },
        { "no plug-in's window known", { -700, -100, 602, 525 }, {}, { 0, 30 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto placed = PMOwnerWindowFollower::placeToShow ({ c.frame, 20 }, c.owner, workArea);
        EXPECT_EQ (placed.getPosition(), c.expected) << placed.toString();
        // The width is never changed, and even a frame taller than the work area gets its top on
        // it, so the title bar stays reachable.
        EXPECT_EQ (placed.getWidth(), c.frame.getWidth());
        EXPECT_GE (placed.getY(), workArea.getY()) << "the title bar on the work area";
    }
}

TEST (PMOwnerWindowFollower, PutsTheFrameBackWhereItWasRemembered)
{
    juce::Component window, owner;
    ScriptedServer x;
    x.windows = { { &window, 7 }, { &owner, 8 } };
    CountingDelegate delegate;
    PMOwnerWindowFollower follower (window, owner, delegate, x);

    // Before any rememberPlace there is no place, and restorePlace must not move the frame.
    follower.restorePlace();
    EXPECT_TRUE (x.placedAt.empty()) << "nothing to put back yet";

    x.frame = { { 150, 122, 602, 525 }, 20 };
    follower.rememberPlace();
    // An empty Frame, as from a window that has gone, leaves the remembered place untouched.
    x.frame = {};  // the window gone: what was known stays
    follower.rememberPlace();
    follower.restorePlace();
    ASSERT_EQ (x.placedAt.size(), 1u);
    EXPECT_EQ (x.placedAt[0], juce::Point<int> (150, 122)) << "the frame's place, not the window's inside it";
}
