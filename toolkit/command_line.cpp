#include "toolkit/command_line.h"

#include "toolkit/printable.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

namespace toolkit {

namespace {

constexpr int kUsageError = 2;
// --help and --version come first among the options.
constexpr std::size_t kHelp = 0;
constexpr std::size_t kVersion = 1;
// The word after which every word is an argument, even one that begins with a dash.
constexpr std::string_view kEndOfOptions = "--";
// The help's lines fit a terminal of 80 columns, each ending before the last column.
constexpr std::size_t kHelpWidth = 79;
constexpr std::string_view kIndent = "  ";

// A word that names an option; "-" alone is an argument, as programs take it for standard input.
bool namesAnOption(const std::string& word) { return word.size() > 1 && word.front() == '-'; }

// An option's word: its name, and the value after '=' when the word holds one. `written` is the
// word up to the '=', as a message quotes it.
struct OptionWord {
    std::string written;
    std::string name;
    std::optional<std::string> value;
};

OptionWord splitOption(const std::string& word)
{
    const std::size_t dashes = word.starts_with("--") ? 2 : 1;
    const std::size_t assign = word.find('=');
    OptionWord split{.written = word.substr(0, assign)};
    split.name = split.written.substr(dashes);
    if (assign != std::string::npos) {
        split.value = word.substr(assign + 1);
    }
    return split;
}

std::string dashed(const std::string& name) { return (name.size() == 1 ? "-" : "--") + name; }

// How the help names an option: "-h, --help", or "--zoom <N>" for one with a value.
std::string helpName(const std::vector<std::string>& names, const std::string& valueName)
{
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + dashed(name);
    }
    return valueName.empty() ? text : text + " <" + valueName + ">";
}

// The text in lines of at most `width` characters, broken between words.
std::vector<std::string> wrapped(const std::string& text, std::size_t width)
{
    std::vector<std::string> lines(1);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string word = text.substr(start, end - start);
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) {
            lines.emplace_back();
        }
        lines.back() += (lines.back().empty() ? "" : " ") + word;
        start = end + 1;
    }
    return lines;
}

}  // namespace

// The words of a command line after the program's name, taken one at a time.
class CommandLine::Words {
public:
    Words(int argc, const char* const* argv) : next_(argv + 1), end_(argv + argc) {}
    [[nodiscard]] bool empty() const { return next_ >= end_; }
    std::string take() { return *next_++; }

private:
    const char* const* next_;
    const char* const* end_;
};

CommandLine::CommandLine(std::string program, std::string version, std::string summary)
    : program_(std::move(program)),
      version_(std::move(version)),
      summary_(std::move(summary)),
      options_{{.names = {"h", "help"}, .description = "Show this help and exit."},
               {.names = {"v", "version"}, .description = "Show the version and exit."}}
{
}

void CommandLine::addSwitch(const std::string& name, const std::string& description,
                            std::function<void()> onSet)
{
    options_.push_back({.names = {name}, .description = description, .onSet = std::move(onSet)});
}

void CommandLine::addValue(const std::string& name, const std::string& valueName,
                           const std::string& description, ValueReader onValue)
{
    options_.push_back({.names = {name},
                        .valueName = valueName,
                        .description = description,
                        .onValue = std::move(onValue)});
}

void CommandLine::makeExclusive(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        options_[find(name).value()].exclusive = true;
    }
}

std::optional<int> CommandLine::read(int argc, const char* const* argv)
{
    const Reading reading = sortOut(argc, argv);
    if (reading.mistake) {
        return refuse(*reading.mistake);
    }
    const auto given = [&reading](std::size_t option) {
        return std::any_of(reading.given.begin(), reading.given.end(),
                           [option](const Given& each) { return each.option == option; });
    };
    if (given(kHelp)) {
        std::fputs(help().c_str(), stdout);
        return 0;
    }
    if (given(kVersion)) {
        std::printf("%s %s\n", program_.c_str(), version_.c_str());
        return 0;
    }
    if (!reading.arguments.empty()) {
        return refuse("Unexpected argument '" + reading.arguments.front() + "'.");
    }
    if (const auto clash = exclusiveClash(reading)) {
        return refuse(*clash);
    }
    if (const auto mistake = handOver(reading)) {
        return refuse(*mistake);
    }
    return std::nullopt;
}

