/*
 * Reads the player's settings into the options and controls, and writes the volume or the keys
 * back when asked. A bad value does not stop the reading: a reader returns nothing on success or a
 * reason, and the reason becomes a line naming the file and the setting. readSettings only
 * collects these lines and leaves printing to its caller, while the two save functions print their
 * own failure through report. Keys are gathered for all actions first and handed to the controls
 * in one call, which may still refuse some of them.
 */
#include "app/settings.h"

#include "toolkit/key_names.h"
#include "toolkit/printable.h"
#include "toolkit/settings_file.h"

#include <array>
#include <cstdio>
#include <functional>
#include <optional>

namespace app {

namespace {

constexpr const char* kKeysGroup = "keys/";

using Reader = std::function<std::optional<std::string>(const std::string&)>;

// Only the exact lower-case words count: "True" or "1" comes back as a reason, and `on` keeps the
// value it had.
std::optional<std::string> readSwitch(const std::string& text, bool& on)
{
    if (text == "true" || text == "false") {
        on = text == "true";
        return std::nullopt;
    }
    return "expected true or false, not '" + text + "'";
}

// One value of the general section, read into its option when it is right.
std::optional<std::string> readValue(const toolkit::SettingsFile& file, const std::string& name,
                                     const Reader& read)
{
    const auto value = file.valueOf(name);
    if (!value) {
        return std::nullopt;
    }
    // An empty list fails here too, which keeps front() below from being called on nothing.
    if (value->size() != 1) {
        return name + ": expected one value, not a list; the default holds";
    }
    if (auto wrong = read(value->front())) {
        return name + ": " + *wrong + "; the default holds";
    }
    return std::nullopt;
}

// Each action's keys as the file names them; a name that is no key's is one line.
std::vector<std::string> readAllKeys(const toolkit::SettingsFile& file, Controls& controls)
{
    std::vector<std::string> lines;
    Controls::Choice choice;
    for (std::size_t action = 0; action < kActions.size(); ++action) {
        const std::string key = kKeysGroup + std::string(kActions.at(action).setting);
        const auto names = file.valueOf(key);
        if (!names) {
            continue;
        }
        std::vector<toolkit::Shortcut> keys;
        for (const std::string& name : *names) {
            if (const auto named = toolkit::keyNamed(name)) {
                keys.push_back(*named);
            } else {
                lines.push_back(std::string(key).append(": '").append(name).append(
                    "' is not a key; the default holds"));
                keys.clear();
                break;
            }
        }
        // An empty `keys` has two causes. If the file lists no names, the empty choice is taken as
        // it stands. If a name was bad, as in a list of one good and one bad, the clear above
        // emptied `keys` while `names` still holds two, so nothing is chosen for this action.
        if (!keys.empty() || names->empty()) {
            choice.at(action) = keys;
        }
    }
    for (const Refusal& refusal : controls.chooseAll(choice)) {
        lines.push_back(kKeysGroup + std::string(kActions.at(refusal.action).setting) + ": "
                        + refusal.reason + "; the default holds");
    }
    return lines;
}

}  // namespace

std::vector<std::string> readSettings(const toolkit::SettingsFile& file, Options& options,
                                      Controls& controls)
{
    const std::string where = file.name();
    std::vector<std::string> lines;
    if (file.problem()) {
        lines.push_back(where + " " + *file.problem()
                        + "; the defaults hold for what it does not say");
    }
    // Each reader holds references to locals and parameters of this call, so the table must not
    // outlive it.
    const std::array<std::pair<const char*, Reader>, 5> values{{
        {"zoom", [&](const std::string& text) { return readZoom(text, options.zoom); }},
        {"mute", [&](const std::string& text) { return readSwitch(text, options.mute); }},
        {"volume", [&](const std::string& text) { return readVolume(text, options.volume); }},
        {"speed",
         [&](const std::string& text) { return readSpeed(text, options.practice.slowdown); }},
        {"autoPause",
         [&](const std::string& text) { return readSwitch(text, options.practice.autoPause); }},
    }};
    for (const auto& [name, read] : values) {
        if (auto wrong = readValue(file, name, read)) {
            lines.push_back(where + ": " + *wrong);
        }
    }
    for (const std::string& refusal : readAllKeys(file, controls)) {
        lines.push_back(std::string(where).append(": ").append(refusal));
    }
    return lines;
}

void saveVolume(toolkit::SettingsFile& file, int volume)
{
    file.set("volume", {std::to_string(volume)});
    if (auto wrong = file.save()) {
        report({file.name() + " " + *wrong + "; the volume holds for this run"});
    }
}

// Sets the entry of every action, changed or not, before the single save.
void saveKeys(toolkit::SettingsFile& file, const Controls& controls)
{
    for (std::size_t action = 0; action < kActions.size(); ++action) {
        file.set(kKeysGroup + std::string(kActions.at(action).setting),
                 keyNames(controls.keysOf(action)));
    }
    if (auto wrong = file.save()) {
        report({file.name() + " " + *wrong + "; the keys hold for this run"});
    }
}

// The text goes in as an argument, so a percent sign in a value is printed and not read as a
// format.
void report(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        std::fprintf(stderr, "skylantern: %s\n", toolkit::printable(line).c_str());
    }
}

}  // namespace app
