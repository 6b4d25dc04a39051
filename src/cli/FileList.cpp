/*
 * Reads a --files-from list from a file or standard input and appends each non-empty entry as a
 * cleaned absolute path.
 */
#include "FileList.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace sonvera {

std::optional<QString> ReadFileList(const QString &list, bool nulSeparated, const QString &currentFolder,
                                    QStringList &paths) {
    QFile file(list);
    const bool standardInput = list == QStringLiteral("-");
    // "-" wraps the already open stdin in the QFile instead of opening a file of that name.
    const bool opened = standardInput ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    if (!opened) return QStringLiteral("cannot read the list \"%1\": %2").arg(list, file.errorString());
    const QByteArray bytes = file.readAll();
    const QDir folder(currentFolder);
    for (const QByteArray &entry : bytes.split(nulSeparated ? '\0' : '\n')) {
        QString path = QString::fromLocal8Bit(entry);
        // Drops the carriage return of CRLF line ends. NUL-separated entries are kept byte for
        // byte.
        if (!nulSeparated && path.endsWith(u'\r')) path.chop(1);
        // Relative entries resolve against currentFolder; "a/../b.mp3" from /music becomes
        // /music/b.mp3.
        if (!path.isEmpty()) paths << QDir::cleanPath(folder.absoluteFilePath(path));
    }
    return std::nullopt;
}

}  // namespace sonvera
