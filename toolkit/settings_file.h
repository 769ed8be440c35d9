#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSettings;

namespace toolkit {

// A program's settings in a text file of `name=value` lines under `[group]` headings, the
// desktop's usual settings format. A value may be a list, its parts separated by commas. Keys
// are named "name" in the general section and "group/name" in a group.
//
// Only a file that was read whole is ever written, and only the keys changed: keys the program
// does not know, such as those of a newer version, stay as they are. A write goes to a new file
// that then takes the old one's place, so the file is never left half-written.
class SettingsFile {
public:
    // `program`.conf in the folder `program` of the desktop's settings folder: $XDG_CONFIG_HOME
    // when it is an absolute path, else ~/.config.
    [[nodiscard]] static std::string pathFor(const std::string& program);

    // Reads the file at once. A missing file is the normal first run: no settings, no problem.
    explicit SettingsFile(std::string path);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    [[nodiscard]] const std::string& path() const { return path_; }
    // What was wrong with the file when it was read, in a few words, or nothing.
    [[nodiscard]] const std::optional<std::string>& problem() const { return problem_; }

    // The value of a key, a list's parts each on its own; nothing when the file has no such key.
    [[nodiscard]] std::optional<std::vector<std::string>> valueOf(const std::string& key) const;
    // The keys of a group, by their names in it.
    [[nodiscard]] std::vector<std::string> keysIn(const std::string& group) const;

    // Changes a key, to be written by the next save; an empty list takes the key out.
    void set(const std::string& key, const std::vector<std::string>& value);
    // Writes the keys changed since the file was read; what went wrong when it cannot.
    [[nodiscard]] std::optional<std::string> save();

private:
    std::string path_;
    std::optional<std::string> problem_;
    bool writable_ = true;  // the file was read whole, or is not there yet
    std::unique_ptr<QSettings> settings_;
};

}  // namespace toolkit
