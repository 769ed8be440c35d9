#pragma once

// The names of the game's pictures in its embedded assets. Every screen takes its pictures by
// these names, and start-up checks that each one is there.

#include <array>

namespace pictures {

namespace story {
inline constexpr const char* kTitleArtwork = "story/title.jpg";
inline constexpr const char* kLineUp = "story/lineup.jpg";
inline constexpr const char* kHeroFigure = "story/hero_figure.gif";
inline constexpr const char* kSpeakerPortrait = "story/speaker.bmp";
inline constexpr const char* kVillainPortrait = "story/villain_portrait.gif";
inline constexpr const char* kClosingArtwork = "story/closing.gif";
}  // namespace story

namespace fight {
// The hero standing in the top-left corner of a large black canvas, which covers whatever lies
// under it in the arena.
inline constexpr const char* kHeroIdle = "fight/hero_idle.bmp";
inline constexpr const char* kHeroStanding = "fight/hero_standing.bmp";
inline constexpr const char* kHeroJump = "fight/hero_jump.bmp";
inline constexpr const char* kHeroDuck = "fight/hero_duck.bmp";
inline constexpr const char* kHeroPunch = "fight/hero_punch.bmp";
inline constexpr const char* kHeroBlock = "fight/hero_block.bmp";
inline constexpr const char* kHeroKick = "fight/hero_kick.bmp";
inline constexpr const char* kHeroHurt = "fight/hero_hurt.bmp";
inline constexpr const char* kOpponentIdle = "fight/opponent_idle.bmp";
inline constexpr const char* kOpponentStep = "fight/opponent_step.bmp";
inline constexpr const char* kOpponentKick = "fight/opponent_kick.bmp";
inline constexpr const char* kOpponentPunch = "fight/opponent_punch.bmp";
inline constexpr const char* kOpponentHurt = "fight/opponent_hurt.bmp";
inline constexpr const char* kOpponentPip = "fight/opponent_pip.bmp";
inline constexpr const char* kHeroPip = "fight/hero_pip.bmp";
inline constexpr const char* kFireball = "fight/fireball.bmp";
}  // namespace fight

inline constexpr std::array kAll{
    story::kTitleArtwork,    story::kLineUp,         story::kHeroFigure,   story::kSpeakerPortrait,
    story::kVillainPortrait, story::kClosingArtwork, fight::kHeroIdle,     fight::kHeroStanding,
    fight::kHeroJump,        fight::kHeroDuck,       fight::kHeroPunch,    fight::kHeroBlock,
    fight::kHeroKick,        fight::kHeroHurt,       fight::kOpponentIdle, fight::kOpponentStep,
    fight::kOpponentKick,    fight::kOpponentPunch,  fight::kOpponentHurt, fight::kOpponentPip,
    fight::kHeroPip,         fight::kFireball,
};

}  // namespace pictures
