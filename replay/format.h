#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

// A replay file: every input that reached the game, one event a line, each at its moment on the
// game's clock. docs/replay-format.md describes the format for people; this is the game's side.
namespace replay {

// Game time since the program started, in whole milliseconds.
using Milliseconds = std::chrono::milliseconds;

// The version of the format this game writes and reads.
inline constexpr int kFormatVersion = 1;

// The latest moment a file may name: a year of game time, far beyond any session.
inline constexpr Milliseconds kLatestTime = std::chrono::days(365);

// The longest line a reader takes, without its newline: many times the longest line the game
// writes (under a hundred bytes), and a bound on the memory reading takes whatever a file holds.
inline constexpr std::size_t kMaxLineLength = 1024;

// The most events one millisecond may hold. Input opens a millisecond of its own, so a player
// puts a few events in one (the keys and clicks the desktop hands over together, a checkpoint)
// and machine-speed play one or two; a thousand means a broken or a made-up file.
inline constexpr int kMaxEventsPerMillisecond = 1000;

// The most game time between an event and the one before it. The game writes a checkpoint at
// least this often, so that the time a player of the file spends on it is bounded by the lines
// it holds, never by a moment it names: a few lines a year apart would take minutes of play.
inline constexpr Milliseconds kLongestQuiet = std::chrono::minutes(1);

// The desktop's virtual-key codes run from 1 to 255; the shift state holds three bits.
inline constexpr int kMaxKeyCode = 255;
inline constexpr int kMaxShiftState = 7;

// How many times slower than full speed the practice controls may run the game, and the lengths
// of time one step plays while paused.
inline constexpr std::array<int, 5> kSlowdowns{1, 2, 4, 8, 16};
inline constexpr std::array<Milliseconds, 2> kStepLengths{Milliseconds(1), Milliseconds(100)};

// A checkpoint's digest, written as this many digits in base 16 (lower-case hexadecimal).
inline constexpr std::size_t kDigestDigits = 16;
inline constexpr int kDigestBase = 16;

// A game's version: three whole numbers, the first the most significant.
struct Version {
    std::array<int, 3> numbers{};
    bool operator==(const Version&) const = default;
};

// "0.1.0" and back; nothing when the text is not three dot-separated whole numbers, each written
// without a sign or leading zeros.
std::optional<Version> parseVersion(std::string_view text);
std::string toString(const Version& version);

// What the first two lines say.
struct Header {
    int format = kFormatVersion;
    Version game;
    bool operator==(const Header&) const = default;
};

// A key going down or coming up, a mouse button going down or coming up.
enum class Motion { Down, Up };

// A key on a screen, as the screen's key handlers see it.
struct Key {
    Motion motion = Motion::Down;
    std::string screen;
    // The desktop's virtual-key code, and the shift state: Shift 1, Ctrl 2, Alt 4.
    int code = 0;
    int shift = 0;
    // The desktop repeated a held key.
    bool repeat = false;
    bool operator==(const Key&) const = default;
};

// A mouse button over a control of a screen, named by its caption. A button may come up over
// no control at all; it always goes down on one.
struct Mouse {
    Motion motion = Motion::Down;
    std::string screen;
    std::optional<std::string> control;
    bool operator==(const Mouse&) const = default;
};

// A menu item chosen: "Game" "Enter".
struct MenuChoice {
    std::string screen;
    std::string menu;
    std::string item;
    bool operator==(const MenuChoice&) const = default;
};

// A window closed from its title bar.
struct Close {
    std::string screen;
    bool operator==(const Close&) const = default;
};

// The practice controls: the game's clock paused, run again, slowed down, stepped while paused.
struct Pause {
    bool operator==(const Pause&) const = default;
};
struct Resume {
    bool operator==(const Resume&) const = default;
};
struct Speed {
    int slowdown = 1;
    bool operator==(const Speed&) const = default;
};
struct Step {
    Milliseconds length{};
    bool operator==(const Step&) const = default;
};

// A digest of everything a player could see at this moment.
struct Checkpoint {
    std::uint64_t digest = 0;
    bool operator==(const Checkpoint&) const = default;
};

// The player went back to the moment `to`: what the file holds after `to` before this marker is
// no longer part of the game, and the events after it go on from `to`.
struct Rewound {
    Milliseconds to{};
    bool operator==(const Rewound&) const = default;
};

using Action =
    std::variant<Key, Mouse, MenuChoice, Close, Pause, Resume, Speed, Step, Checkpoint, Rewound>;

// One line of a file: an action at its moment on the game's clock.
struct Event {
    Milliseconds time{};
    Action action;
    bool operator==(const Event&) const = default;
};

// The names a file may use, as the game calls its screens, controls, menus and keys. The game
// hands them to the reader, which takes nothing else.
struct Vocabulary {
    using Names = std::set<std::string, std::less<>>;
    Names screens;
    // Controls by caption: "START", "Restart".
    Names controls;
    // Each menu's items: "Game" holds "Enter", "Exit".
    std::map<std::string, Names, std::less<>> menus;
    std::set<int> keyCodes;
};

}  // namespace replay
