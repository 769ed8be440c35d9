#include "toolkit/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>
#include <QStringList>

#include <cstdlib>
#include <utility>

namespace toolkit {

namespace {

constexpr const char* kStrayLines = "has lines that are not name=value settings";

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

// Whether every line is a setting (name=value), a [group] heading, a comment or blank. The
// settings store passes over other lines without a word to anyone who reads it after the first.
bool holdsOnlySettings(const QString& text)
{
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        const bool fits = trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#')
                          || (trimmed.startsWith(u'[') && trimmed.endsWith(u']'))
                          || trimmed.contains(u'=');
        if (!fits) {
            return false;
        }
    }
    return true;
}

// What keeps the file's text from being read as settings, or nothing.
std::optional<std::string> unreadable(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        return "is a folder, not a file";
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return "cannot be read: " + file.errorString().toStdString();
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (bytes.contains('\0') || utf8.hasError()) {
        return "is not a text file";
    }
    if (!holdsOnlySettings(text)) {
        return kStrayLines;
    }
    return std::nullopt;
}

}  // namespace

std::string SettingsFile::pathFor(const std::string& program)
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    QString folder = configHome != nullptr ? QString::fromLocal8Bit(configHome) : QString();
    if (!QDir::isAbsolutePath(folder)) {
        folder = QDir::homePath() + "/.config";
    }
    const QString name = fromUtf8(program);
    return (folder + "/" + name + "/" + name + ".conf").toStdString();
}

SettingsFile::SettingsFile(std::string path) : path_(std::move(path))
{
    const QString file = fromUtf8(path_);
    if (!QFileInfo::exists(file)) {
        settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
        return;
    }
    problem_ = unreadable(file);
    writable_ = !problem_;
    // What can be read of a text file with a few stray lines still holds.
    if (!problem_ || *problem_ == kStrayLines) {
        settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
    if (!problem_ && QFileInfo(file).size() == 0) {
        problem_ = "is empty";
    }
}

SettingsFile::~SettingsFile() = default;

std::optional<std::vector<std::string>> SettingsFile::valueOf(const std::string& key) const
{
    if (settings_ == nullptr || !settings_->contains(fromUtf8(key))) {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    for (const QString& part : settings_->value(fromUtf8(key)).toStringList()) {
        parts.push_back(part.trimmed().toStdString());
    }
    return parts;
}

std::vector<std::string> SettingsFile::keysIn(const std::string& group) const
{
    std::vector<std::string> keys;
    if (settings_ == nullptr) {
        return keys;
    }
    settings_->beginGroup(fromUtf8(group));
    for (const QString& key : settings_->childKeys()) {
        keys.push_back(key.toStdString());
    }
    settings_->endGroup();
    return keys;
}

void SettingsFile::set(const std::string& key, const std::vector<std::string>& value)
{
    if (!writable_) {
        return;
    }
    if (value.empty()) {
        settings_->remove(fromUtf8(key));
    } else if (value.size() == 1) {
        settings_->setValue(fromUtf8(key), fromUtf8(value.front()));
    } else {
        QStringList parts;
        for (const std::string& part : value) {
            parts.append(fromUtf8(part));
        }
        settings_->setValue(fromUtf8(key), parts);
    }
}

std::optional<std::string> SettingsFile::save()
{
    if (!writable_) {
        return "is left as it is, since it could not be read whole";
    }
    const QString folder = QFileInfo(fromUtf8(path_)).absolutePath();
    if (!QDir().mkpath(folder)) {
        return "cannot be written: its folder cannot be made";
    }
    settings_->sync();
    if (settings_->status() != QSettings::NoError) {
        return "cannot be written";
    }
    return std::nullopt;
}

}  // namespace toolkit
