#pragma once

#include "toolkit/clock.h"
#include "toolkit/sound.h"

#include <string>
#include <vector>

namespace toolkit {
class EventPump;
}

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

}  // namespace toolkit::testing
