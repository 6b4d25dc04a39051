#pragma once

#include <QDir>
#include <QTemporaryDir>

class QWidget;

namespace sonvera::test {

// What the screenshot programs share: the output folder named on the command
// line, a throw-away param.ini, the component libraries and the skin.
class ScreenshotSession {
public:
    // 0 when ready, otherwise the exit code (2 for a bad command line).
    int Start(int argc, char **argv);
    // Lets the widget settle (showing it first when asked) and writes it to
    // <folder>/<name>, printing the path.
    bool Save(QWidget &widget, const char *name, bool show = false) const;

private:
    QDir folder_;
    QTemporaryDir settingsFolder_;
};

}  // namespace sonvera::test
