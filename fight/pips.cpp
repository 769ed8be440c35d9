/*
 * Lays out a fighter's row of pips and hides them as hits land, storing them in the order they are
 * lost.
 */
#include "fight/pips.h"

namespace fight {

namespace {
constexpr toolkit::Twips kPipSpacing = 120;
constexpr toolkit::Twips kPipTop = 0;
}  // namespace

PipRow::PipRow(toolkit::Container& panel, const toolkit::Picture& pip, FirstLost firstLost)
{
    // From the right: a control created earlier lies above one created later.
    for (int place = kPipsPerFighter - 1; place >= 0; --place) {
        // With RightEnd the rightmost place gets index 0; otherwise the leftmost does.
        const int order = firstLost == FirstLost::RightEnd ? kPipsPerFighter - 1 - place : place;
        pips_.at(static_cast<std::size_t>(order)) = std::make_unique<toolkit::ImageBox>(
            panel, kPipSpacing * static_cast<toolkit::Twips>(place), kPipTop, pip);
    }
}

void PipRow::showAll()
{
    for (const auto& pip : pips_) {
        pip->show();
    }
}

void PipRow::hideForCount(std::int16_t hits)
{
    // Hides one pip only: count 3 hides index 2. Zero or a count past the row changes nothing.
    if (hits >= 1 && hits <= kPipsPerFighter) {
        pips_.at(static_cast<std::size_t>(hits - 1))->hide();
    }
}

}  // namespace fight
