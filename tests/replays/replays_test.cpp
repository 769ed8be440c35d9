// Replays of the whole game: recorded as it plays, played back in virtual time and at any pace,
// checked at every checkpoint, cut short by a kill, edited, and refused when broken; where the
// game keeps them; and the names a replay may use.

#include "fuzzer.h"
#include "game_vocabulary.h"
#include "replay_files.h"

#include "app/flow.h"
#include "app/live_record.h"
#include "app/observable.h"
#include "app/playback.h"
#include "app/recorder.h"
#include "app/recordings.h"
#include "app/replay_vocabulary.h"
#include "app/rewind.h"
#include "beside_this_program.h"
#include "fight/screen.h"
#include "fight/testing/view.h"
#include "replay/reader.h"
#include "toolkit/clock.h"
#include "toolkit/keys.h"
#include "toolkit/program.h"
#include "toolkit/pump.h"
#include "toolkit/recorded_input.h"
#include "toolkit/testing/input.h"
#include "toolkit/timer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using toolkit::Nanoseconds;
namespace fs = std::filesystem;
namespace key = toolkit::key;
namespace input = toolkit::testing;

const fs::path kReplays = skylantern::testing::besideThisProgram(SKYLANTERN_REPLAYS_DIR);

using replays::testing::checkpointsIn;
using replays::testing::contentsOf;
using replays::testing::TemporaryFolder;

// A game recorded to a file from its start, in virtual time.
struct RecordedGame {
    explicit RecordedGame(const fs::path& file) : out(file), recorder(&out, file.string())
    {
        recorder.listenTo(program);
        app::defineScreens(program);
        app::start(program);
    }

    toolkit::VirtualClock clock;
    toolkit::Program program{clock, [] {}};
    app::ReplayFile out;
    app::Recorder recorder;
};

// Timers a test keeps on the wall while a replay plays, gone before the game is.
using WallTimers = std::deque<std::unique_ptr<toolkit::Timer>>;  // each stays where it is

// Plays a replay on a fresh game in virtual time, at the clock's pace, as --verify does; with
// `hand`, something that acts on the clock meanwhile.
app::PlaybackOutcome playBack(const app::LoadedReplay& replay, toolkit::Clock& clock,
                              const std::function<void(toolkit::Program&, WallTimers&)>& hand);

app::PlaybackOutcome playBack(const fs::path& file, toolkit::Clock& clock,
                              const std::function<void(toolkit::Program&, WallTimers&)>& hand = {})
{
    const app::LoadedReplay replay = app::loadReplay(file);
    EXPECT_FALSE(replay.problem) << *replay.problem;
    return playBack(replay, clock, hand);
}

// Plays a replay already loaded, as the game plays one it has read.
app::PlaybackOutcome playBack(const app::LoadedReplay& replay, toolkit::Clock& clock,
                              const std::function<void(toolkit::Program&, WallTimers&)>& hand)
{
    std::optional<app::PlaybackOutcome> outcome;
    toolkit::Program program(clock);
    app::defineScreens(program);
    app::Playback playback(program, replay.events,
                           [&outcome](const app::PlaybackOutcome& how) { outcome = how; });
    program.setEndAction([&playback] { playback.programEnded(); });
    app::start(program);
    WallTimers timers;
    if (hand) {
        hand(program, timers);
    }
    while (!outcome) {
        program.pump().runFor(1s);
    }
    return *outcome;
}

app::PlaybackOutcome playBack(const fs::path& file)
{
    toolkit::VirtualClock clock;
    return playBack(file, clock);
}

TEST(ReplayVocabulary, theTestsCopyNamesWhatTheGameNames)
{
    const replay::Vocabulary game = app::replayVocabulary();
    const replay::Vocabulary tests = replay::testing::gameVocabulary();
    EXPECT_EQ(tests.screens, game.screens);
    EXPECT_EQ(tests.menus, game.menus);
    for (const std::string& control : tests.controls) {
        EXPECT_TRUE(game.controls.contains(control)) << control;
    }
    for (const int code : tests.keyCodes) {
        EXPECT_TRUE(game.keyCodes.contains(code)) << code;
    }
    EXPECT_EQ(replay::testing::kGameVersion, app::gameVersion());
}

