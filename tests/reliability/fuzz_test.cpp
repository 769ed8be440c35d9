// The random player against the whole game, in virtual time: every seed starts at the title
// screen and plays until it has delivered its events or the game has ended.

#include "fuzzer.h"

#include "fight/screen.h"
#include "fight/testing/view.h"
#include "toolkit/program.h"
#include "toolkit/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using reliability::FuzzOutcome;
using reliability::FuzzPlayer;
using reliability::FuzzSettings;

// Reads a positive count from the environment. strtol gives 0 for text that starts with no number,
// so "abc", "0" and "-5" all end in the fallback, while "12x" counts as 12.
long fromEnvironment(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    const long value = std::strtol(text, nullptr, 10);
    return value > 0 ? value : fallback;
}

constexpr long kEventsPerSeed = 3000;

void print(const reliability::FuzzTotals& totals)
{
    std::cout << totals.games << " seeds, " << totals.events << " events, "
              << totals.playedMinutes() * 60 << " s of virtual play, " << totals.matches
              << " matches started, deepest nesting " << totals.deepest << ", " << totals.fights
              << " reached the fight, " << totals.wins << " wins in " << totals.winAttempts
              << " attempts, " << totals.closings << " reached the closing screen, " << totals.ends
              << " ended the game\n";
}

// Plays every seed and expects no broken rule.
reliability::FuzzTotals playSeeds(long seeds, const FuzzSettings& settings)
{
    const long eventsPerSeed = fromEnvironment("SKYLANTERN_FUZZ_EVENTS", kEventsPerSeed);
    reliability::FuzzTotals totals;
    // Each seed gets a new player and its own copy of the settings, so nothing carries over from
    // one seed to the next and a failing seed can be played again alone.
    for (long seed = 1; seed <= seeds; ++seed) {
        FuzzSettings seeded = settings;
        seeded.seed = static_cast<std::uint32_t>(seed);
        FuzzPlayer player(seeded);
        player.play(eventsPerSeed);
        const FuzzOutcome& run = player.outcome();
        // EXPECT rather than ASSERT, so one broken rule does not keep the remaining seeds from
        // playing and the totals still cover all of them.
        EXPECT_EQ(run.failure, "")
            << "seed " << seed << ", " << run.events << " events; the last ones:\n"
            << player.recentEvents();
        // A game that ended before the fight is a valid run; only one that did neither got stuck
        // on the way.
        EXPECT_TRUE(run.reachedFight || run.ended)
            << "seed " << seed << " neither found its way to the fight nor ended the game";
        totals.add(player);
    }
    print(totals);
    return totals;
}

TEST(InputFuzz, randomPlayFromTheTitleScreenKeepsEveryRuleOfTheGame)
{
    // The expectations on the totals are about chance, so they are checked only from 8 seeds up; a
    // shorter run still checks the rules of each seed.
    const long seeds = fromEnvironment("SKYLANTERN_FUZZ_SEEDS", SKYLANTERN_FUZZ_DEFAULT_SEEDS);
    const reliability::FuzzTotals totals = playSeeds(seeds, {});
    // The player must really play, or the rules above were checked on an idle game.
    if (seeds >= 8) {
        // With 8 seeds, at least 4 must reach the fight.
        EXPECT_GE(totals.fights, seeds / 2);
        EXPECT_GE(totals.matches, totals.fights);
        EXPECT_GE(totals.deepest, 5) << "passes nest inside passes";
        EXPECT_GT(totals.mostHitsOnOpponent, 0);
        EXPECT_GT(totals.mostHitsOnHero, 0);
        EXPECT_GT(totals.wins, 0) << "some attempts win the match";
        EXPECT_GT(totals.closings, 0) << "some seeds reach the closing screen";
        EXPECT_GT(totals.ends, 0) << "some seeds end the game";
    }
}

// Inputs a few milliseconds apart, held keys and hammered buttons, with a nesting limit low
// enough to reach: the game goes on at the limit and keeps every rule.
TEST(InputFuzz, machineSpeedPlayReachesTheNestingLimitAndKeepsEveryRule)
{
    // A fifth of the usual seeds, but at least one: 40 give 8, while 3 / 5 is 0 in whole numbers
    // and is raised to 1.
    const long seeds =
        std::max(1L, fromEnvironment("SKYLANTERN_FUZZ_SEEDS", SKYLANTERN_FUZZ_DEFAULT_SEEDS) / 5);
    constexpr int kLowLimit = 6;
    const reliability::FuzzTotals totals =
        playSeeds(seeds, {.machineSpeed = true, .nestingLimit = kLowLimit});
    // Equality checks both sides at once: play got as deep as the limit and no deeper.
    EXPECT_EQ(totals.deepest, kLowLimit);
    EXPECT_GT(totals.matches, seeds);
}

TEST(InputFuzz, aSeedReplaysExactly)
{
    const auto play = [] {
        // The player is built anew on each call and the outcome is returned as a copy, since the
        // player dies with the lambda.
        FuzzPlayer player({.seed = 11});
        player.play(1500);
        return player.outcome();
    };
    const FuzzOutcome first = play();
    const FuzzOutcome second = play();
    // The trace compares the course of play; the figures after it help to show what went apart
    // when it differs.
    EXPECT_EQ(first.trace, second.trace);
    EXPECT_EQ(first.events, second.events);
    EXPECT_EQ(first.deepest, second.deepest);
    EXPECT_EQ(first.mostHitsOnOpponent, second.mostHitsOnOpponent);
    EXPECT_EQ(first.mostHitsOnHero, second.mostHitsOnHero);
}

