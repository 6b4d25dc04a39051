#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "EncoderOptions.h"
#include "SettingsOverlay.h"
#include "components/OutputFormats.h"
#include "settings/OutputSettings.h"

namespace sonvera {

// What sonvera-convert was asked to do. Options override the saved settings
// for this run only.
struct ConvertArguments {
    enum class Action { Convert, ShowHelp, ShowVersion, BadUsage };
    Action action = Action::Convert;
    QString settingsPath;                // empty: the window's param.ini
    std::optional<OutputFormat> format;  // unset: the saved format
    QString outputFolder;                // empty: the saved output folder
    std::optional<int> jobsAtOnce;
    std::optional<bool> keepFolderTree;          // unset: the saved setting
    bool nullSeparated = false;                  // -0: NUL ends each field written and each --files-from path
    bool quiet = false;                          // no progress line
    std::vector<SettingAssignment> assignments;  // --set, laid over the settings file
    std::vector<EncoderChoice> encoder;          // for the format of the run
    std::optional<int> renameRule;               // --naming: -1 the source's name, else RenameOutputFileIndex
    std::optional<QString> namingPattern;        // --naming-pattern, checked
    bool besideSource = false;                   // --beside-source: each output in its source's folder
    bool replayGain = false;                     // --replaygain: loudness measured and written as tags
    bool normalize = false;                      // --normalize: every output scaled to one loudness
    QStringList paths;                           // absolute, in the given order
    QString error;                               // why the arguments were refused (BadUsage)

    // What is done with a file of an output's name; unset: the saved setting.
    std::optional<ExistingOutputRule> existingOutputs;
};

// Reads the arguments (the first is the program's name); relative paths are
// taken from currentFolder.
ConvertArguments parseConvertArguments(const QStringList &arguments, const QString &currentFolder);

// The format of a --format value ("mp3"), if there is one.
std::optional<OutputFormat> outputFormatNamed(const QString &name);

// The rule of an --existing value ("skip"), if there is one.
std::optional<ExistingOutputRule> existingOutputRuleNamed(const QString &name);

QString convertUsageText();

// What a usage error prints: the reason and where to read more.
QString usageErrorText(const QString &error);

}  // namespace sonvera