// A long random game, menus, closed windows, held keys and all, recorded and played back: it
// matches at every checkpoint, and recording it changed nothing of it.
TEST(Replays, aRecordedGamePlaysBackTheSameAtEveryCheckpoint)
{
    const TemporaryFolder folder;
    for (const std::uint32_t seed : {3U, 11U}) {
        const fs::path file = folder.path() / ("seed" + std::to_string(seed) + ".replay");
        {
            reliability::FuzzPlayer player({.seed = seed, .inputInsidePumps = true});
            app::ReplayFile out(file);
            app::Recorder recorder(&out, file.string());
            recorder.listenTo(player.program());
            player.play(1500);
            ASSERT_TRUE(player.outcome().failure.empty()) << player.outcome().failure;
        }
        const int recorded = checkpointsIn(contentsOf(file));
        ASSERT_GT(recorded, 5) << "seed " << seed;
        const app::PlaybackOutcome outcome = playBack(file);
        EXPECT_EQ(outcome.message(), "replay matched " + std::to_string(recorded) + " checkpoints")
            << "seed " << seed;
    }
}

// The game on the system's clock, played by a hand at the wall's pace: its recording verifies
// in virtual time at every checkpoint.
TEST(Replays, aRecordingOfPlayOnTheRealClockVerifiesInVirtualTime)
{
    const TemporaryFolder folder;
    const fs::path file = folder.path() / "real.replay";
    {
        toolkit::MonotonicClock clock;
        toolkit::Program program(clock, [] {});
        app::ReplayFile out(file);
        app::Recorder recorder(&out, file.string());
        recorder.listenTo(program);
        app::defineScreens(program);
        app::start(program);
        Nanoseconds when = 100ms;
        for (const auto& [screen, control] : {std::pair{"title", "Enter"},
                                              {"selection", "Tamo"},
                                              {"briefing", "Yes"},
                                              {"challenge", "Fight"},
                                              {"fight", "START"}}) {
            program.pump().at(when, [&program, screen, control] {
                toolkit::Screen& shown = *program.screens().find(screen);
                EXPECT_TRUE(toolkit::recorded::pressMouse(shown, control)
                            && toolkit::recorded::releaseMouse(shown, control));
            });
            when += 150ms;
        }
        for (const std::int16_t code : {key::Left, key::Space, key::V, key::Up, key::N, key::B}) {
            program.pump().at(
                when, [&program, code] { input::press(*program.screens().find("fight"), code); });
            when += 333ms;
        }
        program.pump().runUntil(when + 1s);
    }
    const int recorded = checkpointsIn(contentsOf(file));
    ASSERT_GE(recorded, 3);
    EXPECT_EQ(playBack(file).message(),
              "replay matched " + std::to_string(recorded) + " checkpoints");
}

// Once Tamo has won, any key brings up Continue: practice's P as well as any other. The
// recording keeps it as a key, so that its playback brings up Continue too.
TEST(Replays, aPracticeKeyThatBringsUpContinueIsRecordedAsAKey)
{
    const TemporaryFolder folder;
    const fs::path file = folder.path() / "continue.replay";
    {
        std::ifstream trick(kReplays / "winning-trick.replay");
        replay::Reader reader(trick, app::replayVocabulary(), app::gameVersion());
        std::vector<replay::Event> events;
        while (auto event = reader.next()) {
            events.push_back(*event);
        }
        ASSERT_FALSE(reader.error());
        // The trick's own key after the win, Z, gives way to the player's P.
        const auto anyKey = std::find_if(events.begin(), events.end(), [](const auto& event) {
            const auto* k = std::get_if<replay::Key>(&event.action);
            return k != nullptr && k->code == key::Z;
        });
        ASSERT_NE(anyKey, events.end());
        const Nanoseconds pressedAt = anyKey->time;
        std::erase_if(events, [](const auto& event) {
            const auto* k = std::get_if<replay::Key>(&event.action);
            return k != nullptr && k->code == key::Z;
        });
        toolkit::VirtualClock clock;
        toolkit::Program program(clock, [] {});
        app::ReplayFile out(file);
        app::Recorder recorder(&out, file.string());
        recorder.listenTo(program);
        app::defineScreens(program);
        app::start(program);
        app::scheduleRecordedInput(program, clock, events);
        program.pump().at(pressedAt,
                          [&program] { input::press(*program.screens().find("fight"), key::P); });
        program.pump().runUntil(pressedAt + 1s);
    }
    const std::string recorded = contentsOf(file);
    EXPECT_NE(recorded.find(" key-down fight 80 0\n"), std::string::npos) << recorded;
    EXPECT_EQ(playBack(file).status(), 0) << playBack(file).message();
}

