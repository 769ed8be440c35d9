#include "app/recordings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <regex>
#include <system_error>
#include <vector>

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;
// More replays started in one second than any player could: the name search gives up there.
constexpr int kMostNamesInOneSecond = 1000;

// "2026-12-13_22-15-03", the moment as the player's clock shows it.
std::string localDateAndTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, sizeof "YYYY-MM-DD_hh-mm-ss"> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%d_%H-%M-%S", &local);
    return text.data();
}

// The game's own replay names, and how they sort: by moment, then by suffix.
const std::regex& replayName()
{
    static const std::regex name(R"((\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2})(?:-(\d+))?\.replay)");
    return name;
}

struct Kept {
    std::string moment;
    int suffix = 0;
    fs::path path;
};

// Every folder of the path, the missing ones made private to the player.
std::error_code makeFolders(const fs::path& folder)
{
    fs::path made;
    for (const fs::path& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), kPrivateFolder) != 0 && errno != EEXIST) {
            return {errno, std::generic_category()};
        }
    }
    return {};
}

// Opens the first free name for this moment, so that no run ever writes into another's file.
std::optional<fs::path> claimName(const fs::path& folder, std::string& problem)
{
    const std::string moment = localDateAndTime();
    for (int suffix = 1; suffix <= kMostNamesInOneSecond; ++suffix) {
        const std::string name =
            suffix == 1 ? moment + ".replay" : moment + "-" + std::to_string(suffix) + ".replay";
        const fs::path path = folder / name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFile);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) {
            problem = "cannot create " + path.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
    }
    problem = "cannot find a free name for a replay in " + folder.string();
    return std::nullopt;
}

// Deletes the oldest of the game's own replays beyond those kept; anything else in the folder
// stays as it is.
void deleteOldReplays(const fs::path& folder)
{
    std::vector<Kept> replays;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::smatch match;
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && !entry.is_symlink(error)
            && std::regex_match(name, match, replayName())) {
            replays.push_back(
                {match[1].str(), match[2].matched ? std::stoi(match[2].str()) : 1, entry.path()});
        }
    }
    if (replays.size() <= kReplaysKept) {
        return;
    }
    std::sort(replays.begin(), replays.end(), [](const Kept& a, const Kept& b) {
        return std::tie(a.moment, a.suffix) < std::tie(b.moment, b.suffix);
    });
    for (std::size_t old = 0; old < replays.size() - kReplaysKept; ++old) {
        fs::remove(replays[old].path, error);
    }
}

}  // namespace

std::optional<fs::path> replaysFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && fs::path(state).is_absolute()) {
        return fs::path(state) / "skylantern" / "replays";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && fs::path(home).is_absolute()) {
        return fs::path(home) / ".local" / "state" / "skylantern" / "replays";
    }
    return std::nullopt;
}

RecordingOrProblem startRecording(const fs::path& folder)
{
    if (const std::error_code error = makeFolders(folder)) {
        return {nullptr, "cannot create " + folder.string() + ": " + error.message()};
    }
    std::string problem;
    const std::optional<fs::path> path = claimName(folder, problem);
    if (!path) {
        return {nullptr, problem};
    }
    auto recording = std::make_unique<NewRecording>();
    recording->path = *path;
    recording->file.open(*path, std::ios::out | std::ios::app);
    if (!recording->file) {
        return {nullptr, "cannot open " + path->string()};
    }
    deleteOldReplays(folder);
    return {std::move(recording), {}};
}

}  // namespace app
