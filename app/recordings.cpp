#include "app/recordings.h"

#include "toolkit/printable.h"

#include <dirent.h>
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
#include <tuple>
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

// A replay the game named itself: the moment in its name, and the suffix that sets apart the
// runs of one second.
struct Named {
    std::string moment;
    int suffix = 0;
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
std::optional<Named> replayNamed(std::string_view name)
{
    if (name.size() < kMomentShape.size() + kReplayExtension.size()
        || !name.ends_with(kReplayExtension)
        || !hasShape(name.substr(0, kMomentShape.size()), kMomentShape)) {
        return std::nullopt;
    }
    Named kept{std::string(name.substr(0, kMomentShape.size())), 1};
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
            problem =
                "cannot create " + toolkit::printable(path.string()) + ": " + std::strerror(errno);
            return nullptr;
        }
    }
    problem = "cannot find a free name for a replay in " + toolkit::printable(folder.string());
    return nullptr;
}

// A replay of the game's own in its folder, and when it was last written.
struct Kept {
    std::string name;
    Named named;
    timespec written{};
};

bool writtenEarlier(const Kept& a, const Kept& b)
{
    return std::tie(a.written.tv_sec, a.written.tv_nsec, a.named.moment, a.named.suffix)
           < std::tie(b.written.tv_sec, b.written.tv_nsec, b.named.moment, b.named.suffix);
}

// Whether the entry is a replay the game wrote: named as the game names them, a regular file of
// the player's with no other name (a hard link is someone's on purpose), and not the file the
// run is writing now.
std::optional<Kept> gamesOwnReplay(int folder, const char* name, const struct stat& writing)
{
    const std::optional<Named> named = replayNamed(name);
    struct stat status {};
    if (!named || ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISREG(status.st_mode) || status.st_nlink != 1 || status.st_uid != ::geteuid()
        || (status.st_dev == writing.st_dev && status.st_ino == writing.st_ino)) {
        return std::nullopt;
    }
    return Kept{name, *named, status.st_mtim};
}

// The game's own replays in the folder open as `folder`, all but the one being written.
std::vector<Kept> gamesOwnReplays(int folder, const struct stat& writing)
{
    std::vector<Kept> replays;
    const int listed = ::dup(folder);
    DIR* listing = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (listing == nullptr) {
        if (listed >= 0) {
            ::close(listed);
        }
        return replays;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (std::optional<Kept> replay = gamesOwnReplay(folder, entry->d_name, writing)) {
            replays.push_back(std::move(*replay));
        }
    }
    ::closedir(listing);
    return replays;
}

// Deletes the oldest of the game's own replays beyond those kept, oldest by when they were last
// written (the name's moment, the local time at the start, only settles ties): the file being
// written is never among them, whatever the clock or the time zone did meanwhile, and anything
// else in the folder stays as it is.
void deleteOldReplays(int folder, const struct stat& writing)
{
    std::vector<Kept> replays = gamesOwnReplays(folder, writing);
    const std::size_t othersKept = kReplaysKept - 1;
    if (replays.size() <= othersKept) {
        return;
    }
    std::sort(replays.begin(), replays.end(), writtenEarlier);
    for (std::size_t old = 0; old < replays.size() - othersKept; ++old) {
        ::unlinkat(folder, replays[old].name.c_str(), 0);
    }
}

// The folder, opened as the game's own: a folder of the player's, not a link to one. Why the
// game leaves what is in it alone, when it does.
struct OwnFolder {
    int descriptor = -1;
    std::optional<std::string> notOwn;
};

OwnFolder openOwnFolder(const fs::path& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status {};
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0) {
        const std::string why =
            errno == ELOOP || errno == ENOTDIR ? "is a link to a folder" : std::strerror(errno);
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        return {-1, why};
    }
    if (status.st_uid != ::geteuid()) {
        ::close(descriptor);
        return {-1, "belongs to another user"};
    }
    return {descriptor, std::nullopt};
}

// Keeps the folder to kReplaysKept of the game's own replays, the one being written among them;
// a folder that is not the game's own is left as it is, and the note says why.
std::optional<std::string> pruneReplays(const fs::path& folder, int writingDescriptor)
{
    const OwnFolder own = openOwnFolder(folder);
    if (own.notOwn) {
        return "the replays folder " + toolkit::printable(folder.string()) + " " + *own.notOwn
               + ": the game deletes none of the old replays there";
    }
    struct stat writing {};
    if (::fstat(writingDescriptor, &writing) == 0) {
        deleteOldReplays(own.descriptor, writing);
    }
    ::close(own.descriptor);
    return std::nullopt;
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
        return {nullptr,
                "cannot create " + toolkit::printable(folder.string()) + ": " + error.message()};
    }
    std::string problem;
    std::unique_ptr<NewRecording> recording = claimName(folder, problem);
    if (!recording) {
        return {nullptr, problem};
    }
    std::optional<std::string> note = pruneReplays(folder, recording->file.descriptor());
    return {std::move(recording), {}, std::move(note)};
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
