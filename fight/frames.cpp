/*
 * Builds both fighters' frame sets from the picture assets. Each pose is loaded once and repeated
 * in its sequence for as many frame waits as it should stay up, so a sequence's length sets how
 * long its pass lasts.
 */
#include "fight/frames.h"

#include "assets/pictures.h"

namespace fight {

using toolkit::Picture;
namespace asset = pictures::fight;

HeroFrames heroFrames()
{
    const Picture idle = Picture::fromAsset(asset::kHeroIdle);
    const Picture standing = Picture::fromAsset(asset::kHeroStanding);
    const Picture jump = Picture::fromAsset(asset::kHeroJump);
    const Picture duck = Picture::fromAsset(asset::kHeroDuck);
    const Picture punch = Picture::fromAsset(asset::kHeroPunch);
    const Picture block = Picture::fromAsset(asset::kHeroBlock);
    const Picture kick = Picture::fromAsset(asset::kHeroKick);
    const Picture hurt = Picture::fromAsset(asset::kHeroHurt);
    // The four hurt entries hold one pose for four waits, where the two punch entries hold theirs
    // for two.
    return {.idle = idle,
            .standing = standing,
            .step = {idle, idle, idle, standing},
            .jump = {jump, jump, jump},
            .duck = {duck, duck, duck, duck},
            .punch = {punch, punch},
            .kick = {kick, kick},
            .block = {block, block},
            .hurt = {hurt, hurt, hurt, hurt}};
}

OpponentFrames opponentFrames()
{
    const Picture idle = Picture::fromAsset(asset::kOpponentIdle);
    const Picture step = Picture::fromAsset(asset::kOpponentStep);
    const Picture punch = Picture::fromAsset(asset::kOpponentPunch);
    const Picture kick = Picture::fromAsset(asset::kOpponentKick);
    const Picture hurt = Picture::fromAsset(asset::kOpponentHurt);
    // walkOpponent moves the opponent once per walk entry, so this length also sets the distance:
    // four steps of 35 + 10 twips cover 180.
    return {.idle = idle,
            .walk = {idle, step, idle, step},
            .punch = {punch, punch},
            .kick = {kick, kick},
            .hurt = {hurt, hurt, hurt, hurt}};
}

}  // namespace fight