// Whoever watches a replay may slow it down and pause it: the game is the same.
TEST(Replays, aReplayPlayedSlowlyAndWithPausesStillMatches)
{
    const fs::path file = kReplays / "winning-trick.replay";
    const int recorded = checkpointsIn(contentsOf(file));
    toolkit::VirtualClock clock;
    clock.setSlowdown(8);
    const auto pauses = [&clock](toolkit::Program& program, WallTimers& resumers) {
        // Paused for a while of the wall at moments that fall among the trick's inputs.
        for (const Nanoseconds at : {1234ms, 4001ms, 6700ms, 10500ms, 11029ms}) {
            auto& resumer = resumers.emplace_back();
            resumer = std::make_unique<toolkit::Timer>(
                program.pump(), 250ms,
                [&clock, &resumer] {
                    resumer->setEnabled(false);
                    clock.resume();
                },
                toolkit::TimeBase::Wall);
            program.pump().at(at, [&clock, &resumer] {
                clock.pause();
                resumer->setEnabled(true);
            });
        }
    };
    const app::PlaybackOutcome outcome = playBack(file, clock, pauses);
    EXPECT_EQ(outcome.message(), "replay matched " + std::to_string(recorded) + " checkpoints");
}

// START let go one millisecond later, after the checkpoint of the moment it was let go at
// instead of before it: the playback parts from the recording at that checkpoint.
TEST(Replays, aReplayEditedByOneMillisecondGoesAnotherWayAtTheCheckpointWhereItParts)
{
    const std::string original = contentsOf(kReplays / "winning-trick.replay");
    const std::string startLetGo = "\n2000 release fight START\n";
    const std::string checkpoint = "2000 checkpoint ";
    const auto letGo = original.find(startLetGo);
    ASSERT_NE(letGo, std::string::npos);
    ASSERT_EQ(original.compare(letGo + startLetGo.size(), checkpoint.size(), checkpoint), 0)
        << "the checkpoint of 2.000 s follows START's release";
    const auto checkpointEnd = original.find('\n', letGo + startLetGo.size());
    std::string edited =
        original.substr(0, letGo + 1)
        + original.substr(letGo + startLetGo.size(), checkpointEnd + 1 - letGo - startLetGo.size())
        + "2001 release fight START\n" + original.substr(checkpointEnd + 1);
    const TemporaryFolder folder;
    std::ofstream(folder.path() / "edited.replay") << edited;
    const int checkpointsBefore = checkpointsIn(original.substr(0, letGo));

    const app::PlaybackOutcome outcome = playBack(folder.path() / "edited.replay");
    EXPECT_EQ(outcome.message(), "replay went another way at 2.000 s (checkpoint "
                                     + std::to_string(checkpointsBefore + 1) + ")");
    EXPECT_EQ(outcome.status(), 1);
}

// Going back drops what came after that moment from the run's live record; the file keeps it,
// and a marker that a playback reads as the rewind.
TEST(Replays, aRewindDropsTheLaterEventsFromTheLiveRecordAndMarksTheFile)
{
    const TemporaryFolder folder;
    const fs::path file = folder.path() / "live.replay";
    RecordedGame game(file);
    toolkit::Program& program = game.program;
    app::Recorder& recorder = game.recorder;
    for (const Nanoseconds at : {300ms, 1500ms, 2200ms}) {
        program.pump().at(at,
                          [&program] { input::press(*program.screens().find("title"), key::Tab); });
    }
    program.pump().runUntil(2500ms);
    ASSERT_EQ(recorder.record().events().back().time, replay::Milliseconds(2200));

    recorder.rewoundTo(replay::Milliseconds(1500), replay::Milliseconds(2500));
    // The run left for the rewind still has its windows until the new one is in view: a key
    // released on them then is no part of the game that goes on from 1.5 s.
    input::press(*program.screens().find("title"), key::Tab);
    for (const replay::Event& event : recorder.record().events()) {
        EXPECT_LE(event.time.count(), 1500);
    }
    EXPECT_EQ(recorder.record().events().back().time, replay::Milliseconds(1500));
    EXPECT_TRUE(contentsOf(file).ends_with("\n2500 rewound 1500\n"));
    EXPECT_FALSE(app::loadReplay(file).problem);
}

