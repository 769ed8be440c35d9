// Whole games replayed in virtual time, with everything a player can see looked at every
// millisecond and folded into one digest per game. The digests were recorded once; any change
// to the code that must not change the game (a rename, a new structure, sound that only
// listens) must leave every one of them as it was. The fighters' pictures are looked at by their
// assets' file names, so renaming a picture's file changes the digests: the old ones must then
// come back with the old names put back in the observer, before the new ones are recorded.

#include "fuzzer.h"
#include "observe.h"

#include "app/flow.h"
#include "app/recorder.h"
#include "fight/screen.h"
#include "fight/testing/view.h"
#include "replay/writer.h"
#include "toolkit/clock.h"
#include "toolkit/keys.h"
#include "toolkit/program.h"
#include "toolkit/pump.h"
#include "toolkit/testing/input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using toolkit::Nanoseconds;
namespace key = toolkit::key;
namespace input = toolkit::testing;

std::uint64_t digestOfRandomPlay(std::uint32_t seed, bool machineSpeed)
{
    reliability::FuzzPlayer player({.seed = seed, .machineSpeed = machineSpeed});
    const reliability::EveryMillisecond observer(player.program());
    player.play(1500);
    return observer.digest();
}

using Script = std::function<void(toolkit::Program&, const fight::testing::FightView&)>;

// A match from the fight screen's creation, driven by inputs at moments of game time, on the
// given clock: a virtual one unless said otherwise.
std::uint64_t digestOfMatch(const Script& script, Nanoseconds length, toolkit::Clock& clock)
{
    toolkit::Program program(clock, [] {});
    app::defineScreens(program);
    fight::testing::FightView fight{
        dynamic_cast<fight::FightScreen&>(program.screens().show("fight"))};
    input::activate(fight);
    const reliability::EveryMillisecond observer(program);
    script(program, fight);
    program.pump().runUntil(length);
    return observer.digest();
}

std::uint64_t digestOfMatch(const Script& script, Nanoseconds length)
{
    toolkit::VirtualClock clock;
    return digestOfMatch(script, length, clock);
}

void pressAt(toolkit::Program& program, const fight::testing::FightView& fight, Nanoseconds when,
             std::int16_t keyCode)
{
    program.pump().at(when, [&fight, keyCode] { input::press(fight, keyCode); });
}

void clickAt(toolkit::Program& program, Nanoseconds when, const toolkit::Control& button)
{
    program.pump().at(when, [&button] { input::click(button); });
}

void theHeroWinsWithTheTrick(toolkit::Program& program, const fight::testing::FightView& fight)
{
    input::click(fight.startButton);
    pressAt(program, fight, 8900ms, key::Space);
    clickAt(program, 9125ms, fight.restartButton);
    clickAt(program, 9130ms, fight.startButton);
    pressAt(program, fight, 10s, key::Z);
    clickAt(program, 10500ms, fight.continueButton);
}
constexpr Nanoseconds kTheTrickLasts = 11s;
constexpr std::uint64_t kTheTrickDigest = 0x233855aaa715ee4eULL;

struct Replay {
    const char* name;
    std::function<std::uint64_t()> play;
    std::uint64_t digest;
};

TEST(ReplaysEveryMillisecond, everyRecordedGameLooksTheSameEveryMillisecond)
{
    const std::vector<Replay> replays{
        {"random play, seed 1", [] { return digestOfRandomPlay(1, false); }, 0xd9cd043e0617feefULL},
        {"random play, seed 2", [] { return digestOfRandomPlay(2, false); }, 0xd8c4af21bd73d343ULL},
        {"random play, seed 3", [] { return digestOfRandomPlay(3, false); }, 0x95f3aed2c60bb312ULL},
        {"machine-speed play, seed 4", [] { return digestOfRandomPlay(4, true); },
         0xccfc7d5de72c2ac6ULL},
        {"machine-speed play, seed 5", [] { return digestOfRandomPlay(5, true); },
         0xcc6d03c172feebd3ULL},
        {"the opponent wins while the hero blocks",
         [] {
             return digestOfMatch(
                 [](toolkit::Program& program, const fight::testing::FightView& fight) {
                     input::click(fight.startButton);
                     for (const Nanoseconds at : {10000ms, 10500ms, 11000ms}) {
                         pressAt(program, fight, at, key::B);
                     }
                 },
                 13s);
         },
         0x15c26689a5730080ULL},
        {"the hero wins with Restart and START inside his punch's hit",
         [] { return digestOfMatch(theHeroWinsWithTheTrick, kTheTrickLasts); }, kTheTrickDigest},
        {"the hero wins with two fireballs after the hit's last tick",
         [] {
             return digestOfMatch(
                 [](toolkit::Program& program, const fight::testing::FightView& fight) {
                     input::click(fight.startButton);
                     pressAt(program, fight, 8900ms, key::Space);
                     clickAt(program, 9342ms, fight.restartButton);
                     clickAt(program, 9343ms, fight.startButton);
                     pressAt(program, fight, 9343ms, key::N);
                     pressAt(program, fight, 9344ms, key::N);
                 },
                 11s);
         },
         0x200013f9c6b76906ULL},
        {"every key of the fight in turn, with a Restart and START now and then",
         [] {
             return digestOfMatch(
                 [](toolkit::Program& program, const fight::testing::FightView& fight) {
                     input::click(fight.startButton);
                     const std::vector<std::int16_t> keys{key::Left,  key::Space, key::Up,
                                                          key::Right, key::Down,  key::B,
                                                          key::V,     key::N,     key::Left};
                     Nanoseconds at = 500ms;
                     for (int round = 0; round < 12; ++round) {
                         for (const std::int16_t code : keys) {
                             pressAt(program, fight, at, code);
                             at += 37ms + round * 11ms;
                         }
                         clickAt(program, at, fight.restartButton);
                         clickAt(program, at + 3ms, fight.startButton);
                     }
                 },
                 20s);
         },
         0x650bbb90ac5b9ca0ULL},
    };
    for (const Replay& replay : replays) {
        const std::uint64_t digest = replay.play();
        EXPECT_EQ(digest, replay.digest) << replay.name << ": 0x" << std::hex << digest;
    }
}

// Recording a game, as every run of the real one is recorded, changes no millisecond of it: the
// random play of seed 1 above, recorded, looks as it does unrecorded.
TEST(ReplaysEveryMillisecond, recordingAGameChangesNoMillisecondOfIt)
{
    constexpr std::uint64_t kRandomPlaySeed1Digest = 0xd9cd043e0617feefULL;
    reliability::FuzzPlayer player({.seed = 1});
    replay::TextSink file;
    app::Recorder recorder(&file, "a recording");
    recorder.listenTo(player.program());
    const reliability::EveryMillisecond observer(player.program());
    player.play(1500);
    EXPECT_EQ(observer.digest(), kRandomPlaySeed1Digest) << "0x" << std::hex << observer.digest();
    EXPECT_GT(file.text().size(), 1000U) << "the game was recorded";
}

// The real game runs the schedule of virtual time: the same inputs at the same moments of game
// time give the same game on the system's monotonic clock, however late the machine wakes.
TEST(ReplaysEveryMillisecond, theRealClockPlaysTheGameVirtualTimePlays)
{
    toolkit::MonotonicClock clock;
    const std::uint64_t digest = digestOfMatch(theHeroWinsWithTheTrick, kTheTrickLasts, clock);
    EXPECT_EQ(digest, kTheTrickDigest) << "0x" << std::hex << digest;
}

}  // namespace
