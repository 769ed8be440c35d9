#include "toolkit/settings_file.h"

#include <QByteArray>
#include <QFile>
#include <QLockFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace toolkit {

namespace {

namespace fs = std::filesystem;

constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;
constexpr mode_t kPermissions = 07777;
constexpr std::size_t kBytesInKB = 1024;
constexpr const char* kLockSuffix = ".lock";
constexpr const char* kNewFileSuffix = ".new-XXXXXX";

std::string errorText(int error) { return std::generic_category().message(error); }

std::string cannotRead(int error) { return "cannot be read: " + errorText(error); }

std::string cannotWrite(int error) { return "cannot be written: " + errorText(error); }

// An open file, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    [[nodiscard]] int get() const { return descriptor_; }
    [[nodiscard]] bool isOpen() const { return descriptor_ >= 0; }
    // Whether it closed without an error (a write may report its failure only here).
    bool close()
    {
        const int descriptor = std::exchange(descriptor_, -1);
        return descriptor < 0 || ::close(descriptor) == 0;
    }

private:
    int descriptor_;
};

// A settings folder given by an environment variable, when it is an absolute path.
std::optional<fs::path> absoluteFolder(const char* variable)
{
    const char* value = std::getenv(variable);
    if (value == nullptr || !fs::path(value).is_absolute()) {
        return std::nullopt;
    }
    return fs::path(value);
}

// Every folder of the path, the missing ones made private to the player.
std::optional<std::string> makeFolders(const fs::path& folder)
{
    fs::path made;
    for (const fs::path& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), kPrivateFolder) != 0 && errno != EEXIST) {
            return "cannot be written: its folder " + made.string()
                   + " cannot be made: " + errorText(errno);
        }
    }
    return std::nullopt;
}

std::string tooLarge()
{
    return "is larger than " + std::to_string(SettingsFile::kLargestFile / kBytesInKB) + " KB";
}

// Why a file is not one the game reads as the player's settings, or nothing.
std::optional<std::string> notPlayersFile(const struct stat& info)
{
    if (S_ISDIR(info.st_mode)) {
        return "is a folder, not a file";
    }
    if (!S_ISREG(info.st_mode)) {
        return "is not a regular file";
    }
    if (info.st_uid != ::geteuid()) {
        return "belongs to another user";
    }
    if (static_cast<std::size_t>(info.st_size) > SettingsFile::kLargestFile) {
        return tooLarge();
    }
    return std::nullopt;
}

// What a file holds, or why it was not read; no file is neither.
struct Contents {
    bool exists = false;
    std::string text;
    std::optional<std::string> problem;
};

Contents failedRead(std::string problem) { return {true, {}, std::move(problem)}; }

// Up to one byte more than the largest settings file, so that one that grew is told.
std::optional<std::string> readAtMostLargest(int descriptor, std::string& text)
{
    std::array<char, kBytesInKB> buffer{};
    while (text.size() <= SettingsFile::kLargestFile) {
        const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
        if (got == 0) {
            return std::nullopt;
        }
        if (got < 0 && errno != EINTR) {
            return cannotRead(errno);
        }
        text.append(buffer.data(), static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    }
    return tooLarge();
}

// The file is looked at before it is opened, so that no device or pipe is ever opened, and again
// once open, in case it was swapped meanwhile; a pipe swapped in cannot block the open.
Contents readContents(const fs::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return {};
        }
        return failedRead(cannotRead(errno));
    }
    if (auto wrong = notPlayersFile(info)) {
        return failedRead(*wrong);
    }
    const Descriptor descriptor(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!descriptor.isOpen()) {
        return failedRead(cannotRead(errno));
    }
    if (::fstat(descriptor.get(), &info) != 0) {
        return failedRead(cannotRead(errno));
    }
    if (auto wrong = notPlayersFile(info)) {
        return failedRead(*wrong);
    }
    Contents contents{true};
    contents.problem = readAtMostLargest(descriptor.get(), contents.text);
    return contents;
}

// Where a save writes: the file, or the file a link names, and the mode the file keeps.
struct Place {
    fs::path file;
    mode_t mode = kPrivateFile;
};

// A file is written only when it is the player's own regular file, its only name, and not one
// the player made read-only, which is the player's way of saying it is not to change. A link is
// written through to such a file and stays a link.
std::optional<std::string> placeToWrite(const fs::path& path, Place& place)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        place = {path, kPrivateFile};
        return errno == ENOENT ? std::nullopt
                               : std::optional("cannot be looked at: " + errorText(errno));
    }
    place.file = path;
    if (S_ISLNK(info.st_mode)) {
        std::error_code error;
        place.file = fs::canonical(path, error);
        if (error || ::stat(place.file.c_str(), &info) != 0) {
            return "is a link to nothing";
        }
    }
    if (auto wrong = notPlayersFile(info)) {
        return wrong;
    }
    if (info.st_nlink != 1) {
        return "has other names (hard links)";
    }
    if ((info.st_mode & S_IWUSR) == 0) {
        return "is read-only";
    }
    place.mode = info.st_mode & kPermissions;
    return std::nullopt;
}

