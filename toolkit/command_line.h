#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace toolkit {

// The program's command line, read before any window exists: its own options, and --help and
// --version, which need no display. An option is written --name or -name, and its value
// --name VALUE, --name=VALUE or -name=VALUE; after "--" every word is an argument. Values reach
// their readers as the bytes the command line gave, whatever their encoding, so that the file a
// player names is the file the program opens.
class CommandLine {
public:
    // What an option's value means to the program; returns why the value cannot be taken, or
    // nothing when it is taken.
    using ValueReader = std::function<std::optional<std::string>(const std::string& value)>;

    CommandLine(std::string program, std::string version, std::string summary);

    // An option without a value, like --fullscreen.
    void addSwitch(const std::string& name, const std::string& description,
                   std::function<void()> onSet);
    // An option with a value, like --size N. Given more than once, the last value holds.
    void addValue(const std::string& name, const std::string& valueName,
                  const std::string& description, ValueReader onValue);
    // Options that each ask for a whole run of their own, such as playing a file instead of the
    // game: a command line gives one of them at most, and that one once. Each must have been
    // added.
    void makeExclusive(const std::vector<std::string>& names);

    // Reads the arguments and hands each option that is set to its reader: values first, then
    // switches, each in the order they were added. Returns the exit status when the program is to
    // end here: 0 after printing the help or the version, 2 after a mistake reported in one line
    // on stderr, its control characters written out.
    [[nodiscard]] std::optional<int> read(int argc, const char* const* argv);

    // The text --help prints.
    [[nodiscard]] std::string help() const;

private:
    struct Option {
        std::vector<std::string> names;
        std::string valueName;  // empty for a switch
        std::string description;
        std::function<void()> onSet;
        ValueReader onValue;
        bool exclusive = false;
    };
    // An option as the command line gave it: which of options_, and its value.
    struct Given {
        std::size_t option;
        std::string value;
    };
    // The words of a command line sorted out, or the first mistake among them.
    struct Reading {
        std::vector<Given> given;
        std::vector<std::string> arguments;  // the words that are no option
        std::optional<std::string> mistake;
    };

    class Words;

    [[nodiscard]] std::optional<std::size_t> find(const std::string& name) const;
    [[nodiscard]] Reading sortOut(int argc, const char* const* argv) const;
    [[nodiscard]] std::optional<std::string> readOption(const std::string& word, Words& words,
                                                        std::vector<Given>& given) const;
    [[nodiscard]] std::optional<std::string> exclusiveClash(const Reading& reading) const;
    [[nodiscard]] std::optional<std::string> handOver(const Reading& reading) const;
    int refuse(const std::string& mistake) const;

    std::string program_;
    std::string version_;
    std::string summary_;
    std::vector<Option> options_;
};

}  // namespace toolkit
