// What the player hears of a match: the effects the fight asks for, and when, in virtual time,
// through the game's own wiring into a recording of the requests. Button clicks are heard too.

#include "fight_fixture.h"

#include "assets/sounds.h"
#include "toolkit/keys.h"
#include "toolkit/testing/sound.h"

namespace {

namespace key = toolkit::key;
using Heard = std::vector<toolkit::testing::RecordingSound::Request>;

class FightSounds : public FightTest {
protected:
    FightSounds() { app::playSoundsThrough(program, recording); }

    [[nodiscard]] const Heard& heard() const { return recording.requests(); }

    toolkit::testing::RecordingSound recording{program.pump()};
};

// Each blow as its pass begins, not as its key is pressed; a press during the action's own pass
// adds nothing. The opponent's kicks at a hero this far away show nothing and are not heard; its
// punches lunge and are. The step and the duck are silent; the fireball is heard at once.
TEST_F(FightSounds, eachActionIsHeardOncePerPassWithTheAttackItProvokes)
{
    click(fight.startButton);
    fight.opponentWalkTimer.setEnabled(false);  // the opponent stays far off
    pressAt(1000ms, key::Up);
    pressAt(1100ms, key::Up);  // inside the jump
    pressAt(2000ms, key::B);
    pressAt(3000ms, key::V);
    pressAt(4000ms, key::N);
    pressAt(5000ms, key::Down);
    pressAt(6000ms, key::Left);
    runUntil(8s);

    // The opponent's attacks go first when both fall due together, being earlier in the bank; a
    // punch out of reach plays its frames, so the hero's pass due with it begins inside its
    // first frame wait, a millisecond later.
    EXPECT_EQ(heard(), (Heard{
                           {0ms, sounds::kButtonClick},
                           {1022ms, sounds::kHeroJump},
                           {2022ms, sounds::kOpponentPunch},
                           {2023ms, sounds::kHeroBlock},
                           {3022ms, sounds::kOpponentPunch},
                           {3023ms, sounds::kHeroKick},
                           {4000ms, sounds::kFireball},
                           {5022ms, sounds::kOpponentPunch},
                       }));
}

// The winning trick: the punch at 8.9 s lands, and Restart and START inside the hit pass leave
// its last ten ticks to count. The pass counts nineteen ticks and is heard once; the two clicks
// are all that Restart and START add; the banner is heard as it shows.
TEST_F(FightSounds, aHeroWinIsHeardBlowByBlow)
{
    click(fight.startButton);
    pressAt(8900ms, key::Space);
    clickAt(9125ms, fight.restartButton);
    clickAt(9130ms, fight.startButton);
    runUntil(12s);

    ASSERT_TRUE(fight.heroWinsBanner.isVisible());
    EXPECT_EQ(heard(), (Heard{
                           {0ms, sounds::kButtonClick},
                           {8922ms, sounds::kOpponentKick},
                           {8923ms, sounds::kHeroPunch},
                           {8944ms, sounds::kHitOnHero},
                           {8945ms, sounds::kHitOnOpponent},
                           {9125ms, sounds::kButtonClick},
                           {9130ms, sounds::kButtonClick},
                           {9345ms, sounds::kHeroWins},
                       }));
}

// The opponent walks up and punches the still hero twice; then each block provokes more of its
// punches, which land unseen from close by, each heard with the hit it brings. The tenth hit ends
// the match in the same millisecond; the punch after it is heard, but no longer counts.
TEST_F(FightSounds, anOpponentWinIsHeardPunchByPunch)
{
    click(fight.startButton);
    for (toolkit::Nanoseconds at : {10000ms, 10500ms, 11000ms}) {
        pressAt(at, key::B);
    }
    runUntil(12s);

    ASSERT_TRUE(fight.opponentWinsBanner.isVisible());
    EXPECT_EQ(heard(), (Heard{
                           {0ms, sounds::kButtonClick},       {9219ms, sounds::kOpponentPunch},
                           {9241ms, sounds::kHitOnHero},      {9637ms, sounds::kOpponentPunch},
                           {9659ms, sounds::kHitOnHero},      {10022ms, sounds::kOpponentPunch},
                           {10022ms, sounds::kHeroBlock},     {10044ms, sounds::kHitOnHero},
                           {10263ms, sounds::kOpponentPunch}, {10285ms, sounds::kHitOnHero},
                           {10301ms, sounds::kOpponentPunch}, {10323ms, sounds::kHitOnHero},
                           {10522ms, sounds::kOpponentPunch}, {10522ms, sounds::kHeroBlock},
                           {10544ms, sounds::kHitOnHero},     {10763ms, sounds::kOpponentPunch},
                           {10785ms, sounds::kHitOnHero},     {10801ms, sounds::kOpponentPunch},
                           {10823ms, sounds::kHitOnHero},     {11022ms, sounds::kOpponentPunch},
                           {11022ms, sounds::kHeroBlock},     {11044ms, sounds::kHitOnHero},
                           {11263ms, sounds::kOpponentPunch}, {11285ms, sounds::kHitOnHero},
                           {11285ms, sounds::kOpponentWins},  {11301ms, sounds::kOpponentPunch},
                       }));
}

// A hit pass whose count Restart has reset ends against the reset count: nothing heard but the
// hit as its pass began, whatever its ticks counted before, and Restart's click.
TEST_F(FightSounds, aRestartInsideAHitPassAddsNothingButItsClick)
{
    startMatchQuietly();
    fight.hitOnOpponentTimer.setEnabled(true);
    clickAt(375ms, fight.restartButton);
    runFor(1s);

    EXPECT_FALSE(fight.heroWinsBanner.isVisible());
    EXPECT_EQ(heard(), (Heard{{22ms, sounds::kHitOnOpponent}, {375ms, sounds::kButtonClick}}));
}

// The opponent's blows are heard when the player sees or feels them: a punch that lands unseen or
// lunges from afar, a kick that plays its frames; a punch at exactly its reach and a kick from
// farther than its frames show are silent.
TEST_F(FightSounds, theOpponentsBlowsAreHeardWhenTheyLandOrShow)
{
    struct Row {
        const char* name;
        toolkit::Timer& attack;
        toolkit::Twips distance;  // the hero's Left less the opponent's
        bool heard;
    };
    auto& f = fight;
    const std::vector<Row> rows{
        {"punch within reach", f.opponentPunchTimer, 1499, true},
        {"punch at its reach", f.opponentPunchTimer, 1500, false},
        {"punch from afar", f.opponentPunchTimer, 1501, true},
        {"kick with its frames", f.opponentKickTimer, 1999, true},
        {"kick from too far", f.opponentKickTimer, 2000, false},
    };
    f.opponentWalkBusy.take();  // no walk starts inside the attacks' waits
    for (const Row& row : rows) {
        opponent().setLeft(1000);
        hero().setLeft(1000 + row.distance);
        const auto before = heard().size();
        const auto armedAt = now();
        row.attack.setEnabled(true);
        runFor(500ms);
        const auto sound =
            &row.attack == &f.opponentPunchTimer ? sounds::kOpponentPunch : sounds::kOpponentKick;
        const Heard expected = row.heard ? Heard{{armedAt + 22ms, sound}} : Heard{};
        EXPECT_EQ(Heard(heard().begin() + static_cast<std::ptrdiff_t>(before), heard().end()),
                  expected)
            << row.name;
        disarmAllButTheMatch();
    }
}

}  // namespace
