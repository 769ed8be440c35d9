#pragma once

#include "replay/writer.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace app {

// Where the game keeps the replays of its runs: $XDG_STATE_HOME/skylantern/replays, or
// ~/.local/state/skylantern/replays when XDG_STATE_HOME is unset or not an absolute path.
// Nothing when neither it nor HOME gives an absolute path.
[[nodiscard]] std::optional<std::filesystem::path> replaysFolder();

// How many replays the folder keeps: the newest, the one being written among them.
inline constexpr std::size_t kReplaysKept = 50;

// A replay file open for writing. Each line goes to the system as it is taken, in one piece.
class ReplayFile final : public replay::LineSink {
public:
    // Writes to `path`, made anew or emptied, private to the player. A file that cannot be
    // opened takes no line.
    explicit ReplayFile(const std::filesystem::path& path);
    // Writes to the file open as `descriptor`, and closes it at the end.
    explicit ReplayFile(int descriptor) : descriptor_(descriptor) {}
    ~ReplayFile() override;
    ReplayFile(const ReplayFile&) = delete;
    ReplayFile& operator=(const ReplayFile&) = delete;

    [[nodiscard]] bool take(std::string_view line) override;

    // The descriptor it writes to, -1 when the file could not be opened.
    [[nodiscard]] int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

// A replay file opened for this run's record.
struct NewRecording {
    NewRecording(std::filesystem::path made, int descriptor)
        : path(std::move(made)), file(descriptor)
    {
    }

    std::filesystem::path path;
    ReplayFile file;
};

// Creates the folder where missing, private to the player (0700), and in it a new file named by
// the local date and time ("2026-12-13_22-15-03.replay", "...-03-2.replay" when that is taken),
// then deletes the oldest of the game's own replays beyond kReplaysKept, never the new one: only
// files the game named, regular files of the player's with one name, in a folder of the
// player's that is no link. Returns the file, or one line saying why there is none; and a note
// when the folder is not the game's own to prune.
struct RecordingOrProblem {
    std::unique_ptr<NewRecording> recording;
    std::string problem;
    std::optional<std::string> note;
};
[[nodiscard]] RecordingOrProblem startRecording(const std::filesystem::path& folder);

}  // namespace app
