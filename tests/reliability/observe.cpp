#include "observe.h"

#include "fight/screen.h"
#include "toolkit/picture.h"
#include "toolkit/program.h"
#include "toolkit/screen.h"

#include <array>
#include <initializer_list>

namespace reliability {

namespace {

// A fighter's picture by the name of its asset.
std::string pictureName(const toolkit::Picture& picture)
{
    static const std::array<const char*, 14> kFighterPictures{
        "hero_idle",   "hero_stand",   "hero_jump",   "hero_duck",   "hero_punch",
        "hero_block",  "hero_kick",    "hero_hurt",   "korvax_idle", "korvax_step",
        "korvax_kick", "korvax_punch", "korvax_hurt", "fireball"};
    for (const char* name : kFighterPictures) {
        if (picture == toolkit::Picture::fromAsset(std::string("fight/") + name + ".bmp")) {
            return name;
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

std::string fightState(const fight::fight1& f)
{
    std::string state = "hero " + fighter(f.Player[0]) + " opponent " + fighter(f.Player[1]);
    state += " hits " + std::to_string(f.OpponentHits) + "/" + std::to_string(f.HeroHits);
    state += " armed "
             + bits({f.walk.isEnabled(), f.hitt.isEnabled(), f.compunch.isEnabled(),
                     f.kick22.isEnabled(), f.Hit1.isEnabled(), f.Kick.isEnabled(),
                     f.Block.isEnabled(), f.Space.isEnabled(), f.Duck.isEnabled(), f.Y.isEnabled(),
                     f.Game.isEnabled(), f.X.isEnabled()});
    state +=
        " busy "
        + bits({f.walkBusy.isSet(), f.hittBusy.isSet(), f.compunchBusy.isSet(),
                f.kick22Busy.isSet(), f.Hit1Busy.isSet(), f.KickBusy.isSet(), f.BlockBusy.isSet(),
                f.SpaceBusy.isSet(), f.DuckBusy.isSet(), f.YBusy.isSet(), f.XBusy.isSet()});
    state += " shown "
             + bits({f.Command1.isVisible(), f.Command2.isVisible(), f.Command3.isVisible(),
                     f.Label1.isVisible(), f.Label2.isVisible(), f.Label4.isVisible(),
                     f.Label5.isVisible(), f.fireball.isVisible()});
    state += " fireball " + std::to_string(f.fireball.left());
    state += " pips "
             + bits({f.Image26.isVisible(), f.Image25.isVisible(), f.Image24.isVisible(),
                     f.Image23.isVisible(), f.Image22.isVisible(), f.Image21.isVisible(),
                     f.Image20.isVisible(), f.Image19.isVisible(), f.Image18.isVisible(),
                     f.Image17.isVisible()})
             + " "
             + bits({f.Image27.isVisible(), f.Image28.isVisible(), f.Image29.isVisible(),
                     f.Image30.isVisible(), f.Image31.isVisible(), f.Image32.isVisible(),
                     f.Image33.isVisible(), f.Image34.isVisible(), f.Image35.isVisible(),
                     f.Image36.isVisible()});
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
    if (const auto* f = dynamic_cast<const fight::fight1*>(screens.find("fight1"))) {
        state += " " + fightState(*f);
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

}  // namespace reliability
