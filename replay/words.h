#pragma once

#include <string_view>

// The words of the format, shared by the writer and the reader so that what one writes the
// other reads.
namespace replay::word {

inline constexpr std::string_view Magic = "skylantern replay";
inline constexpr std::string_view Game = "game";

inline constexpr std::string_view KeyDown = "key-down";
inline constexpr std::string_view KeyUp = "key-up";
inline constexpr std::string_view Press = "press";
inline constexpr std::string_view Release = "release";
inline constexpr std::string_view Menu = "menu";
inline constexpr std::string_view Close = "close";
inline constexpr std::string_view Pause = "pause";
inline constexpr std::string_view Resume = "resume";
inline constexpr std::string_view Speed = "speed";
inline constexpr std::string_view Step = "step";
inline constexpr std::string_view Checkpoint = "checkpoint";
inline constexpr std::string_view Rewound = "rewound";

// After a key's shift state: the desktop repeated the held key.
inline constexpr std::string_view Repeat = "repeat";
// In place of a control's caption: a mouse button came up over no control.
inline constexpr std::string_view NoControl = "-";

inline constexpr char Separator = ' ';
inline constexpr char LineEnd = '\n';

}  // namespace replay::word
