#include "effects.h"

#include <cmath>
#include <numbers>

namespace effects {

using namespace synth;

namespace {

// How loud each kind of effect peaks, as a share of full scale. Blows are loud, the jingles
// sit under them and a button's click is barely there.
constexpr double kBlowPeak = 0.8;
constexpr double kHitPeak = 0.85;
constexpr double kWhooshPeak = 0.7;
constexpr double kJinglePeak = 0.6;
constexpr double kClickPeak = 0.2;

// A blow landing on a body: a low sine that drops in pitch, started by a short knock of
// filtered noise, rounded off so that it thumps rather than beeps.
struct Thud {
    double seconds;
    double startHz, endHz, dropSeconds;
    double decaySeconds;
    double knockHz;
    std::uint32_t seed;
};

Samples thud(const Thud& t)
{
    const Samples body = shaped(sine(t.seconds, glide(t.startHz, t.endHz, t.dropSeconds)),
                                strike(0.002, t.decaySeconds));
    const Samples knock = shaped(lowPass(noise(t.seconds, t.seed), glide(t.knockHz, 300, 0.03)),
                                 strike(0.001, 0.012));
    return finished(saturated(mixed({{body, 1.0}, {knock, 0.5}}), 2.0), kBlowPeak);
}

// A hit that hurts: a slap of band-limited noise over a deep thump and a short groan.
struct Smack {
    double slapHz;
    double thumpHz;
    double groanHz;
    std::uint32_t seed;
};

Samples smack(const Smack& s)
{
    constexpr double kSeconds = 0.3;
    const Samples slap = shaped(bandPass(noise(kSeconds, s.seed), glide(s.slapHz, 450, 0.08), 1.2),
                                strike(0.001, 0.035));
    const Samples thump = shaped(sine(kSeconds, glide(s.thumpHz, 45, 0.1)), strike(0.002, 0.07));
    const Samples groan =
        shaped(lowPass(softSquare(kSeconds, glide(s.groanHz, s.groanHz * 0.7, 0.2)),
                       [](double) { return 900.0; }),
               note(0.01, 0.22, 0.12));
    return finished(saturated(mixed({{slap, 1.0}, {thump, 0.8}, {groan, 0.25}}), 3.0), kHitPeak);
}

Samples heroJump()
{
    constexpr double kSeconds = 0.24;
    const Samples rise = shaped(sine(kSeconds, glide(220, 660, 0.18)), note(0.01, 0.22, 0.1));
    const Samples air =
        shaped(bandPass(noise(kSeconds, 31), glide(600, 2400, 0.2), 2), note(0.02, 0.22, 0.12));
    return finished(mixed({{rise, 1.0}, {air, 0.6}}), kBlowPeak);
}

// Wood on wood: two damped tones and a click.
Samples heroBlock()
{
    constexpr double kSeconds = 0.14;
    const Samples low = shaped(sine(kSeconds, [](double) { return 420.0; }), strike(0.001, 0.03));
    const Samples high = shaped(sine(kSeconds, [](double) { return 980.0; }), strike(0.001, 0.015));
    const Samples tick = shaped(bandPass(
                                    noise(kSeconds, 47), [](double) { return 1500.0; }, 3),
                                strike(0.0005, 0.006));
    return finished(mixed({{low, 1.0}, {high, 0.5}, {tick, 0.8}}), kBlowPeak);
}

// Rushing air that swells and fades as the centre of its band climbs and falls back, over a
// low rumble.
Samples fireball()
{
    constexpr double kSeconds = 0.8;
    const Curve sweep = [](double t) {
        const double arc = std::sin(std::numbers::pi * t / kSeconds);
        return 350 + 2200 * arc * arc;
    };
    const Samples rush = bandPass(noise(kSeconds, 73), sweep, 3);
    const Samples rumble = lowPass(noise(kSeconds, 79), [](double) { return 250.0; });
    return finished(shaped(mixed({{rush, 1.0}, {rumble, 1.5}}), note(0.1, kSeconds, 0.4)),
                    kWhooshPeak);
}

// A short tune: each note a softened square with a sine an octave below, notes `gap` seconds
// apart, the last one held.
Samples jingle(const std::vector<double>& notesHz, double gap, double lastHeld, double toneHz)
{
    Samples tune;
    for (std::size_t i = 0; i < notesHz.size(); ++i) {
        const bool last = i + 1 == notesHz.size();
        const double length = last ? lastHeld : gap * 1.2;
        const double hz = notesHz[i];
        const Samples tone = lowPass(mixed({{softSquare(length, [hz](double) { return hz; }), 0.6},
                                            {sine(length, [hz](double) { return hz / 2; }), 0.5}}),
                                     [toneHz](double) { return toneHz; });
        addAt(tune, shaped(tone, note(0.005, length, length * 0.5)), gap * static_cast<double>(i));
    }
    return finished(tune, kJinglePeak);
}

Samples heroWins() { return jingle({523.25, 659.25, 783.99, 1046.5}, 0.11, 0.45, 3000); }

Samples opponentWins() { return jingle({440.0, 349.23, 293.66, 220.0}, 0.15, 0.5, 1800); }

// A button going down: a soft, short tick.
Samples click()
{
    constexpr double kSeconds = 0.02;
    const Samples tone =
        shaped(sine(kSeconds, [](double) { return 1200.0; }), strike(0.0005, 0.003));
    const Samples tick = shaped(bandPass(
                                    noise(kSeconds, 97), [](double) { return 2500.0; }, 2),
                                strike(0.0002, 0.0015));
    return finished(mixed({{tone, 1.0}, {tick, 0.5}}), kClickPeak);
}

}  // namespace

std::vector<Effect> all()
{
    return {
        {"hero_punch", thud({0.2, 160, 55, 0.08, 0.05, 2500, 11})},
        {"hero_kick", thud({0.28, 120, 42, 0.12, 0.08, 1800, 13})},
        {"hero_jump", heroJump()},
        {"hero_block", heroBlock()},
        {"opponent_punch", thud({0.22, 130, 48, 0.09, 0.06, 1600, 17})},
        {"opponent_kick", thud({0.32, 100, 38, 0.14, 0.1, 1400, 19})},
        {"hit_opponent", smack({1400, 95, 160, 23})},
        {"hit_hero", smack({1000, 80, 210, 29})},
        {"fireball", fireball()},
        {"hero_wins", heroWins()},
        {"opponent_wins", opponentWins()},
        {"click", click()},
    };
}

}  // namespace effects
