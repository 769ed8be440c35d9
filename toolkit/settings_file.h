#pragma once

#include "toolkit/settings_text.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace toolkit {

// A program's settings in a text file the player may edit (see SettingsText for its lines). Keys
// are named "name" in the general section and "group/name" in a group.
//
// The file is the player's: only the player's own regular file is read, and only when it is no
// larger than kLargestFile. A save reads the file again and writes only when that text still
// reads whole, changing only the lines of the keys set: comments, blank lines, keys the program
// does not know and lines another program added meanwhile stay as they are. A save goes to a
// new file beside the real one (through a link to it) that then takes its place, with its mode,
// so the file is never left half-written; it never waits for another program's lock. What a
// save could not write waits for the next one.
class SettingsFile {
public:
    // The largest settings file read: a player's settings take a few hundred bytes.
    static constexpr std::size_t kLargestFile = std::size_t{64} * 1024;

    // `program`.conf in the folder `program` of the desktop's settings folder: $XDG_CONFIG_HOME
    // when it is an absolute path, else $HOME/.config when HOME is; nothing when neither is.
    // The environment's bytes as they are, whatever their encoding.
    [[nodiscard]] static std::optional<std::string> pathFor(const std::string& program);

    // Reads the file at once. A missing file is the normal first run: no settings, no problem.
    // Without a path there is no file: no settings, and every save says so.
    explicit SettingsFile(std::optional<std::string> path);

    // "settings file PATH" as a message names it; "settings" when there is no file.
    [[nodiscard]] std::string name() const;
    // What was wrong with the file when it was read, in a few words, or nothing.
    [[nodiscard]] const std::optional<std::string>& problem() const { return problem_; }

    // The value of a key, a list's parts each on its own; nothing when the file has no such key.
    [[nodiscard]] std::optional<std::vector<std::string>> valueOf(const std::string& key) const;

    // Changes a key, to be written by the next save; an empty list takes the key out.
    void set(const std::string& key, const std::vector<std::string>& value);
    // Writes the changes not written yet; what went wrong when it cannot, and then the file is
    // as it was.
    [[nodiscard]] std::optional<std::string> save();

private:
    std::optional<std::string> path_;
    std::optional<std::string> problem_;
    SettingsText text_;  // as read, with the changes since
    std::vector<std::pair<std::string, std::vector<std::string>>> unsaved_;  // in order of change
};

}  // namespace toolkit
