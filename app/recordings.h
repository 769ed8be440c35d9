#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace app {

// Where the game keeps the replays of its runs: $XDG_STATE_HOME/skylantern/replays, or
// ~/.local/state/skylantern/replays when XDG_STATE_HOME is unset or not an absolute path.
// Nothing when neither it nor HOME gives an absolute path.
[[nodiscard]] std::optional<std::filesystem::path> replaysFolder();

// How many replays the folder keeps: the newest, the one being written among them.
inline constexpr std::size_t kReplaysKept = 50;

// A replay file opened for this run's record.
struct NewRecording {
    std::filesystem::path path;
    std::ofstream file;
};

// Creates the folder where missing, private to the player (0700), and in it a new file named by
// the local date and time ("2026-12-13_22-15-03.replay", "...-03-2.replay" when that is taken),
// then deletes the oldest of the game's own replays beyond kReplaysKept. Returns the file, or
// one line saying why there is none.
struct RecordingOrProblem {
    std::unique_ptr<NewRecording> recording;
    std::string problem;
};
[[nodiscard]] RecordingOrProblem startRecording(const std::filesystem::path& folder);

}  // namespace app
