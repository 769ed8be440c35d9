#include "toolkit/settings_text.h"

#include <QByteArrayView>

#include <algorithm>

namespace toolkit {

namespace {

// The heading older builds, and the desktop's settings store, give the general section.
constexpr std::string_view kGeneralHeading = "General";
constexpr std::string_view kBlanks = " \t\r";
// What makes a list's part need quotes to be read back as it was: the list's separator, the
// comment characters and the name's own separator.
constexpr std::string_view kQuotedCharacters = ",;#=";
constexpr std::string_view kListSeparator = ", ";

bool isBlank(char c) { return kBlanks.find(c) != std::string_view::npos; }

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// "group/name" as its group and its name; a key without a group is in the general section.
std::pair<std::string, std::string> groupAndName(const std::string& key)
{
    const auto slash = key.find('/');
    if (slash == std::string::npos) {
        return {"", key};
    }
    return {key.substr(0, slash), key.substr(slash + 1)};
}

// A part of a list ends where its last character that is neither a space nor a tab stands,
// unless that space was quoted.
void endPart(std::vector<std::string>& parts, std::string& part, std::size_t quotedLength)
{
    while (part.size() > quotedLength && isBlank(part.back())) {
        part.pop_back();
    }
    parts.push_back(std::move(part));
    part.clear();
}

// The parts of a value as the text gives it: commas separate them, unquoted spaces around them
// go, and an unquoted `;` starts a comment that runs to the end of the line.
std::vector<std::string> partsOf(std::string_view value)
{
    std::vector<std::string> parts;
    std::string part;
    std::size_t quotedLength = 0;
    bool quoted = false;
    for (std::size_t at = 0; at < value.size(); ++at) {
        const char c = value[at];
        if (c == '\\' && at + 1 < value.size()) {
            part += value[++at];
            quotedLength = part.size();
        } else if (c == '"') {
            quoted = !quoted;
            quotedLength = part.size();
        } else if (quoted) {
            part += c;
            quotedLength = part.size();
        } else if (c == ';') {
            break;
        } else if (c == ',') {
            endPart(parts, part, quotedLength);
            quotedLength = 0;
        } else if (!isBlank(c) || !part.empty()) {
            part += c;
        }
    }
    endPart(parts, part, quotedLength);
    return parts;
}

// A part of a list as the text writes it, so that it reads back as it is.
std::string written(const std::string& part)
{
    std::string text;
    for (const char c : part) {
        if (c == '\\' || c == '"') {
            text += '\\';
        }
        text += c;
    }
    const bool needsQuotes = part.find_first_of(kQuotedCharacters) != std::string::npos
                             || (!part.empty() && (isBlank(part.front()) || isBlank(part.back())));
    return needsQuotes ? '"' + text + '"' : text;
}

// The lines of a text, each without its newline; the last needs none.
std::vector<std::string_view> linesIn(std::string_view text)
{
    std::vector<std::string_view> lines;
    if (text.empty()) {
        return lines;
    }
    if (text.ends_with('\n')) {
        text.remove_suffix(1);
    }
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return lines;
        }
        start = end + 1;
    }
}

std::string settingLine(const std::string& name, const std::vector<std::string>& value)
{
    std::string line = name + "=";
    for (std::size_t part = 0; part < value.size(); ++part) {
        line += (part == 0 ? "" : std::string(kListSeparator)) + written(value[part]);
    }
    return line;
}

}  // namespace

SettingsText::SettingsText(std::string_view text)
    : text_(text.find('\0') == std::string_view::npos && QByteArrayView(text).isValidUtf8())
{
    if (!text_) {
        return;
    }
    std::string group;
    for (const std::string_view each : linesIn(text)) {
        Line line{std::string(each)};
        const std::string_view content = trimmed(each);
        if (content.empty()) {
            line.kind = Kind::Blank;
        } else if (content.starts_with(';') || content.starts_with('#')) {
            line.kind = Kind::Comment;
        } else if (content.starts_with('[') && content.ends_with(']')) {
            line.kind = Kind::Heading;
            group = content.substr(1, content.size() - 2);
            if (group == kGeneralHeading) {
                group.clear();
            }
        } else if (const auto equals = content.find('='); equals != std::string_view::npos) {
            line.kind = Kind::Setting;
            line.name = trimmed(content.substr(0, equals));
        } else {
            line.kind = Kind::Stray;
        }
        line.group = group;
        lines_.push_back(std::move(line));
    }
}

std::optional<std::string> SettingsText::problem() const
{
    if (!text_) {
        return "is not a text file";
    }
    if (std::any_of(lines_.begin(), lines_.end(),
                    [](const Line& line) { return line.kind == Kind::Stray; })) {
        return "has lines that are not name=value settings";
    }
    return std::nullopt;
}

std::vector<std::size_t> SettingsText::linesOf(const std::string& group,
                                               const std::string& name) const
{
    std::vector<std::size_t> found;
    for (std::size_t at = 0; at < lines_.size(); ++at) {
        const Line& line = lines_[at];
        if (line.kind == Kind::Setting && line.group == group && line.name == name) {
            found.push_back(at);
        }
    }
    return found;
}

// Of a key written more than once, the last line holds.
std::optional<std::vector<std::string>> SettingsText::valueOf(const std::string& key) const
{
    const auto [group, name] = groupAndName(key);
    const std::vector<std::size_t> found = linesOf(group, name);
    if (found.empty()) {
        return std::nullopt;
    }
    const std::string& line = lines_[found.back()].text;
    return partsOf(std::string_view(line).substr(line.find('=') + 1));
}

// The last line of the group that is its heading or one of its settings.
std::optional<std::size_t> SettingsText::endOfGroup(const std::string& group) const
{
    for (std::size_t at = lines_.size(); at-- > 0;) {
        const Line& line = lines_[at];
        if (line.group == group && (line.kind == Kind::Heading || line.kind == Kind::Setting)) {
            return at;
        }
    }
    return std::nullopt;
}

// A new group goes at the end, after a blank line as the groups before it.
void SettingsText::addGroup(Line setting)
{
    if (!lines_.empty() && lines_.back().kind != Kind::Blank) {
        lines_.push_back({"", Kind::Blank, lines_.back().group});
    }
    const std::string& group = setting.group;
    const std::string heading = group.empty() ? std::string(kGeneralHeading) : group;
    lines_.push_back({"[" + heading + "]", Kind::Heading, group});
    lines_.push_back(std::move(setting));
}

void SettingsText::set(const std::string& key, const std::vector<std::string>& value)
{
    const auto [group, name] = groupAndName(key);
    std::vector<std::size_t> found = linesOf(group, name);
    if (!value.empty()) {
        Line line{settingLine(name, value), Kind::Setting, group, name};
        if (!found.empty()) {
            lines_[found.back()] = std::move(line);
            found.pop_back();
        } else if (const auto end = endOfGroup(group)) {
            lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*end + 1), std::move(line));
        } else {
            addGroup(std::move(line));
        }
    }
    for (; !found.empty(); found.pop_back()) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(found.back()));
    }
}

std::string SettingsText::text() const
{
    std::string text;
    for (const Line& line : lines_) {
        text += line.text + '\n';
    }
    return text;
}

}  // namespace toolkit