// The live record keeps its older lines compressed in blocks: whatever moment a rewind goes back
// to, in the newest lines, inside a sealed block, on a block's edge or before the first event,
// the events kept are exactly those up to it, and the record goes on from there.
TEST(Replays, theLiveRecordGivesBackExactlyTheEventsUpToAnyMoment)
{
    // Keys in pairs, two events to a millisecond, over some forty blocks, with a checkpoint each
    // second among them.
    std::vector<replay::Event> events;
    for (int at = 1; at <= 60000; ++at) {
        if (at % 1000 == 0) {
            events.push_back({replay::Milliseconds(at), replay::Checkpoint{0xfeedbeefULL + at}});
        }
        for (const replay::Motion motion : {replay::Motion::Down, replay::Motion::Up}) {
            events.push_back({replay::Milliseconds(at), replay::Key{.motion = motion,
                                                                    .screen = "fight",
                                                                    .code = key::Left,
                                                                    .repeat = at % 3 == 0}});
        }
    }
    for (const int to : {60000, 59999, 40000, 30001, 1000, 1, 0}) {
        SCOPED_TRACE(to);
        app::LiveRecord record;
        for (const replay::Event& event : events) {
            record.append(event);
        }
        record.dropAfter(replay::Milliseconds(to));
        const replay::Event next{replay::Milliseconds(to + 1), replay::Pause{}};
        record.append(next);

        std::vector<replay::Event> expected(events.begin(), events.begin() + 2 * to + to / 1000);
        expected.push_back(next);
        EXPECT_EQ(record.events(), expected);
    }
}

// The player stepped the hero away, then went back a second and played on as the trick goes: the
// playback leaves out what the rewind took back, and the trick wins as recorded.
TEST(Replays, whatARewindTookBackIsLeftOutOfThePlayback)
{
    const std::string original = contentsOf(kReplays / "winning-trick.replay");
    const std::string rewindPoint = "\n11000 checkpoint ";
    const auto at = original.find('\n', original.find(rewindPoint) + 1) + 1;
    const std::string takenBack =
        "11050 key-down fight 37 0\n11070 key-up fight 37 0\n"
        "11100 key-down fight 37 0\n11110 key-up fight 37 0\n";
    const TemporaryFolder folder;
    std::ofstream(folder.path() / "rewound.replay")
        << original.substr(0, at) + takenBack + "11120 rewound 11000\n" + original.substr(at);
    std::ofstream(folder.path() / "not-rewound.replay")
        << original.substr(0, at) + takenBack + original.substr(at);

    EXPECT_EQ(playBack(folder.path() / "rewound.replay").message(),
              "replay matched " + std::to_string(checkpointsIn(original)) + " checkpoints");
    EXPECT_FALSE(playBack(folder.path() / "not-rewound.replay").matched)
        << "the steps taken back change the game";
}

// A kill while the recorder writes leaves every line before it whole, and at worst part of the
// last: the file plays up to its last whole event and matches there.
TEST(Replays, aRecordingCutShortPlaysUpToItsLastWholeEvent)
{
    const std::string whole = contentsOf(kReplays / "random-machine-speed.replay");
    const TemporaryFolder folder;
    for (const double fraction : {0.1, 0.37, 0.5, 0.81, 0.99}) {
        const auto cutAt = static_cast<std::size_t>(static_cast<double>(whole.size()) * fraction);
        const std::size_t lineEnd = whole.rfind('\n', cutAt) + 1;
        for (const std::size_t length : {lineEnd, cutAt}) {
            const std::string kept = whole.substr(0, length);
            const fs::path file = folder.path() / "cut.replay";
            std::ofstream(file, std::ios::trunc) << kept;
            const app::LoadedReplay replay = app::loadReplay(file);
            EXPECT_FALSE(replay.problem);
            EXPECT_EQ(replay.cut.has_value(), length != lineEnd) << length;
            const std::string wholeLines = whole.substr(0, lineEnd);
            EXPECT_EQ(
                playBack(file).message(),
                "replay matched " + std::to_string(checkpointsIn(wholeLines)) + " checkpoints")
                << "cut at byte " << length;
        }
    }
}

TEST(Replays, aFileThatIsNoReplayIsRefusedNamingItAndTheLine)
{
    const TemporaryFolder folder;
    const fs::path garbage = folder.path() / "garbage.replay";
    std::ofstream(garbage) << "skylantern replay 1\ngame 0.1.0\n12 key-down fight 32\n";
    const fs::path later = folder.path() / "later.replay";
    std::ofstream(later) << "skylantern replay 1\ngame 99.0.0\n";
    const fs::path rewound = folder.path() / "rewound.replay";
    std::ofstream(rewound) << "skylantern replay 1\ngame 0.1.0\n500 rewound 900\n";
    const struct Case {
        fs::path file;
        std::string problem;
    } cases[] = {
        {folder.path() / "missing.replay", "missing.replay: cannot open it: "},
        {folder.path(), ": line 1: "},
        {garbage, "garbage.replay: line 3: "},
        {later, "later.replay: line 2: "},
        {rewound, "rewound.replay: line 3: "},
    };
    for (const Case& c : cases) {
        const app::LoadedReplay replay = app::loadReplay(c.file);
        ASSERT_TRUE(replay.problem) << c.file;
        EXPECT_TRUE(replay.problem->starts_with(c.file.string())) << *replay.problem;
        EXPECT_NE(replay.problem->find(c.problem), std::string::npos) << *replay.problem;
        EXPECT_EQ(replay.problem->find('\n'), std::string::npos);
    }
}

