// The files and folders named on the window's command line.
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "CConverterDlg.h"
#include "StatusLine.h"
#include "jobs/AddingEngine.h"

namespace sonvera {

// What exists goes in as a drop puts it. A name that is not there is said on
// standard error, for a start from a terminal, and under the list, for one
// from the desktop: a box at start-up would stand in the way of what did load.
void CConverterDlg::openPaths(const QStringList &paths) {
    QStringList present;
    QStringList missing;
    for (const QString &path : paths) (QFileInfo::exists(path) ? present : missing) << path;
    for (const QString &path : missing)
        std::fprintf(stderr, "sonvera: %s: no such file or folder\n", QFile::encodeName(path).constData());
    if (!present.isEmpty()) OnDropFiles(present);
    if (missing.isEmpty()) return;
    const QString note = missing.size() == 1 ? QStringLiteral("Not found, so not added: %1").arg(missing.front())
                                             : QStringLiteral("%1 not found, so not added: %2")
                                                   .arg(missing.size())
                                                   .arg(missing.join(QStringLiteral(", ")));
    if (!Adding()) {
        statusLine_->ShowText(note);
        return;
    }
    // Adding shows its count meanwhile and clears the line at its end; the note follows.
    connect(
        &addingEngine(), &AddingEngine::finished, this, [this, note] { statusLine_->ShowText(note); },
        Qt::SingleShotConnection);
}

}  // namespace sonvera