std::string CommandLine::help() const
{
    std::vector<std::string> names;
    std::size_t longestName = 0;
    for (const Option& option : options_) {
        names.push_back(helpName(option.names, option.valueName));
        longestName = std::max(longestName, names.back().size());
    }
    // Every description starts in one column, a space after the longest name.
    const std::size_t nameWidth = longestName + 1;
    const std::size_t descriptionWidth = kHelpWidth - (kIndent.size() + nameWidth + 1);
    std::string text = "Usage: " + program_ + " [options]\n" + summary_ + "\n\nOptions:\n";
    for (std::size_t i = 0; i < options_.size(); ++i) {
        std::string name = names[i];
        for (const std::string& line : wrapped(options_[i].description, descriptionWidth)) {
            name.resize(nameWidth, ' ');
            text.append(kIndent).append(name).append(" ").append(line).append("\n");
            name.clear();
        }
    }
    return text;
}

std::optional<std::size_t> CommandLine::find(const std::string& name) const
{
    for (std::size_t i = 0; i < options_.size(); ++i) {
        const std::vector<std::string>& names = options_[i].names;
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            return i;
        }
    }
    return std::nullopt;
}

CommandLine::Reading CommandLine::sortOut(int argc, const char* const* argv) const
{
    Reading reading;
    Words words(argc, argv);
    while (!words.empty() && !reading.mistake) {
        const std::string word = words.take();
        if (word == kEndOfOptions) {
            while (!words.empty()) {
                reading.arguments.push_back(words.take());
            }
        } else if (namesAnOption(word)) {
            reading.mistake = readOption(word, words, reading.given);
        } else {
            reading.arguments.push_back(word);
        }
    }
    return reading;
}

// Adds the option that `word` names to those given, with its value from the word itself or from
// the next word; returns the mistake when there is one.
std::optional<std::string> CommandLine::readOption(const std::string& word, Words& words,
                                                   std::vector<Given>& given) const
{
    OptionWord split = splitOption(word);
    const std::optional<std::size_t> option = find(split.name);
    if (!option) {
        return "Unknown option '" + split.name + "'.";
    }
    if (options_[*option].valueName.empty()) {
        if (split.value) {
            return "Unexpected value after '" + split.written + "'.";
        }
        given.push_back({*option, ""});
    } else if (split.value) {
        given.push_back({*option, std::move(*split.value)});
    } else if (words.empty()) {
        return "Missing value after '" + word + "'.";
    } else {
        given.push_back({*option, words.take()});
    }
    return std::nullopt;
}

std::optional<std::string> CommandLine::exclusiveClash(const Reading& reading) const
{
    std::vector<std::size_t> exclusive;
    for (const Given& given : reading.given) {
        if (options_[given.option].exclusive) {
            exclusive.push_back(given.option);
        }
    }
    if (exclusive.size() < 2) {
        return std::nullopt;
    }
    const std::string first = dashed(options_[exclusive[0]].names.back());
    const std::string second = dashed(options_[exclusive[1]].names.back());
    if (first == second) {
        return first + " cannot be given twice: it asks for a run of its own.";
    }
    return first + " and " + second + " cannot be given together: each asks for a run of its own.";
}

// Values first, then switches, so that a switch can settle what a value left open.
std::optional<std::string> CommandLine::handOver(const Reading& reading) const
{
    // The value each option was given last, if it was given.
    std::vector<std::optional<std::string>> values(options_.size());
    for (const Given& given : reading.given) {
        values[given.option] = given.value;
    }
    for (std::size_t i = 0; i < options_.size(); ++i) {
        if (!values[i] || !options_[i].onValue) {
            continue;
        }
        if (const auto mistake = options_[i].onValue(*values[i])) {
            return dashed(options_[i].names.back()) + ": " + *mistake + ".";
        }
    }
    for (std::size_t i = 0; i < options_.size(); ++i) {
        if (values[i] && options_[i].onSet) {
            options_[i].onSet();
        }
    }
    return std::nullopt;
}

int CommandLine::refuse(const std::string& mistake) const
{
    const std::string line =
        program_ + ": " + printable(mistake) + " See " + program_ + " --help.\n";
    std::fputs(line.c_str(), stderr);
    return kUsageError;
}

}  // namespace toolkit
