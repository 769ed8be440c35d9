// The game embeds these sound effects and plays them as they are: SDL reads each one the way the
// game's mixer does, and the checks look at what it read; and the game finds each where the
// executable holds it, in the form its mixer plays.

#include "assets/sounds.h"
#include "beside_this_program.h"
#include "toolkit/sound.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kFullScale = 32768;
// Louder than this share of full scale somewhere, or the effect is as good as silent.
constexpr double kAudiblePeak = 0.1;
// A sample this close to full scale was clipped, or nearly so.
constexpr double kClippedPeak = 0.95;
// The first and last samples stay this quiet, so an effect neither starts nor stops with a click.
constexpr double kQuietEdge = 0.01;

struct Effect {
    const char* name;
    double longestSeconds;
    double loudestPeak;
};

std::ostream& operator<<(std::ostream& out, const Effect& effect) { return out << effect.name; }

// Blows are short, so that a flurry of them stays crisp; the winner's jingles may ring on; a
// button's click is short and soft.
const std::vector<Effect> kEffects{
    {sounds::kHeroPunch, 0.4, kClippedPeak},     {sounds::kHeroKick, 0.4, kClippedPeak},
    {sounds::kHeroJump, 0.4, kClippedPeak},      {sounds::kHeroBlock, 0.4, kClippedPeak},
    {sounds::kOpponentPunch, 0.4, kClippedPeak}, {sounds::kOpponentKick, 0.4, kClippedPeak},
    {sounds::kHitOnOpponent, 0.4, kClippedPeak}, {sounds::kHitOnHero, 0.4, kClippedPeak},
    {sounds::kFireball, 1.0, kClippedPeak},      {sounds::kHeroWins, 1.2, kClippedPeak},
    {sounds::kOpponentWins, 1.2, kClippedPeak},  {sounds::kButtonClick, 0.05, 0.3},
};

const std::filesystem::path kAssets = skylantern::testing::besideThisProgram(SKYLANTERN_ASSETS_DIR);

std::filesystem::path pathOf(const std::string& name) { return kAssets / name; }

// A file as SDL reads it: how its samples are stored, and the samples of a 16-bit file.
struct Sound {
    SDL_AudioFormat sampleFormat = 0;
    int channels = 0;
    int rate = 0;
    std::vector<double> samples;  // -1..1
    bool read = false;
};

Sound load(const std::string& path)
{
    Sound sound;
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &format, &buffer, &length) == nullptr) {
        return sound;
    }
    sound.read = true;
    sound.sampleFormat = format.format;
    sound.channels = format.channels;
    sound.rate = format.freq;
    const auto* pcm = reinterpret_cast<const std::int16_t*>(buffer);
    sound.samples.reserve(length / sizeof(std::int16_t));
    for (Uint32 i = 0; i < length / sizeof(std::int16_t); ++i) {
        sound.samples.push_back(pcm[i] / kFullScale);
    }
    SDL_FreeWAV(buffer);
    return sound;
}

class SoundFile : public testing::TestWithParam<Effect> {};

TEST_P(SoundFile, IsShortMonoAudibleUnclippedAndPlayableAsEmbedded)
{
    const Effect& effect = GetParam();
    EXPECT_TRUE(toolkit::isSoundAsset(effect.name)) << "the mixer cannot play it as embedded";
    const Sound sound = load(pathOf(effect.name).string());
    ASSERT_TRUE(sound.read) << SDL_GetError();
    EXPECT_EQ(sound.sampleFormat, AUDIO_S16LSB);
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.rate, kRate);

    const double seconds = static_cast<double>(sound.samples.size()) / kRate;
    EXPECT_GT(seconds, 0.01);
    EXPECT_LE(seconds, effect.longestSeconds);

    double peak = 0;
    for (const double sample : sound.samples) {
        peak = std::max(peak, std::abs(sample));
    }
    EXPECT_GE(peak, kAudiblePeak) << "as good as silent";
    EXPECT_LE(peak, effect.loudestPeak) << "too loud";
    ASSERT_FALSE(sound.samples.empty());
    EXPECT_LE(std::abs(sound.samples.front()), kQuietEdge) << "starts with a click";
    EXPECT_LE(std::abs(sound.samples.back()), kQuietEdge) << "stops with a click";
}

INSTANTIATE_TEST_SUITE_P(Effects, SoundFile, testing::ValuesIn(kEffects),
                         [](const auto& info) { return pathOf(info.param.name).stem().string(); });

// Every effect the game names is checked above, and the folder holds nothing else.
TEST(SoundFolder, HoldsExactlyTheGamesEffects)
{
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(pathOf("sounds"))) {
        files.insert(entry.path().lexically_relative(kAssets).string());
    }
    std::set<std::string> checked;
    for (const Effect& effect : kEffects) {
        checked.insert(effect.name);
    }
    EXPECT_EQ(checked, std::set<std::string>(sounds::kAll.begin(), sounds::kAll.end()));
    EXPECT_EQ(files, checked);
}

}  // namespace
