#pragma once

// What the replays' tests share: a folder of a test's own, a file's text, and how many events of
// a kind a replay's text holds.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace replays::testing {

// A folder of its own for each test, gone with it.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "replays-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TemporaryFolder() { std::filesystem::remove_all(path_); }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string contentsOf(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// How many events of `kind` ("checkpoint", "rewound") the text of a replay holds.
inline int eventsOfKind(const std::string& text, std::string_view kind)
{
    const std::string word = " " + std::string(kind) + " ";
    int count = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++count;
    }
    return count;
}

inline int checkpointsIn(const std::string& text) { return eventsOfKind(text, "checkpoint"); }

}  // namespace replays::testing
