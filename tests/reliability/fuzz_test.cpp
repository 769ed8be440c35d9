// The random player against the whole game, in virtual time: every seed starts at the title
// screen and plays until it has delivered its events or the game has ended.

#include "fuzzer.h"

#include "fight/screen.h"
#include "toolkit/program.h"
#include "toolkit/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

using reliability::FuzzOutcome;
using reliability::FuzzPlayer;
using reliability::FuzzSettings;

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

TEST(InputFuzz, randomPlayFromTheTitleScreenKeepsEveryRuleOfTheGame)
{
    const long seeds = fromEnvironment("SKYLANTERN_FUZZ_SEEDS", SKYLANTERN_FUZZ_DEFAULT_SEEDS);
    const long eventsPerSeed = fromEnvironment("SKYLANTERN_FUZZ_EVENTS", kEventsPerSeed);
    long events = 0;
    long matches = 0;
    int deepest = 0;
    double virtualSeconds = 0;
    int fights = 0;
    int closings = 0;
    int ends = 0;
    std::int16_t mostOpponentHits = 0;
    std::int16_t mostHeroHits = 0;
    for (long seed = 1; seed <= seeds; ++seed) {
        FuzzPlayer player({.seed = static_cast<std::uint32_t>(seed)});
        player.play(eventsPerSeed);
        const FuzzOutcome& run = player.outcome();
        EXPECT_EQ(run.failure, "")
            << "seed " << seed << ", " << run.events << " events; the last ones:\n"
            << player.recentEvents();
        EXPECT_TRUE(run.reachedFight || run.ended)
            << "seed " << seed << " neither found its way to the fight nor ended the game";
        events += run.events;
        matches += run.matchesStarted;
        deepest = std::max(deepest, run.deepest);
        virtualSeconds += player.virtualSeconds();
        fights += run.reachedFight ? 1 : 0;
        closings += run.reachedClosing ? 1 : 0;
        ends += run.ended ? 1 : 0;
        mostOpponentHits = std::max(mostOpponentHits, run.mostOpponentHits);
        mostHeroHits = std::max(mostHeroHits, run.mostHeroHits);
    }
    std::cout << seeds << " seeds, " << events << " events, " << virtualSeconds
              << " s of virtual play, " << matches << " matches started, deepest nesting "
              << deepest << ", " << fights << " reached the fight, " << closings
              << " the closing screen, " << ends << " ended the game\n";

    // The player must really play, or the rules above were checked on an idle game. A few
    // seeds may end the game before a match; enough of them cannot.
    if (seeds >= 8) {
        EXPECT_GE(fights, seeds / 2);
        EXPECT_GE(matches, fights);
        EXPECT_GE(deepest, 5) << "passes nest inside passes";
        EXPECT_GT(mostOpponentHits, 0);
        EXPECT_GT(mostHeroHits, 0);
        EXPECT_GT(closings, 0) << "some seeds reach the closing screen";
        EXPECT_GT(ends, 0) << "some seeds end the game";
    }
}

TEST(InputFuzz, aSeedReplaysExactly)
{
    const auto play = [] {
        FuzzPlayer player({.seed = 11});
        player.play(1500);
        return player.outcome();
    };
    const FuzzOutcome first = play();
    const FuzzOutcome second = play();
    EXPECT_EQ(first.trace, second.trace);
    EXPECT_EQ(first.events, second.events);
    EXPECT_EQ(first.deepest, second.deepest);
    EXPECT_EQ(first.mostOpponentHits, second.mostOpponentHits);
    EXPECT_EQ(first.mostHeroHits, second.mostHeroHits);
}

// Each rule the player checks, broken on purpose, is reported; mended, it is not.
TEST(InputFuzz, theChecksNameWhatIsBroken)
{
    struct Row {
        const char* broken;
        std::function<void(FuzzPlayer&, fight::fight1&)> breakIt;
        std::function<void(FuzzPlayer&, fight::fight1&)> mendIt;
        const char* reported;
    };
    const std::vector<Row> rows{
        {"a busy flag of 1", [](FuzzPlayer&, fight::fight1& f) { f.KickBusy.setValue(1); },
         [](FuzzPlayer&, fight::fight1& f) { f.KickBusy.release(); }, "the busy flag of Kick is 1"},
        {"START and Restart together", [](FuzzPlayer&, fight::fight1& f) { f.Command2.show(); },
         [](FuzzPlayer&, fight::fight1& f) { f.Command2.hide(); },
         "START and Restart both in view"},
        {"a wrapped counter", [](FuzzPlayer&, fight::fight1& f) { f.HeroHits = -32768; },
         [](FuzzPlayer&, fight::fight1& f) { f.HeroHits = 0; }, "HeroHits is -32768"},
        {"two screens in view",
         [](FuzzPlayer& p, fight::fight1&) { p.program().screens().show("main"); },
         [](FuzzPlayer& p, fight::fight1&) { p.program().screens().find("main")->hide(); },
         "screens in view: [main, fight1], not exactly one"},
        {"no screen in view", [](FuzzPlayer&, fight::fight1& f) { f.hide(); },
         [](FuzzPlayer&, fight::fight1& f) { f.show(); }, "screens in view: [], not exactly one"},
    };
    FuzzPlayer player({.seed = 1});
    player.program().screens().find("main")->moveTo("fight1");
    fight::fight1& f = *player.fight();
    ASSERT_EQ(player.brokenInvariant(), "");
    for (const Row& row : rows) {
        row.breakIt(player, f);
        EXPECT_EQ(player.brokenInvariant(), row.reported) << row.broken;
        row.mendIt(player, f);
        EXPECT_EQ(player.brokenInvariant(), "") << row.broken;
    }

    // Nesting deeper than allowed: one pass inside a running pump is two deep.
    FuzzPlayer shallow({.seed = 1, .deepestAllowed = 1});
    shallow.program().screens().find("main")->moveTo("fight1");
    shallow.fight()->Command1_Click();
    shallow.fight()->walk.setEnabled(false);
    shallow.fight()->Block.setEnabled(true);
    shallow.program().pump().runFor(0.1);
    EXPECT_EQ(shallow.brokenInvariant(), "pumps nested 2 deep");

    // After the end no screen may be in view.
    player.program().end();
    EXPECT_EQ(player.brokenInvariant(), "");
    f.show();
    EXPECT_EQ(player.brokenInvariant(), "the program has ended, yet screens are in view: fight1");
}

}  // namespace
