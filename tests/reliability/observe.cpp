/*
 * Digests a running game through a chain of one-shot looks, each booking the next.
 */
#include "observe.h"

#include "toolkit/program.h"
#include "toolkit/pump.h"

#include <chrono>
#include <string>

namespace reliability {

EveryMillisecond::EveryMillisecond(toolkit::Program& program) : program_(program) { schedule(); }

void EveryMillisecond::schedule()
{
    toolkit::EventPump& pump = program_.pump();
    // The waiting look holds `this`, so the pump must not run on after the observer is destroyed.
    pump.at(pump.now() + std::chrono::milliseconds(1), [this] {
        const toolkit::EventPump& pump = program_.pump();
        // At 12 ms and depth 2 the text starts "12 2 ".
        digest_ =
            mix(digest_, std::to_string(pump.now() / std::chrono::milliseconds(1)) + " "
                             + std::to_string(pump.depth()) + " " + observableState(program_));
        schedule();
    });
}

}  // namespace reliability