bool writeAll(int descriptor, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t wrote = ::write(descriptor, text.data(), text.size());
        if (wrote < 0 && errno != EINTR) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(std::max<ssize_t>(wrote, 0)));
    }
    return true;
}

// Writes a new file beside the old one and renames it over the old one, so that the file is
// either as it was or whole.
std::optional<std::string> replaceFile(const Place& place, const std::string& text)
{
    std::string temporary = place.file.native() + kNewFileSuffix;
    Descriptor written(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!written.isOpen()) {
        return cannotWrite(errno);
    }
    const bool done = writeAll(written.get(), text) && ::fchmod(written.get(), place.mode) == 0
                      && ::fsync(written.get()) == 0 && written.close()
                      && ::rename(temporary.c_str(), place.file.c_str()) == 0;
    if (!done) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return cannotWrite(error);
    }
    return std::nullopt;
}

// Older builds of the game take `<file>.lock`, Qt's lock file, while they write the settings;
// the game takes it too, but tries only once: it never waits on another game.
class WriteLock {
public:
    explicit WriteLock(const fs::path& file) : lock_(qtName(file.native() + kLockSuffix, folder_))
    {
    }
    // The lock goes first: it may be named through the folder's descriptor.
    ~WriteLock()
    {
        lock_.unlock();
        if (folder_ >= 0) {
            ::close(folder_);
        }
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    // What keeps the lock from being taken, or nothing once it is.
    std::optional<std::string> take()
    {
        if (lock_.tryLock(0)) {
            return std::nullopt;
        }
        if (lock_.error() == QLockFile::LockFailedError) {
            return "is being written by another game: the change waits for the next save";
        }
        return "cannot be written: its lock file cannot be made";
    }

private:
    // Qt spells file names in UTF-8: a lock in a folder named in other bytes is reached through
    // a descriptor of the folder (`folder`), by the name the kernel gives it.
    static QString qtName(const fs::path& path, int& folder)
    {
        const QByteArray bytes = QByteArray::fromStdString(path.native());
        QString name = QFile::decodeName(bytes);
        if (QFile::encodeName(name) == bytes) {
            return name;
        }
        folder = ::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        return QString("/proc/self/fd/%1/").arg(folder)
               + QFile::decodeName(QByteArray::fromStdString(path.filename().native()));
    }

    int folder_ = -1;  // set by qtName() as lock_ is made
    QLockFile lock_;
};

}  // namespace

std::optional<std::string> SettingsFile::pathFor(const std::string& program)
{
    std::optional<fs::path> folder = absoluteFolder("XDG_CONFIG_HOME");
    if (!folder) {
        folder = absoluteFolder("HOME");
        if (!folder) {
            return std::nullopt;
        }
        *folder /= ".config";
    }
    return (*folder / program / (program + ".conf")).native();
}

SettingsFile::SettingsFile(std::optional<std::string> path) : path_(std::move(path))
{
    if (!path_) {
        return;
    }
    const Contents contents = readContents(*path_);
    problem_ = contents.problem;
    if (problem_) {
        return;
    }
    text_ = SettingsText(contents.text);
    problem_ = text_.problem();
    if (!problem_ && contents.exists && contents.text.empty()) {
        problem_ = "is empty";
    }
}

std::string SettingsFile::name() const { return path_ ? "settings file " + *path_ : "settings"; }

std::optional<std::vector<std::string>> SettingsFile::valueOf(const std::string& key) const
{
    return text_.valueOf(key);
}

void SettingsFile::set(const std::string& key, const std::vector<std::string>& value)
{
    text_.set(key, value);
    std::erase_if(unsaved_, [&key](const auto& change) { return change.first == key; });
    unsaved_.emplace_back(key, value);
}

std::optional<std::string> SettingsFile::save()
{
    if (!path_) {
        return "cannot be kept: neither XDG_CONFIG_HOME nor HOME is an absolute folder";
    }
    const fs::path path(*path_);
    if (auto wrong = makeFolders(path.parent_path())) {
        return wrong;
    }
    WriteLock lock(path);
    if (auto held = lock.take()) {
        return held;
    }
    Place place;
    if (auto wrong = placeToWrite(path, place)) {
        return "is left as it is, since it " + *wrong;
    }
    const Contents now = readContents(place.file);
    SettingsText text(now.text);
    if (auto wrong = now.problem ? now.problem : text.problem()) {
        return "is left as it is, since it " + *wrong;
    }
    for (const auto& [key, value] : unsaved_) {
        text.set(key, value);
    }
    if (auto wrong = replaceFile(place, text.text())) {
        return wrong;
    }
    unsaved_.clear();
    text_ = std::move(text);
    return std::nullopt;
}

}  // namespace toolkit