// Time has no favourite hour: the same play started whole seconds later sees the same game at
// the same moments of its play, every event of it.
TEST(InputFuzz, theSamePlayLaterInTheDaySeesEverythingShiftedByExactlyThatMuch)
{
    for (const std::uint32_t seed : {3U, 7U, 12U}) {
        for (const bool machineSpeed : {false, true}) {
            // Only the idle time differs between calls, so a difference in the observations can
            // come only from when play began.
            const auto play = [&](toolkit::Nanoseconds idle) {
                FuzzPlayer player({.seed = seed,
                                   .machineSpeed = machineSpeed,
                                   .idleAtStart = idle,
                                   .keepObservations = true});
                player.play(1500);
                return player.outcome().observations;
            };
            const auto early = play(0s);
            // Guards against comparing two nearly empty lists, which would agree without showing
            // anything.
            ASSERT_GT(early.size(), 1000U);
            for (const toolkit::Nanoseconds shift : {1s, 2s, 3601s}) {
                const auto later = play(shift);
                // Must stop the test on failure: the std::mismatch below is given no end for
                // `later` and would read past it if it were shorter.
                ASSERT_EQ(later.size(), early.size()) << seed << " shifted " << shift / 1s;
                const auto differs = std::mismatch(early.begin(), early.end(), later.begin());
                // The message dereferences both iterators, which is valid only when a difference
                // was found; gtest evaluates it only on failure.
                EXPECT_TRUE(differs.first == early.end())
                    << "seed " << seed << " shifted by " << shift / 1s << " s: at "
                    << differs.first->at / 1ms << " ms\n  " << differs.first->seen << "\nbut at "
                    << differs.second->at / 1ms << " ms\n  " << differs.second->seen;
            }
        }
    }
}

// The game's own end leaves the process at once with status 0, from wherever the player ends it.
TEST(InputFuzzDeathTest, theGamesOwnEndExitsWithStatusZero)
{
    // In this style the child process runs the test binary afresh up to the death test, rather
    // than going on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const std::uint32_t seed : {1U, 2U, 3U, 4U, 5U, 6U}) {
        // A player that returns from play without ending the process reaches exit(3), so a game
        // that never ended cannot pass as status 0. The empty pattern matches whatever is on
        // stderr, so only the status decides.
        EXPECT_EXIT(
            {
                FuzzPlayer player({.seed = seed, .endingWithin = 400, .realEnd = true});
                player.play(5000);
                std::fprintf(stderr, "seed %u did not end the game: %s\n", seed,
                             player.outcome().failure.c_str());
                std::exit(3);
            },
            ::testing::ExitedWithCode(0), "")
            << "seed " << seed;
    }
}

// Each rule the player checks, broken on purpose, is reported; mended, it is not.
TEST(InputFuzz, theChecksNameWhatIsBroken)
{
    struct Row {
        const char* broken;
        std::function<void(FuzzPlayer&, const fight::testing::FightView&)> breakIt;
        std::function<void(FuzzPlayer&, const fight::testing::FightView&)> mendIt;
        const char* reported;
    };
    // Each mendIt has to undo its breakIt completely, because all rows share one player and the
    // next row starts from the state this one leaves.
    const std::vector<Row> rows{
        {"a busy flag of 1",
         [](FuzzPlayer&, const fight::testing::FightView& f) {
             fight::testing::FightView::setBusyValue(f.heroKickBusy, 1);
         },
         [](FuzzPlayer&, const fight::testing::FightView& f) { f.heroKickBusy.release(); },
         "the busy flag of the hero kick is 1"},
        {"START and Restart together",
         [](FuzzPlayer&, const fight::testing::FightView& f) { f.restartButton.show(); },
         [](FuzzPlayer&, const fight::testing::FightView& f) { f.restartButton.hide(); },
         "START and Restart both in view"},
        {"a wrapped counter",
         [](FuzzPlayer&, const fight::testing::FightView& f) { f.hitsOnHero = -32768; },
         [](FuzzPlayer&, const fight::testing::FightView& f) { f.hitsOnHero = 0; },
         "the count of hits on the hero is -32768"},
        {"two screens in view",
         [](FuzzPlayer& p, const fight::testing::FightView&) {
             // The title is shown after the fight, yet the expected report names it first, so the
             // list does not follow the order of showing.
             p.program().screens().show("title");
         },
         [](FuzzPlayer& p, const fight::testing::FightView&) {
             p.program().screens().find("title")->hide();
         },
         "screens in view: [title, fight], not exactly one"},
        {"no screen in view",
         [](FuzzPlayer&, const fight::testing::FightView& f) { f.screen.hide(); },
         [](FuzzPlayer&, const fight::testing::FightView& f) { f.screen.show(); },
         "screens in view: [], not exactly one"},
    };
    // No events are played here. The screens are switched by hand, hiding the title before the
    // fight is shown, so that exactly one is in view when the rows begin.
    FuzzPlayer player({.seed = 1});
    player.program().screens().find("title")->hide();
    player.program().screens().show("fight");
    // A const view, but what is written through it reaches the live game, which is how the rows
    // break and mend it.
    const fight::testing::FightView f = *player.fight();
    // Without a sound start, a report in the rows could come from something other than the row's
    // own break.
    ASSERT_EQ(player.brokenInvariant(), "");
    for (const Row& row : rows) {
        row.breakIt(player, f);
        EXPECT_EQ(player.brokenInvariant(), row.reported) << row.broken;
        row.mendIt(player, f);
        EXPECT_EQ(player.brokenInvariant(), "") << row.broken;
    }

    // After the end no screen may be in view.
    player.program().end();
    // The same empty list of screens that the last row expects to be reported is correct once the
    // program has ended.
    EXPECT_EQ(player.brokenInvariant(), "");
    f.screen.show();
    EXPECT_EQ(player.brokenInvariant(), "the program has ended, yet screens are in view: fight");
}

}  // namespace