// The trick without its punch: a replay that goes another way.
std::string trickWithoutItsPunch()
{
    std::string text = contentsOf(kReplays / "winning-trick.replay");
    const std::string punch = "\n10900 key-down fight 32 0\n";
    const auto at = text.find(punch);
    EXPECT_NE(at, std::string::npos);
    return text.replace(at, punch.size(), "\n");
}

// Writes `text` from another thread into whatever `path` is, once it opens: how a pipe or a FIFO
// is filled while the game reads it.
std::thread writeInto(const fs::path& path, std::string text)
{
    return std::thread([path, text = std::move(text)] { std::ofstream(path) << text; });
}

// The game reads a replay once, whatever it comes through: a pipe and a FIFO play as the file
// does, and a file replaced or cut short after it was read plays as it was read. A file that
// went another way through a pipe says so, never that it matched.
TEST(Replays, aReplayIsReadOnceWhereverItComesFrom)
{
    const TemporaryFolder folder;
    struct Case {
        std::string what;
        std::function<app::LoadedReplay(const std::string& text)> load;
    };
    const std::vector<Case> cases{
        {"a file",
         [&folder](const std::string& text) {
             std::ofstream(folder.path() / "plain.replay") << text;
             return app::loadReplay(folder.path() / "plain.replay");
         }},
        {"a pipe",
         [](const std::string& text) {
             std::array<int, 2> ends{};
             EXPECT_EQ(pipe(ends.data()), 0);
             std::thread writer([&ends, &text] {
                 EXPECT_EQ(write(ends[1], text.data(), text.size()),
                           static_cast<ssize_t>(text.size()));
                 close(ends[1]);
             });
             app::LoadedReplay loaded = app::loadReplay("/dev/fd/" + std::to_string(ends[0]));
             writer.join();
             close(ends[0]);
             return loaded;
         }},
        {"a FIFO",
         [&folder](const std::string& text) {
             const fs::path fifo = folder.path() / "fifo.replay";
             fs::remove(fifo);
             EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
             std::thread writer = writeInto(fifo, text);
             app::LoadedReplay loaded = app::loadReplay(fifo);
             writer.join();
             return loaded;
         }},
        {"a file replaced once read",
         [&folder](const std::string& text) {
             const fs::path file = folder.path() / "replaced.replay";
             std::ofstream(file) << text;
             app::LoadedReplay loaded = app::loadReplay(file);
             std::ofstream(file, std::ios::trunc) << "skylantern replay 1\ngame 0.1.0\n5 bogus\n";
             return loaded;
         }},
        {"a file cut short once read",
         [&folder](const std::string& text) {
             const fs::path file = folder.path() / "cut.replay";
             std::ofstream(file) << text;
             app::LoadedReplay loaded = app::loadReplay(file);
             fs::resize_file(file, text.size() / 2);
             return loaded;
         }},
    };
    const std::string trick = contentsOf(kReplays / "winning-trick.replay");
    const std::string matched =
        "replay matched " + std::to_string(checkpointsIn(trick)) + " checkpoints";
    const std::string noPunch = trickWithoutItsPunch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [text, message] :
             {std::pair{trick, matched}, {noPunch, std::string("replay went another way")}}) {
            const app::LoadedReplay loaded = c.load(text);
            ASSERT_FALSE(loaded.problem) << *loaded.problem;
            toolkit::VirtualClock clock;
            const app::PlaybackOutcome outcome = playBack(loaded, clock, {});
            EXPECT_TRUE(outcome.message().starts_with(message)) << outcome.message();
            EXPECT_EQ(outcome.status(), text == trick ? 0 : 1);
        }
    }
}

// A replay that reaches no checkpoint shows nothing the game could be checked against: it is
// no match, and says so.
TEST(Replays, aReplayThatReachesNoCheckpointVerifiesNothing)
{
    const TemporaryFolder folder;
    const std::string walk =
        "skylantern replay 1\ngame 0.1.0\n400 press title Enter\n400 release title Enter\n";
    for (const std::string& text : {walk, walk + "600 close selection\n"}) {
        std::ofstream(folder.path() / "nothing.replay", std::ios::trunc) << text;
        const app::PlaybackOutcome outcome = playBack(folder.path() / "nothing.replay");
        EXPECT_EQ(outcome.message(), "replay verified nothing: no checkpoint was reached");
        EXPECT_EQ(outcome.status(), 1);
    }
}

