#include "toolkit/command_line.h"

#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>
#include <utility>
#include <vector>

namespace toolkit {

namespace {

constexpr int kUsageError = 2;

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

struct CommandLine::Parser {
    QCommandLineParser qt;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the version and exit.")};
    struct Switch {
        QString name;
        std::function<void()> onSet;
    };
    struct Value {
        QString name;
        ValueReader onValue;
    };
    std::vector<Switch> switches;
    std::vector<Value> values;
};

CommandLine::CommandLine(std::string program, std::string version, const std::string& summary)
    : program_(std::move(program)),
      version_(std::move(version)),
      parser_(std::make_unique<Parser>())
{
    parser_->qt.setApplicationDescription(qs(summary));
    parser_->qt.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_->qt.addOption(parser_->help);
    parser_->qt.addOption(parser_->version);
}

CommandLine::~CommandLine() = default;

void CommandLine::addSwitch(const std::string& name, const std::string& description,
                            std::function<void()> onSet)
{
    parser_->qt.addOption(QCommandLineOption(qs(name), qs(description)));
    parser_->switches.push_back({qs(name), std::move(onSet)});
}

void CommandLine::addValue(const std::string& name, const std::string& valueName,
                           const std::string& description, ValueReader onValue)
{
    parser_->qt.addOption(QCommandLineOption(qs(name), qs(description), qs(valueName)));
    parser_->values.push_back({qs(name), std::move(onValue)});
}

std::optional<int> CommandLine::read(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const auto refuse = [this](const QString& mistake) {
        std::fprintf(stderr, "%s: %s See %s --help.\n", program_.c_str(), qPrintable(mistake),
                     program_.c_str());
        return kUsageError;
    };
    QCommandLineParser& qt = parser_->qt;
    if (!qt.parse(arguments)) {
        return refuse(qt.errorText());
    }
    if (qt.isSet(parser_->help)) {
        std::fputs(help().c_str(), stdout);
        return 0;
    }
    if (qt.isSet(parser_->version)) {
        std::printf("%s %s\n", program_.c_str(), version_.c_str());
        return 0;
    }
    if (!qt.positionalArguments().isEmpty()) {
        return refuse(QStringLiteral("Unexpected argument '%1'.").arg(qt.positionalArguments()[0]));
    }
    for (const auto& value : parser_->values) {
        if (!qt.isSet(value.name)) {
            continue;
        }
        if (const auto mistake = value.onValue(qt.value(value.name).toStdString())) {
            return refuse(QStringLiteral("--%1: %2.").arg(value.name, qs(*mistake)));
        }
    }
    for (const auto& option : parser_->switches) {
        if (qt.isSet(option.name)) {
            option.onSet();
        }
    }
    return std::nullopt;
}

std::string CommandLine::help() const
{
    // Qt names the program after the path it was started by, or not at all before an
    // application object exists: the usage line is ours.
    const QString text = parser_->qt.helpText();
    return "Usage: " + program_ + " [options]" + text.mid(text.indexOf(u'\n')).toStdString();
}

}  // namespace toolkit
