#pragma once

// A fighter's ten pips of health in its panel. Both rows empty from the middle of the window
// outwards: the opponent's (left panel) from its right end, the hero's (right panel) from its
// left end.

#include "toolkit/controls.h"

#include <array>
#include <cstdint>
#include <memory>

namespace fight {

inline constexpr int kPipsPerFighter = 10;

// Which end of its panel a row of pips loses first.
enum class FirstLost { RightEnd, LeftEnd };

// Ten pips 120 twips apart, each 135 wide, so that each lies over the last pixel column of its
// left-hand neighbour. Indexed in the order hits take them: [0] goes at a count of 1.
class PipRow {
public:
    PipRow(toolkit::Container& panel, const toolkit::Picture& pip, FirstLost firstLost);

    [[nodiscard]] toolkit::ImageBox& operator[](std::size_t i) { return *pips_.at(i); }
    [[nodiscard]] const toolkit::ImageBox& operator[](std::size_t i) const { return *pips_.at(i); }
    [[nodiscard]] constexpr std::size_t size() const { return pips_.size(); }

    void showAll();
    // The pip a hit pass hides when its count ends at `hits`; a count outside 1..10 hides none.
    void hideForCount(std::int16_t hits);

private:
    std::array<std::unique_ptr<toolkit::ImageBox>, kPipsPerFighter> pips_;
};

}  // namespace fight