// A file with a line a year ahead is refused at once, at that line, instead of being played for
// a year of game time; a game left alone records a checkpoint at least once a minute, so that a
// real recording is never refused so.
TEST(Replays, aReplayTakesTimeByTheLinesItHoldsNotByTheMomentsItNames)
{
    const TemporaryFolder folder;
    const fs::path farAhead = folder.path() / "far.replay";
    std::ofstream(farAhead) << "skylantern replay 1\ngame 0.1.0\n"
                               "2000 press title Enter\n2000 release title Enter\n"
                               "31536000000 checkpoint 0123456789abcdef\n";
    const auto started = std::chrono::steady_clock::now();
    const app::LoadedReplay refused = app::loadReplay(farAhead);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    ASSERT_TRUE(refused.problem);
    EXPECT_NE(refused.problem->find("line 5: time 31536000000 comes more than 60000 ms after 2000"),
              std::string::npos)
        << *refused.problem;

    const fs::path idle = folder.path() / "idle.replay";
    {
        toolkit::VirtualClock clock;
        toolkit::Program program(clock, [] {});
        app::ReplayFile out(idle);
        app::Recorder recorder(&out, idle.string());
        recorder.listenTo(program);
        app::defineScreens(program);
        app::start(program);
        program.pump().at(200s,
                          [&program] { input::press(*program.screens().find("title"), key::Tab); });
        program.pump().runUntil(250s);
    }
    const app::LoadedReplay recorded = app::loadReplay(idle);
    EXPECT_FALSE(recorded.problem) << *recorded.problem;
    EXPECT_GE(checkpointsIn(contentsOf(idle)), 4) << contentsOf(idle);
    EXPECT_EQ(playBack(idle).status(), 0);
}

// An event the format cannot hold ends the file where it stands, with one line: every line in it
// reads back, and the run plays on.
TEST(Replays, anEventNoReplayCanHoldEndsTheFileWithOneLine)
{
    const TemporaryFolder folder;
    const fs::path file = folder.path() / "ended.replay";
    RecordedGame game(file);
    game.program.pump().runUntil(2500ms);
    ::testing::internal::CaptureStderr();
    game.recorder.rewoundTo(replay::Milliseconds(2400), replay::Milliseconds(2500));
    game.recorder.rewoundTo(replay::Milliseconds(2450), replay::Milliseconds(2300));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(said.starts_with("skylantern: cannot write the replay " + file.string() + ": "))
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(contentsOf(file).ends_with("\n2500 rewound 2400\n"));
    EXPECT_FALSE(app::loadReplay(file).problem);
}

// While a replay plays, the player's own keys and clicks reach no screen; the keys let through
// do, and recorded input as ever.
TEST(Replays, thePlayersOwnInputIsIgnoredWhileAReplayPlays)
{
    toolkit::VirtualClock clock;
    toolkit::Program program(clock, [] {});
    app::defineScreens(program);
    const fight::testing::FightView fight{
        dynamic_cast<fight::FightScreen&>(program.screens().show("fight"))};
    input::activate(fight);
    const toolkit::recorded::PlayerInputGate gate(
        program,
        [](const toolkit::Screen& /*screen*/, std::int16_t keyCode) { return keyCode == key::P; });
    struct Heard final : toolkit::InputListener {
        std::vector<std::int16_t> keys;
        void keyPressed(toolkit::Screen& /*screen*/, std::int16_t keyCode, std::int16_t /*shift*/,
                        bool /*repeated*/) override
        {
            keys.push_back(keyCode);
        }
    } heard;
    program.addInputListener(heard);
    input::click(fight.startButton);
    input::press(fight, key::Space);
    input::press(fight, key::P);
    program.pump().runFor(10ms);
    EXPECT_FALSE(fight.matchRunning()) << "the player's click on START";
    EXPECT_FALSE(fight.heroPunchTimer.isEnabled()) << "the player's space bar";
    EXPECT_EQ(heard.keys, std::vector<std::int16_t>{key::P});
    ASSERT_TRUE(toolkit::recorded::pressMouse(fight, "START"));
    ASSERT_TRUE(toolkit::recorded::releaseMouse(fight, "START"));
    toolkit::recorded::pressKey(fight, key::Space, 0, false);
    EXPECT_TRUE(fight.matchRunning());
    EXPECT_TRUE(fight.heroPunchTimer.isEnabled());
}

