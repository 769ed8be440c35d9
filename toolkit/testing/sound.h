#pragma once

#include "toolkit/clock.h"
#include "toolkit/sound.h"

#include <cstdint>
#include <string>
#include <vector>

namespace toolkit {
class EventPump;
namespace detail {
class MixWitness;
}
}  // namespace toolkit

namespace toolkit::testing {

// Sound effects that only note which effect was asked for and when, on the pump's clock.
class RecordingSound final : public SoundEffects {
public:
    struct Request {
        Nanoseconds time;
        std::string effect;
        bool operator==(const Request&) const = default;
    };

    explicit RecordingSound(const EventPump& pump) : pump_(pump) {}
    void play(const std::string& effect) override;
    [[nodiscard]] const std::vector<Request>& requests() const { return requests_; }

private:
    const EventPump& pump_;
    std::vector<Request> requests_;
};

// What a benchmark or a test reads of the game's own effect player, which must not be muted: how
// many requests it has been handed, and, through a witness, when its mix takes them in.
class EffectPlayerProbe {
public:
    explicit EffectPlayerProbe(EffectPlayer& player) : player_(player) {}

    // Counting the one just made.
    [[nodiscard]] std::uint64_t requestsMade() const;
    // The witness hears, on the device's thread, of every buffer the mix starts from now on; it
    // must outlive the player.
    void watchWith(detail::MixWitness& witness);

private:
    EffectPlayer& player_;
};

}  // namespace toolkit::testing
