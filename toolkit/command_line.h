#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace toolkit {

// The program's command line, read before any window exists: its own options, and --help and
// --version, which need no display.
class CommandLine {
public:
    // What an option's value means to the program; returns why the value cannot be taken, or
    // nothing when it is taken.
    using ValueReader = std::function<std::optional<std::string>(const std::string& value)>;

    CommandLine(std::string program, std::string version, const std::string& summary);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // An option without a value, like --fullscreen.
    void addSwitch(const std::string& name, const std::string& description,
                   std::function<void()> onSet);
    // An option with a value, like --size N.
    void addValue(const std::string& name, const std::string& valueName,
                  const std::string& description, ValueReader onValue);

    // Reads the arguments and hands each option that is set to its reader. Returns the exit
    // status when the program is to end here: 0 after printing the help or the version, 2
    // after a mistake reported in one line on stderr.
    [[nodiscard]] std::optional<int> read(int argc, const char* const* argv);

    // The text --help prints.
    [[nodiscard]] std::string help() const;

private:
    struct Parser;
    std::string program_;
    std::string version_;
    std::unique_ptr<Parser> parser_;
};

}  // namespace toolkit
