/*
 * Handles --set and the settings file for a run. ParseSettingAssignment checks a SECTION.KEY=VALUE
 * against the settings reference, and SettingsFileProblem rejects a file that does not look like
 * INI text. LoadSettingsWith reads the settings file, lays the assignments over that copy and
 * loads the result into OutputSettings.
 */
#include "SettingsOverlay.h"

#include <QFile>

#include "SettingsReference.h"
#include "settings/IniFile.h"

namespace sonvera {
namespace {

bool WholeNumber(const QString &text) {
    bool number = false;
    // Only toInt's success flag matters: "12" passes, while "1.5" and "" fail.
    text.toInt(&number);
    return number;
}

}  // namespace

std::optional<QString> ParseSettingAssignment(const QString &text, SettingAssignment &assignment) {
    const qsizetype equals = text.indexOf(u'=');
    const qsizetype dot = text.left(equals).indexOf(u'.');
    // The dot is searched only before the '='. A dot of 0 or less means no section, and dot + 1 ==
    // equals means an empty key, so "mp3.=5" and "JobsAtOnce=4" are refused. equals < 0 is tested
    // because left(-1) returns the whole text.
    if (equals < 0 || dot <= 0 || dot + 1 == equals)
        return QStringLiteral("--set takes SECTION.KEY=VALUE, not \"%1\"").arg(text);
    const QString section = text.left(dot).trimmed();
    const QString key = text.mid(dot + 1, equals - dot - 1).trimmed();
    const QString value = text.mid(equals + 1).trimmed();
    // The lookup ignores case. The assignment then takes the reference's spelling, so
    // "GENERAL.jobsatonce=4" stores general.JobsAtOnce.
    const SettingReference *setting = FindSetting(section.toStdString(), key.toStdString());
    if (!setting) return QStringLiteral("--set: no setting %1.%2 (man sonvera-convert lists them)").arg(section, key);
    // Text keys take any value; all others need a whole number.
    if (!setting->text && !WholeNumber(value))
        return QStringLiteral("--set: %1.%2 takes a whole number, not \"%3\"")
            .arg(QString::fromStdString(setting->section), QString::fromStdString(setting->key), value);
    assignment = {setting->section, setting->key, value.toStdString()};
    return std::nullopt;
}

std::optional<QString> SettingsFileProblem(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("cannot read \"%1\": %2").arg(path, file.errorString());
    const QByteArray bytes = file.readAll();
    const auto notOne = [&path](const char *why) {
        return QStringLiteral("\"%1\" is not a settings file: %2").arg(path, QString::fromUtf8(why));
    };
    // Any NUL byte marks the file as binary.
    if (bytes.contains('\0')) return notOne("it holds binary data");
    for (const QByteArray &line : bytes.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        // Any line of the form "[...]" is enough to accept the file.
        if (trimmed.startsWith('[') && trimmed.endsWith(']')) return std::nullopt;
    }
    return notOne("it has no [section] line");
}

void LoadSettingsWith(OutputSettings &settings, const std::vector<SettingAssignment> &assignments) {
    // A file that cannot be read yields an empty IniFile, so only the assignments are loaded.
    IniFile file = IniFile::Read(settings.FilePath()).value_or(IniFile());
    for (const SettingAssignment &assignment : assignments)
        file.SetValue(assignment.section, assignment.key, assignment.value);
    settings.Load(file);
}

}  // namespace sonvera
