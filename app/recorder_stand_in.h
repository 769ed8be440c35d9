#pragma once

// A stand-in for the game's recorder, of the shape the rewind needs from it: the run's events in
// memory and the rewind's cut. It keeps them in memory alone and writes no file. The real
// recorder takes its place.

#include "replay/format.h"
#include "toolkit/program.h"

#include <cstdint>
#include <string>
#include <vector>

namespace app {

class Recorder final : public toolkit::InputListener {
public:
    // Hears the program's input from now on, each event at the millisecond the pump is in.
    void listenTo(toolkit::Program& program);

    [[nodiscard]] const std::vector<replay::Event>& events() const { return events_; }
    // The game went back from `now` to `to`: the events after `to` are no longer part of it.
    void rewoundTo(replay::Milliseconds to, replay::Milliseconds now);

    void keyPressed(toolkit::Screen& screen, std::int16_t keyCode, std::int16_t shiftState,
                    bool repeated) override;
    void keyReleased(toolkit::Screen& screen, std::int16_t keyCode, std::int16_t shiftState,
                     bool repeated) override;
    void mousePressed(toolkit::Screen& screen, const std::string& control) override;
    void mouseReleased(toolkit::Screen& screen, const std::string& control) override;
    void menuChosen(toolkit::Screen& screen, const std::string& menu,
                    const std::string& item) override;
    void windowClosed(toolkit::Screen& screen) override;

private:
    void record(replay::Action action);
    [[nodiscard]] std::string nameOf(const toolkit::Screen& screen) const;

    toolkit::Program* program_ = nullptr;
    std::vector<replay::Event> events_;
};

}  // namespace app
