#include "app/observable.h"

#include "fight/screen.h"
#include "toolkit/program.h"
#include "toolkit/screen.h"

namespace app {

std::string observableState(const toolkit::Program& program)
{
    const toolkit::Screens& screens = program.screens();
    std::string state = "[";
    for (const std::string& name : screens.visible()) {
        state += screens.find(name)->caption() + ";";
    }
    state += "]";
    if (auto* fight = dynamic_cast<fight::FightScreen*>(screens.find("fight"))) {
        state += " " + fight->observableState();
    }
    return state;
}

std::uint64_t mix(std::uint64_t digest, const std::string& text)
{
    constexpr std::uint64_t kFnvPrime = 1099511628211ULL;
    for (const char c : text) {
        digest = (digest ^ static_cast<unsigned char>(c)) * kFnvPrime;
    }
    return digest;
}

std::uint64_t observableDigest(const toolkit::Program& program)
{
    return mix(kEmptyDigest, observableState(program));
}

}  // namespace app
