/*
 * Keeps a skin style sheet read from the program's resources, and the one scheme section cut from
 * it, in two shared strings. Load and then SetDialogScheme must run before Apply has anything to
 * set, and Init and Exit empty both strings.
 */
#include "Skin.h"

#include <QFile>
#include <QRegularExpression>
#include <QWidget>

static void InitSkinResources() { Q_INIT_RESOURCE(sonvera); }

namespace sonvera::skin {
namespace {

// The skin file holds one section per scheme, each opened by a line
// "/* scheme: Name */".
QString skinText;
QString schemeSheet;

// Returns the text between the marker that names scheme and the next marker, or up to the end when
// it is the last one. With duplicate names the first one wins, and an absent name gives an empty
// string.
QString SchemeSection(const QString &text, const QString &scheme) {
    static const QRegularExpression marker(QStringLiteral(R"(/\*\s*scheme:\s*([^*]+?)\s*\*/)"));
    QRegularExpressionMatchIterator it = marker.globalMatch(text);
    qsizetype start = -1;
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (start >= 0) return text.mid(start, match.capturedStart() - start);
        if (match.captured(1) == scheme) start = match.capturedEnd();
    }
    return start >= 0 ? text.mid(start) : QString();
}

}  // namespace

void Init() {
    InitSkinResources();
    skinText.clear();
    schemeSheet.clear();
}

bool Load(int id) {
    QFile file(QStringLiteral(":/skin/%1").arg(id));
    if (!file.open(QIODevice::ReadOnly)) return false;
    skinText = QString::fromUtf8(file.readAll());
    return !skinText.trimmed().isEmpty();
}

bool SetDialogScheme(const std::string &scheme) {
    schemeSheet = SchemeSection(skinText, QString::fromStdString(scheme)).trimmed();
    return !schemeSheet.isEmpty();
}

void Apply(QWidget *window) {
    if (window && !schemeSheet.isEmpty()) window->setStyleSheet(schemeSheet);
}

void Remove(QWidget *window) {
    if (window) window->setStyleSheet(QString());
}

void Exit() {
    skinText.clear();
    schemeSheet.clear();
}

bool IsLoaded() { return !schemeSheet.isEmpty(); }

}  // namespace sonvera::skin
