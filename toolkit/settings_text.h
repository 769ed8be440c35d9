#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

// The text of a settings file: `name=value` lines under `[group]` headings, lines that start
// with `;` or `#` as comments, and blank lines. Keys are "name" in the general section (the lines
// before the first heading, or under [General]) and "group/name" in a group. A value may be a
// list, its parts separated by commas with the spaces around them left out; a part in double
// quotes is taken as it is, commas and spaces included, and a backslash takes the next
// character as it is.
//
// Setting a key changes the lines of that key alone: every other line, comments, blank lines
// and keys the program does not know among them, stays as it was.
class SettingsText {
public:
    // Bytes that are not UTF-8 text, or hold a NUL, have no settings.
    explicit SettingsText(std::string_view text = {});

    // What keeps the text from being read whole, in a few words, or nothing. What can be read of
    // a text with a few lines that are no settings still holds.
    [[nodiscard]] std::optional<std::string> problem() const;

    // The value of a key, a list's parts each on its own; nothing when the text has no such key.
    [[nodiscard]] std::optional<std::vector<std::string>> valueOf(const std::string& key) const;

    // Writes a key's line in its place, or at the end of its group when the key is new, or at
    // the end of the text under its own heading when the group is new too; an empty value
    // takes the key's lines out.
    void set(const std::string& key, const std::vector<std::string>& value);

    // The text with the changes, every line ending in a newline.
    [[nodiscard]] std::string text() const;

private:
    enum class Kind { Blank, Comment, Heading, Setting, Stray };
    struct Line {
        std::string text;
        Kind kind = Kind::Blank;
        std::string group;  // the group the line lies in, "" for the general section
        std::string name;   // a setting's name in its group
    };

    [[nodiscard]] std::vector<std::size_t> linesOf(const std::string& group,
                                                   const std::string& name) const;
    [[nodiscard]] std::optional<std::size_t> endOfGroup(const std::string& group) const;
    void addGroup(Line setting);

    std::vector<Line> lines_;
    bool text_ = true;  // the bytes are UTF-8 text, without a NUL
};

}  // namespace toolkit
