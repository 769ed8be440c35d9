#include "app/recordings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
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

// A replay the game named itself, and how it sorts: by moment, then by suffix.
struct Kept {
    std::string moment;
    int suffix = 0;
    fs::path path;
};

constexpr std::string_view kMomentShape = "dddd-dd-dd_dd-dd-dd";
constexpr std::string_view kReplayExtension = ".replay";

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool hasShape(std::string_view text, std::string_view shape)
{
    return text.size() == shape.size()
           && std::equal(text.begin(), text.end(), shape.begin(), [](char c, char expected) {
                  return expected == 'd' ? isDigit(c) : c == expected;
              });
}

// "2026-12-13_22-15-03.replay" or "2026-12-13_22-15-03-2.replay", as the game names its own;
// any other name is the player's, suffixes too long for a number among them.
std::optional<Kept> ownReplay(const fs::path& path)
{
    const std::string filename = path.filename().string();
    const std::string_view name = filename;
    if (name.size() < kMomentShape.size() + kReplayExtension.size()
        || !name.ends_with(kReplayExtension)
        || !hasShape(name.substr(0, kMomentShape.size()), kMomentShape)) {
        return std::nullopt;
    }
    Kept kept{std::string(name.substr(0, kMomentShape.size())), 1, path};
    const std::string_view suffix = name.substr(
        kMomentShape.size(), name.size() - kMomentShape.size() - kReplayExtension.size());
    if (suffix.empty()) {
        return kept;
    }
    if (suffix.size() < 2 || suffix.front() != '-' || !isDigit(suffix[1])) {
        return std::nullopt;
    }
    const char* const end = suffix.data() + suffix.size();
    const auto [parsed, error] = std::from_chars(suffix.data() + 1, end, kept.suffix);
    if (error != std::errc() || parsed != end) {
        return std::nullopt;
    }
    return kept;
}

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
std::unique_ptr<NewRecording> claimName(const fs::path& folder, std::string& problem)
{
    const std::string moment = localDateAndTime();
    for (int suffix = 1; suffix <= kMostNamesInOneSecond; ++suffix) {
        const std::string name =
            suffix == 1 ? moment + ".replay" : moment + "-" + std::to_string(suffix) + ".replay";
        const fs::path path = folder / name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFile);
        if (fd >= 0) {
            return std::make_unique<NewRecording>(path, fd);
        }
        if (errno != EEXIST) {
            problem = "cannot create " + path.string() + ": " + std::strerror(errno);
            return nullptr;
        }
    }
    problem = "cannot find a free name for a replay in " + folder.string();
    return nullptr;
}

// Deletes the oldest of the game's own replays beyond those kept; anything else in the folder
// stays as it is.
void deleteOldReplays(const fs::path& folder)
{
    std::vector<Kept> replays;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::optional<Kept> replay = ownReplay(entry.path());
        if (replay && entry.is_regular_file(error) && !entry.is_symlink(error)) {
            replays.push_back(std::move(*replay));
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
    std::unique_ptr<NewRecording> recording = claimName(folder, problem);
    if (!recording) {
        return {nullptr, problem};
    }
    deleteOldReplays(folder);
    return {std::move(recording), {}};
}

ReplayFile::ReplayFile(const fs::path& path)
    : descriptor_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kPrivateFile))
{
}

ReplayFile::~ReplayFile()
{
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

bool ReplayFile::take(std::string_view line)
{
    while (descriptor_ >= 0 && !line.empty()) {
        const ssize_t written = ::write(descriptor_, line.data(), line.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        line.remove_prefix(static_cast<std::size_t>(written));
    }
    return descriptor_ >= 0;
}

}  // namespace app
