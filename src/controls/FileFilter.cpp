/*
 * Reads the filter as pairs of description and ';'-separated patterns, so "Audio|*.mp3;*.wav||"
 * becomes "Audio (*.mp3 *.wav)". An empty description or pattern list ends the parse, which is how
 * the trailing "||" stops it.
 */
#include "FileFilter.h"

#include <QStringList>

namespace sonvera {

QString TranslateFileFilter(const std::string &filter) {
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList entries;
    // The i + 1 bound drops a final description that has no patterns after it.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        if (description.isEmpty()) break;
        QStringList patterns;
        for (const QString &pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString p = pattern.trimmed();
            // "*.*" becomes "*" so that files without an extension match too.
            patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
        }
        if (patterns.isEmpty()) break;  // an empty pattern ends the filter
        entries << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

}  // namespace sonvera
