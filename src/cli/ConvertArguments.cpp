/*
 * Turns the sonvera-convert command line into a ConvertArguments value and writes the help and
 * error texts. parseConvertArguments parses with QCommandLineParser and returns at once for help
 * or version. Otherwise it checks the options one after another and returns at the first problem,
 * with action BadUsage and its message, so the order of the checks decides which message a user
 * sees when several options are wrong. Paths, the settings file and the output folder are resolved
 * against the given currentFolder and cleaned. usageErrorText gives every refusal the same shape,
 * including the ones Run prints.
 */
#include "ConvertArguments.h"

#include <QCommandLineParser>
#include <QDir>

#include "FileList.h"
#include "components/OutputFormats.h"
#include "conversion/NamingPattern.h"
#include "settings/OutputSettings.h"

namespace sonvera {

namespace {

// The format names joined with ", " and a final " or ", as used in the help text and in the
// unknown-format refusal.
QString formatOptions() { return QString::fromStdString(OutputFormatOptions(", ", " or ")); }

// The --naming values, in the order of the output file name dialog's rules.
// clang-format off
constexpr std::pair<const char *, int> kNamingRules[] = {
    {"source", -1}, {"title", 0}, {"title(artist)", 1}, {"title-artist", 2}, {"artist-title", 3},
    {"pattern", kPatternRenameRule}};
// clang-format on

QString namingValues() {
    // Gives "source, title, title(artist), title-artist, artist-title, pattern" for the refusal of
    // an unknown --naming.
    QStringList names;
    for (const auto &[name, rule] : kNamingRules) names << QString::fromUtf8(name);
    return names.join(QStringLiteral(", "));
}

// Accepts only whole non-negative numbers: "192" gives 192, while "-1", "" and "1.5" give nothing;
// no upper bound is checked here.
std::optional<int> NumberIn(const QString &text) {
    bool number = false;
    const int value = text.toInt(&number);
    if (!number || value < 0) return std::nullopt;
    return value;
}

}  // namespace

// The name is lower-cased first, so "MP3" and "mp3" pick the same format; an unknown name gives
// nothing.
std::optional<OutputFormat> outputFormatNamed(const QString &name) {
    const OutputFormatInfo *format = OutputFormatWithOption(name.toLower().toStdString());
    if (!format) return std::nullopt;
    return format->format;
}

// Only the exact lower-case words match; unlike --format and --naming, "Skip" is refused.
std::optional<ExistingOutputRule> existingOutputRuleNamed(const QString &name) {
    if (name == QLatin1String("number")) return ExistingOutputRule::Number;
    if (name == QLatin1String("skip")) return ExistingOutputRule::Skip;
    if (name == QLatin1String("overwrite")) return ExistingOutputRule::Overwrite;
    return std::nullopt;
}

ConvertArguments parseConvertArguments(const QStringList &arguments, const QString &currentFolder) {
    QCommandLineParser parser;
    // The descriptions are empty because the help text is written by hand in convertUsageText
    // rather than generated by the parser.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption settingsFile(QStringLiteral("settings"), QString(), QStringLiteral("PARAM_INI"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption out(QStringLiteral("out"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption jobs(QStringLiteral("jobs"), QString(), QStringLiteral("N"));
    const QCommandLineOption keepTree(QStringLiteral("keep-tree"), QString());
    const QCommandLineOption noKeepTree(QStringLiteral("no-keep-tree"), QString());
    const QCommandLineOption nullSeparated({QStringLiteral("0"), QStringLiteral("null")}, QString());
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")}, QString());
    const QCommandLineOption bitrate({QStringLiteral("b"), QStringLiteral("bitrate")}, QString(),
                                     QStringLiteral("KBPS"));
    const QCommandLineOption vbr(QStringLiteral("vbr"), QString());
    const QCommandLineOption cbr(QStringLiteral("cbr"), QString());
    const QCommandLineOption quality({QStringLiteral("V"), QStringLiteral("quality")}, QString(), QStringLiteral("N"));
    const QCommandLineOption rate(QStringLiteral("rate"), QString(), QStringLiteral("HZ"));
    const QCommandLineOption channels(QStringLiteral("channels"), QString(), QStringLiteral("N"));
    const QCommandLineOption bits(QStringLiteral("bits"), QString(), QStringLiteral("N"));
    const QCommandLineOption compression(QStringLiteral("compression"), QString(), QStringLiteral("N"));
    const QCommandLineOption naming(QStringLiteral("naming"), QString(), QStringLiteral("RULE"));
    const QCommandLineOption set(QStringLiteral("set"), QString(), QStringLiteral("SECTION.KEY=VALUE"));
    const QCommandLineOption filesFrom(QStringLiteral("files-from"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption existing(QStringLiteral("existing"), QString(), QStringLiteral("RULE"));
    const QCommandLineOption namingPattern(QStringLiteral("naming-pattern"), QString(), QStringLiteral("PATTERN"));
    const QCommandLineOption besideSource(QStringLiteral("beside-source"), QString());
    const QCommandLineOption replayGain(QStringLiteral("replaygain"), QString());
    const QCommandLineOption normalize(QStringLiteral("normalize"), QString());
    parser.addOptions({help,       version,       settingsFile, format,      out,      jobs, keepTree,
                       noKeepTree, nullSeparated, quiet,        bitrate,     vbr,      cbr,  quality,
                       rate,       channels,      bits,         compression, naming,   set,  filesFrom,
                       existing,   namingPattern, besideSource, replayGain,  normalize});

    ConvertArguments result;
    // refuse marks result as BadUsage with the message and returns a copy of it, so every check
    // can end the parse with return refuse(...).
    const auto refuse = [&result](const QString &error) {
        result.action = ConvertArguments::Action::BadUsage;
        result.error = error;
        return result;
    };
    // An unknown option or a missing option value stops here with the parser's own message.
    if (!parser.parse(arguments)) return refuse(parser.errorText());
    // Help and version win over every other option and skip all checks, even the one for missing
    // paths.
    if (parser.isSet(help)) {
        result.action = ConvertArguments::Action::ShowHelp;
        return result;
    }
    if (parser.isSet(version)) {
        result.action = ConvertArguments::Action::ShowVersion;
        return result;
    }

    const QDir folder(currentFolder);
    if (parser.isSet(settingsFile)) {
        // The settings path is made absolute and cleaned so messages name the full file; it must
        // be an existing file and pass SettingsFileProblem.
        result.settingsPath = QDir::cleanPath(folder.absoluteFilePath(parser.value(settingsFile)));
        if (!QFileInfo(result.settingsPath).isFile())
            return refuse(QStringLiteral("no settings file \"%1\"").arg(result.settingsPath));
        if (const auto problem = SettingsFileProblem(result.settingsPath)) return refuse(*problem);
    }
    // Each --set is parsed and kept in the order given; the first malformed one refuses the whole
    // command line.
    for (const QString &text : parser.values(set)) {
        SettingAssignment assignment;
        if (const auto problem = ParseSettingAssignment(text, assignment)) return refuse(*problem);
        result.assignments.push_back(std::move(assignment));
    }
    if (parser.isSet(format)) {
        result.format = outputFormatNamed(parser.value(format));
        if (!result.format)
            return refuse(QStringLiteral("unknown format \"%1\" (%2)").arg(parser.value(format), formatOptions()));
    }
    // The two options contradict each other, so they are refused together whatever order they come
    // in.
    if (parser.isSet(out) && parser.isSet(besideSource))
        return refuse(QStringLiteral("--out and --beside-source exclude each other"));
    result.besideSource = parser.isSet(besideSource);
    result.replayGain = parser.isSet(replayGain);
    result.normalize = parser.isSet(normalize);
    if (parser.isSet(out)) {
        // An empty --out value is refused instead of being taken as a folder.
        if (parser.value(out).isEmpty()) return refuse(QStringLiteral("--out needs a folder"));
        result.outputFolder = QDir::cleanPath(folder.absoluteFilePath(parser.value(out)));
    }
    if (parser.isSet(jobs)) {
        bool number = false;
        const int count = parser.value(jobs).toInt(&number);
        // A failed toInt leaves number false, so "four" and "" are refused just like 0 or a count
        // above kMaxJobsAtOnce.
        if (!number || count < 1 || count > kMaxJobsAtOnce)
            return refuse(QStringLiteral("--jobs takes a number from 1 to %1").arg(kMaxJobsAtOnce));
        result.jobsAtOnce = count;
    }
    if (parser.isSet(keepTree) && parser.isSet(noKeepTree))
        return refuse(QStringLiteral("--keep-tree and --no-keep-tree exclude each other"));
    // keepFolderTree stays unset when neither option is given, so Run keeps the saved setting.
    if (parser.isSet(keepTree) || parser.isSet(noKeepTree)) result.keepFolderTree = parser.isSet(keepTree);
    if (parser.isSet(existing)) {
        result.existingOutputs = existingOutputRuleNamed(parser.value(existing));
        if (!result.existingOutputs)
            return refuse(
                QStringLiteral("--existing takes number, skip or overwrite, not \"%1\"").arg(parser.value(existing)));
    }
    result.nullSeparated = parser.isSet(nullSeparated);
    result.quiet = parser.isSet(quiet);

    // --vbr or --cbr becomes one VariableBitrate entry, 1 or 0; --quality on its own is allowed,
    // and only --cbr conflicts with it.
    if (parser.isSet(vbr) && parser.isSet(cbr)) return refuse(QStringLiteral("--vbr and --cbr exclude each other"));
    if (parser.isSet(quality) && parser.isSet(cbr))
        return refuse(QStringLiteral("--quality chooses a variable bitrate; --cbr excludes it"));
    if (parser.isSet(vbr) || parser.isSet(cbr))
        result.encoder.push_back({EncoderSetting::VariableBitrate, parser.isSet(vbr) ? 1 : 0});
    // clang-format off
    const std::pair<const QCommandLineOption *, EncoderSetting> numbers[] = {
        {&bitrate, EncoderSetting::Bitrate}, {&quality, EncoderSetting::Quality}, {&rate, EncoderSetting::Rate},
        {&channels, EncoderSetting::Channels}, {&bits, EncoderSetting::Bits},
        {&compression, EncoderSetting::Compression}};
    // clang-format on
    for (const auto &[option, setting] : numbers) {
        // Each numeric option that is given is lower-cased and parsed; entries are appended in
        // table order after any VBR entry.
        if (!parser.isSet(*option)) continue;
        QString text = parser.value(*option).toLower();
        // Channels also takes words: "Stereo" is lower-cased to "stereo", becomes "2" and then
        // parses as 2.
        if (setting == EncoderSetting::Channels) {
            if (text == QStringLiteral("mono")) text = QStringLiteral("1");
            if (text == QStringLiteral("stereo")) text = QStringLiteral("2");
        }
        const std::optional<int> value = NumberIn(text);
        // The refusal names the option through OptionName and quotes the value as it was typed,
        // not the lower-cased text.
        if (!value)
            return refuse(QStringLiteral("%1 takes a number, not \"%2\"")
                              .arg(QString::fromUtf8(OptionName(setting)), parser.value(*option)));
        result.encoder.push_back({setting, *value});
    }
    // Each rule name is compared with the lower-cased value, so "Source" gives -1, which Run reads
    // as naming outputs after the source file.
    if (parser.isSet(naming)) {
        for (const auto &[name, rule] : kNamingRules)
            if (parser.value(naming).toLower() == QString::fromUtf8(name)) result.renameRule = rule;
        if (!result.renameRule)
            return refuse(QStringLiteral("unknown naming \"%1\" (%2)").arg(parser.value(naming), namingValues()));
    }
    if (parser.isSet(namingPattern)) {
        // This conflict is checked only after --naming was validated, so an unknown --naming value
        // is reported first.
        if (parser.isSet(naming)) return refuse(QStringLiteral("--naming and --naming-pattern exclude each other"));
        const QString pattern = parser.value(namingPattern);
        // Checking the pattern here makes a bad --naming-pattern a usage error before any settings
        // are loaded.
        if (const auto problem = NamingPatternProblem(pattern.toStdString()))
            return refuse(QStringLiteral("--naming-pattern \"%1\": %2").arg(pattern, QString::fromStdString(*problem)));
        result.namingPattern = pattern;
    }

    // Empty positional arguments are skipped; the others are made absolute against currentFolder
    // and cleaned.
    for (const QString &argument : parser.positionalArguments())
        if (!argument.isEmpty()) result.paths << QDir::cleanPath(folder.absoluteFilePath(argument));
    // Each --files-from list appends its paths after the positional ones and is read NUL-separated
    // under -0, which is why nullSeparated is set before this point.
    for (const QString &list : parser.values(filesFrom))
        if (const auto problem = ReadFileList(list, result.nullSeparated, currentFolder, result.paths))
            return refuse(*problem);
    // This check comes after the lists are read, so --files-from on its own is enough.
    if (result.paths.isEmpty()) return refuse(QStringLiteral("no files or folders to convert"));
    return result;
}

// The placeholders %1 to %7 take the format list and, for each encoder setting, the formats that
// have it, so the text follows the format table.
QString convertUsageText() {
    const auto formats = [](EncoderSetting setting) { return QString::fromStdString(FormatsWith(setting)); };
    return QStringLiteral(
               "Usage: sonvera-convert [OPTION...] FILE_OR_FOLDER...\n"
               "\n"
               "Converts the files with the settings of Sonvera's window: format, encoder\n"
               "parameters, output folder and naming rule. Folders are walked as \"Add Folder\"\n"
               "walks them, leaving out the output folder. Each job, and each file or folder\n"
               "that cannot be added, prints one line on standard output:\n"
               "  OK<tab>SOURCE<tab>OUTPUT   or   X<tab>SOURCE<tab>REASON\n"
               "  SKIP<tab>SOURCE<tab>OUTPUT (--existing skip: the output existed, left alone)\n"
               "A field holding a tab, a newline or another control character is quoted as\n"
               "$'...' with backslash escapes, as bash reads it; with -0 nothing is quoted and\n"
               "each field ends with a NUL byte instead, three fields a record.\n"
               "\n"
               "  --settings PARAM_INI  read the settings from this file instead of the window's\n"
               "  --format FORMAT       %1\n"
               "  --out DIR             the output folder\n"
               "  --jobs N              jobs converted at once (default: the saved setting, or\n"
               "                        one per core)\n"
               "  --keep-tree           keep the folders of the given folders below the output\n"
               "                        folder: DIR/Artist/Album/track.mp3 converts to\n"
               "                        OUT/Artist/Album/track.ogg (files given on their own\n"
               "                        go to OUT itself)\n"
               "  --no-keep-tree        put every output in the output folder itself\n"
               "                        (default: the saved setting, off unless chosen)\n"
               "  --beside-source       put each output in its source's folder instead of an\n"
               "                        output folder (x.wav gets x_1.wav rather than being\n"
               "                        replaced); --out puts them in DIR whatever the saved\n"
               "                        setting says\n"
               "  --replaygain          measure each output's loudness and write ReplayGain 2.0\n"
               "                        track gain and peak, and album gain and peak for the\n"
               "                        files of one album in one folder (R128 gains in Opus)\n"
               "                        (default: the saved setting, off unless chosen)\n"
               "  --normalize           scale each output to -18 LUFS (general.NormalizeLoudness),\n"
               "                        lowered where its true peak would pass -1 dBTP\n"
               "                        (general.NormalizeTruePeak): never clipped\n"
               "  --existing RULE       when a file has an output's name: number (the output\n"
               "                        becomes x_1.mp3, x_2.mp3, ...), skip (the file is left\n"
               "                        alone, nothing converted) or overwrite (the file is\n"
               "                        replaced once the new output is complete; never a\n"
               "                        source nor an output of the same run)\n"
               "                        (default: the saved setting, number unless chosen)\n"
               "  --files-from FILE     convert the paths listed in FILE too, one a line\n"
               "                        (NUL-separated with -0); - reads standard input\n"
               "  -0, --null            a NUL byte ends each field of the result lines and\n"
               "                        each path read by --files-from\n"
               "  -q, --quiet           no progress line and no summary on standard error\n"
               "                        (shown only on a terminal)\n"
               "\n"
               "Encoder settings, for the format of the run (an option the format has no\n"
               "setting for is refused):\n"
               "  -b, --bitrate KBPS    bitrate in kbit/s (%2)\n"
               "  --vbr, --cbr          variable or constant bitrate (%3)\n"
               "  -V, --quality N       variable bitrate quality: mp3 0 (best) to 9, ogg 100\n"
               "                        to 1000, m4a 1 to 10 (best)\n"
               "  --rate HZ             sample rate (%4)\n"
               "  --channels 1|2        1 or mono, 2 or stereo\n"
               "                        (%5)\n"
               "  --bits 16|24          bits per sample (%6)\n"
               "  --compression N       0 (fastest) to 8 (smallest) (%7)\n"
               "  --naming RULE         output file names: source, or from the tags: title,\n"
               "                        title(artist), title-artist, artist-title, or the\n"
               "                        saved naming pattern: pattern\n"
               "  --naming-pattern PATTERN\n"
               "                        names and folders from the tags, below the output\n"
               "                        folder, e.g. '{albumartist}/{year} - {album}/{track:02}\n"
               "                        {title}': fields title, artist, album, comment, year,\n"
               "                        genre, track, source (the source's name) and every\n"
               "                        other tag by its lower-case name (albumartist, disc,\n"
               "                        disctotal, composer, ...); :0N pads a number to N\n"
               "                        digits; text next to an empty field is left out\n"
               "  --set SECTION.KEY=VALUE\n"
               "                        any key of the settings file, e.g. mp3.Mp3Bitrate=192;\n"
               "                        man sonvera-convert lists them\n"
               "\n"
               "  -h, --help            show this text\n"
               "  -v, --version         print the version once the component libraries have loaded\n"
               "\n"
               "Options apply to this run only; the settings file is never changed. --set is\n"
               "laid over the settings file, the other options over both.\n"
               "Ctrl-C stops as the window's Stop does: no partial output is left behind.\n"
               "Stopped by a signal, or by a closed standard output (SIGPIPE), the program\n"
               "cleans up and then ends by that signal.\n"
               "Exit status: 0 when every job is OK or SKIP, 1 when some failed or were\n"
               "stopped, 2 on bad usage.\n")
        .arg(formatOptions(), formats(EncoderSetting::Bitrate), formats(EncoderSetting::VariableBitrate),
             formats(EncoderSetting::Rate), formats(EncoderSetting::Channels), formats(EncoderSetting::Bits),
             formats(EncoderSetting::Compression));
}

QString usageErrorText(const QString &error) {
    // The hint to --help follows every refusal message on its own line.
    return QStringLiteral("sonvera-convert: %1\nTry 'sonvera-convert --help' for more information.\n").arg(error);
}

}  // namespace sonvera
