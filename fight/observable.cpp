/*
 * Writes the fight's state as one line of text: both fighters' places, sizes and pictures, the hit
 * counts, then timers, busy flags, visible controls and pips as strings of 0 and 1. It only reads
 * the screen, and the order of the fields is fixed.
 */
#include "fight/screen.h"

#include "assets/pictures.h"
#include "toolkit/picture.h"

#include <initializer_list>
#include <string_view>

namespace fight {

namespace {

// A fighter's picture by its asset's file name without folder or extension ("hero_idle"). Only
// the fight's pictures are looked at: the fight screen holds them, so none is decoded again.
std::string pictureName(const toolkit::Picture& picture)
{
    for (const char* asset : pictures::kAll) {
        if (std::string_view(asset).starts_with("fight/")
            && picture == toolkit::Picture::fromAsset(asset)) {
            // For a name like "fight/hero_idle.x" the slash is at 5 and the dot at 15, so nine
            // characters from 6 are kept.
            const std::string name = asset;
            const auto start = name.find('/') + 1;
            return name.substr(start, name.rfind('.') - start);
        }
    }
    // Reached when the box shows none of the fight's pictures.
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

// Digits follow the order in which pips are lost, not their places on screen, so a fireball at a
// full row clears the first five.
std::string pipsShown(const PipRow& row)
{
    std::string shown;
    for (std::size_t pip = 0; pip < row.size(); ++pip) {
        shown += row[pip].isVisible() ? '1' : '0';
    }
    return shown;
}

}  // namespace

std::string FightScreen::observableState()
{
    std::string state = "hero " + fighter(hero) + " opponent " + fighter(opponent);
    state += " hits " + std::to_string(hitsOnOpponent_) + "/" + std::to_string(hitsOnHero_);
    std::string armed;
    std::string busy;
    for (const auto& banked : timerBank()) {
        armed += banked.timer.isEnabled() ? '1' : '0';
        // A timer without a busy flag adds a digit to `armed` only, so the two strings need not
        // line up.
        if (banked.busy != nullptr) {
            busy += banked.busy->isSet() ? '1' : '0';
        }
    }
    state += " armed " + armed + " busy " + busy;
    state += " shown "
             + bits({startButton.isVisible(), restartButton.isVisible(), continueButton.isVisible(),
                     heroWinsBanner.isVisible(), opponentWinsBanner.isVisible(),
                     heroPerfect.isVisible(), opponentPerfect.isVisible(), fireball.isVisible()});
    // Reported even while the fireball is hidden; the last "shown" digit tells which.
    state += " fireball " + std::to_string(fireball.left());
    state += " pips " + pipsShown(opponentPips) + " " + pipsShown(heroPips);
    return state;
}

}  // namespace fight