// A replay that cannot be written costs the player nothing but the file: one line says so, and
// the game plays on with its record in memory.
TEST(Replays, aFileThatCannotBeWrittenIsGivenUpWithOneLine)
{
    toolkit::VirtualClock clock;
    toolkit::Program program(clock, [] {});
    app::ReplayFile full("/dev/full");
    ::testing::internal::CaptureStderr();
    app::Recorder recorder(&full, "/dev/full");
    recorder.listenTo(program);
    app::defineScreens(program);
    app::start(program);
    program.pump().runUntil(3s);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "skylantern: cannot write the replay /dev/full; playing on without it\n");
    EXPECT_FALSE(recorder.record().events().empty()) << "the checkpoints, kept in memory";
}

// The game may be killed at any moment: each line is in the file, not in a buffer of the game's,
// as soon as the file has taken it; and the file is the player's alone.
TEST(Replays, everyLineIsInTheFileAsSoonAsItIsTaken)
{
    const TemporaryFolder folder;
    const fs::path file = folder.path() / "taken.replay";
    app::ReplayFile out(file);
    ASSERT_TRUE(out.take("skylantern replay 1\n"));
    EXPECT_EQ(contentsOf(file), "skylantern replay 1\n");
    ASSERT_TRUE(out.take("game 0.1.0\n"));
    EXPECT_EQ(contentsOf(file), "skylantern replay 1\ngame 0.1.0\n");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

class ReplaysFolder : public ::testing::Test {
protected:
    ReplaysFolder() { setenv("XDG_STATE_HOME", state.path().c_str(), 1); }
    ~ReplaysFolder() override { unsetenv("XDG_STATE_HOME"); }
    TemporaryFolder state;
};

TEST_F(ReplaysFolder, isUnderTheStateHomeOrElseUnderHome)
{
    EXPECT_EQ(app::replaysFolder(), state.path() / "skylantern" / "replays");
    setenv("XDG_STATE_HOME", "relative/state", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(app::replaysFolder(), fs::path("/home/player/.local/state/skylantern/replays"));
}

TEST_F(ReplaysFolder, aFolderThatCannotBeMadeIsSaidInOneLine)
{
    const fs::path notAFolder = state.path() / "skylantern";
    std::ofstream(notAFolder) << "a file where the folder would go";
    const app::RecordingOrProblem started = app::startRecording(*app::replaysFolder());
    EXPECT_FALSE(started.recording);
    EXPECT_TRUE(started.problem.starts_with("cannot create " + (notAFolder / "replays").string()))
        << started.problem;
}

TEST_F(ReplaysFolder, aRunMakesTheFolderPrivateAndItsOwnFileByDateAndTime)
{
    const fs::path folder = *app::replaysFolder();
    const app::RecordingOrProblem first = app::startRecording(folder);
    ASSERT_TRUE(first.recording) << first.problem;
    const app::RecordingOrProblem second = app::startRecording(folder);
    ASSERT_TRUE(second.recording) << second.problem;
    for (const fs::path& made : {folder, folder.parent_path()}) {
        struct stat status {};
        ASSERT_EQ(stat(made.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700U) << made;
    }
    const std::regex name(R"(\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}(-\d+)?\.replay)");
    EXPECT_TRUE(std::regex_match(first.recording->path.filename().string(), name));
    EXPECT_NE(first.recording->path, second.recording->path);
}

TEST_F(ReplaysFolder, keepsTheNewestFiftyOfItsOwnAndNothingElseIsTouched)
{
    const fs::path folder = *app::replaysFolder();
    fs::create_directories(folder);
    for (int day = 1; day <= 28; ++day) {
        for (const char* suffix : {"", "-2"}) {
            std::ofstream(folder
                          / ("2001-02-" + std::string(day < 10 ? "0" : "") + std::to_string(day)
                             + "_10-00-00" + suffix + ".replay"));
        }
    }
    // Names the game never gives, older than all of its own where they have a moment; a suffix
    // too long for a number once stopped the game at its start.
    const std::set<std::string> foreign{"notes.txt",
                                        "2001-01-01_00-00-00.replay.bak",
                                        "old.replay",
                                        "2001-01-01_00-00-00-99999999999.replay",
                                        "2001-01-01_00-00-00-.replay",
                                        "2001-01-01_00-00-00--2.replay",
                                        "2001-01-01_00-00-00-+2.replay",
                                        "2001-01-01_00-00-00-2x.replay",
                                        "2001-01-0a_00-00-00.replay",
                                        "2001-01-01 00-00-00.replay"};
    for (const std::string& name : foreign) {
        std::ofstream(folder / name);
    }
    const app::RecordingOrProblem started = app::startRecording(folder);
    ASSERT_TRUE(started.recording) << started.problem;
    int replays = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        replays += !foreign.contains(entry.path().filename().string());
    }
    EXPECT_EQ(replays, 50);
    // 57 with the new one: the oldest seven go, up to the first of the fourth day.
    EXPECT_FALSE(fs::exists(folder / "2001-02-04_10-00-00.replay")) << "the seventh oldest";
    EXPECT_TRUE(fs::exists(folder / "2001-02-04_10-00-00-2.replay")) << "the eighth oldest";
    EXPECT_TRUE(fs::exists(started.recording->path));
    for (const std::string& name : foreign) {
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    }
}

// A file named as the game names its replays, last written `age` ago (negative: later than now).
void makeReplay(const fs::path& folder, const std::string& name, std::chrono::seconds age)
{
    std::ofstream(folder / name) << "skylantern replay 1\ngame 0.1.0\n";
    fs::last_write_time(folder / name, fs::file_time_type::clock::now() - age);
}

// The game's name for the replay of a run on day `day` (10 to 99) of a month long past.
std::string replayOfDay(int day) { return "2001-02-" + std::to_string(day) + "_10-00-00.replay"; }

// Replays of days 10, 11, ... each last written an hour after the one before; their names.
std::vector<std::string> makeDailyReplays(const fs::path& folder, int count)
{
    std::vector<std::string> names;
    for (int day = 10; day < 10 + count; ++day) {
        names.push_back(replayOfDay(day));
        makeReplay(folder, names.back(), std::chrono::hours(1000 - day));
    }
    return names;
}

// The game deletes only replays it wrote, and never the one it is writing: not when fifty are
// named and last written later than now (the clock was put back, or the time zone changed), nor
// one with a second name, nor one of another user's; and nothing in a folder that is a link to
// another, which it says in one line.
TEST_F(ReplaysFolder, prunesOnlyTheGamesOwnReplaysAndNeverTheOneItWrites)
{
    struct Case {
        std::string what;
        // Makes the folder's replays; returns the names that must stay.
        std::function<std::set<std::string>(const fs::path& folder)> arrange;
        int replaysLeft;
        bool folderIsALink = false;
    };
    const bool root = geteuid() == 0;
    const std::vector<Case> cases{
        {"fifty later than now",
         [](const fs::path& folder) {
             std::set<std::string> stay;
             for (int second = 10; second < 60; ++second) {
                 const std::string name = "2099-01-01_00-00-" + std::to_string(second) + ".replay";
                 makeReplay(folder, name, std::chrono::seconds(second) - std::chrono::days(365));
                 if (second != 59) {
                     stay.insert(name);
                 }
             }
             return stay;
         },
         50},
        {"a second name",
         [](const fs::path& folder) {
             const std::vector<std::string> names = makeDailyReplays(folder, 55);
             fs::create_hard_link(folder / names.front(), folder.parent_path() / "kept");
             return std::set<std::string>{names.front()};
         },
         51},
        {"another user's",
         [root](const fs::path& folder) {
             const std::vector<std::string> names = makeDailyReplays(folder, 55);
             if (!root) {
                 return std::set<std::string>{};
             }
             EXPECT_EQ(chown((folder / names.front()).c_str(), 65534, 65534), 0);
             return std::set<std::string>{names.front()};
         },
         root ? 51 : 50},
        {"a folder that is a link",
         [](const fs::path& folder) {
             const fs::path elsewhere = folder.parent_path() / "elsewhere";
             fs::create_directories(elsewhere);
             fs::create_directory_symlink(elsewhere, folder);
             const std::vector<std::string> names = makeDailyReplays(elsewhere, 60);
             return std::set<std::string>(names.begin(), names.end());
         },
         61, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = state.path() / c.what / "replays";
        fs::create_directories(c.folderIsALink ? folder.parent_path() : folder);
        const std::set<std::string> stay = c.arrange(folder);

        const app::RecordingOrProblem started = app::startRecording(folder);

        ASSERT_TRUE(started.recording) << started.problem;
        struct stat written {};
        ASSERT_EQ(fstat(started.recording->file.descriptor(), &written), 0);
        EXPECT_EQ(written.st_nlink, 1U) << "the file being written is still in the folder";
        EXPECT_TRUE(fs::exists(started.recording->path));
        for (const std::string& name : stay) {
            EXPECT_TRUE(fs::exists(folder / name)) << name;
        }
        int replays = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            replays += entry.path().extension() == ".replay";
        }
        EXPECT_EQ(replays, c.replaysLeft);
        EXPECT_EQ(started.note.has_value(), c.folderIsALink);
        if (started.note) {
            EXPECT_NE(started.note->find("is a link"), std::string::npos) << *started.note;
        }
    }
}

}  // namespace
