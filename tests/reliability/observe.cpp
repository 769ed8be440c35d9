#include "observe.h"

#include "assets/pictures.h"
#include "fight/screen.h"
#include "fight/testing/view.h"
#include "toolkit/picture.h"
#include "toolkit/program.h"
#include "toolkit/pump.h"
#include "toolkit/screen.h"

#include <chrono>
#include <initializer_list>
#include <string_view>

namespace reliability {

namespace {

// A fighter's picture by its asset's file name without folder or extension ("hero_idle"). Only
// the fight's pictures are looked at: the fight screen holds them, so none is decoded again.
std::string pictureName(const toolkit::Picture& picture)
{
    for (const char* asset : pictures::kAll) {
        if (std::string_view(asset).starts_with("fight/")
            && picture == toolkit::Picture::fromAsset(asset)) {
            const std::string name = asset;
            const auto start = name.find('/') + 1;
            return name.substr(start, name.rfind('.') - start);
        }
    }
    return "?";
}

std::string bits(std::initializer_list<bool> values)
{
    std::string text;
    for (const bool value : values) {
        text += value ? '1' : '0';
    }
    return text;
}

std::string fighter(const toolkit::ImageBox& box)
{
    return std::to_string(box.left()) + "," + std::to_string(box.top()) + ","
           + std::to_string(box.width()) + "x" + std::to_string(box.height()) + " "
           + pictureName(box.picture());
}

std::string pipsShown(const fight::PipRow& row)
{
    std::string shown;
    for (std::size_t pip = 0; pip < row.size(); ++pip) {
        shown += row[pip].isVisible() ? '1' : '0';
    }
    return shown;
}

std::string fightState(const fight::testing::FightView& f)
{
    std::string state = "hero " + fighter(f.hero) + " opponent " + fighter(f.opponent);
    state += " hits " + std::to_string(f.hitsOnOpponent) + "/" + std::to_string(f.hitsOnHero);
    std::string armed;
    std::string busy;
    for (const auto& banked : f.timerBank()) {
        armed += banked.timer.isEnabled() ? '1' : '0';
        if (banked.busy != nullptr) {
            busy += banked.busy->isSet() ? '1' : '0';
        }
    }
    state += " armed " + armed + " busy " + busy;
    state += " shown "
             + bits({f.startButton.isVisible(), f.restartButton.isVisible(),
                     f.continueButton.isVisible(), f.heroWinsBanner.isVisible(),
                     f.opponentWinsBanner.isVisible(), f.heroPerfect.isVisible(),
                     f.opponentPerfect.isVisible(), f.fireball.isVisible()});
    state += " fireball " + std::to_string(f.fireball.left());
    state += " pips " + pipsShown(f.opponentPips) + " " + pipsShown(f.heroPips);
    return state;
}

}  // namespace

std::string observableState(const toolkit::Program& program)
{
    const toolkit::Screens& screens = program.screens();
    std::string state = "[";
    for (const std::string& name : screens.visible()) {
        state += screens.find(name)->caption() + ";";
    }
    state += "]";
    if (auto* f = dynamic_cast<fight::FightScreen*>(screens.find("fight"))) {
        state += " " + fightState(fight::testing::FightView(*f));
    }
    return state;
}

std::uint64_t mix(std::uint64_t digest, const std::string& text)
{
    constexpr std::uint64_t kFnvPrime = 1099511628211ULL;
    for (const char c : text) {
        digest = (digest ^ static_cast<unsigned char>(c)) * kFnvPrime;
    }
    return digest;
}

EveryMillisecond::EveryMillisecond(toolkit::Program& program) : program_(program) { schedule(); }

void EveryMillisecond::schedule()
{
    toolkit::EventPump& pump = program_.pump();
    pump.at(pump.now() + std::chrono::milliseconds(1), [this] {
        const toolkit::EventPump& pump = program_.pump();
        digest_ =
            mix(digest_, std::to_string(pump.now() / std::chrono::milliseconds(1)) + " "
                             + std::to_string(pump.depth()) + " " + observableState(program_));
        schedule();
    });
}

}  // namespace reliability
