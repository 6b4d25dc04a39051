// Renders the main window in its typical states to PNG files:
//   sonvera_screenshots <output folder>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

#include "app/ComponentLibraries.h"
#include "controls/CXListCtrl.h"
#include "resources/ids.h"
#include "settings/OutputSettings.h"
#include "ui/CAboutDlg.h"
#include "ui/CConverterDlg.h"
#include "ui/HelpWindow.h"
#include "ui/MainMenus.h"
#include "ui/Skin.h"

using namespace sonvera;

namespace {

void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

bool Save(QWidget &widget, const QDir &folder, const char *name) {
    Settle();
    const QString path = folder.filePath(QString::fromUtf8(name));
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

ConvertJob Job(const char *path, const char *duration, const char *size, bool checked) {
    ConvertJob job;
    job.sourcePath = path;
    job.durationText = duration;
    job.sizeText = size;
    job.checked = checked;
    return job;
}

}  // namespace

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) return 1;

    QTemporaryDir settingsFolder;
    settings().SetFilePath(settingsFolder.filePath(QStringLiteral("param.ini")).toStdString());
    if (!RegisterComponentLibraries(SONVERA_BIN_DIR "/")) return 1;
    skin::Init();
    skin::Load(ids::IDR_SKIN);
    skin::SetDialogScheme("Dialog");

    CConverterDlg window;
    if (!window.OnInitDialog()) return 1;
    window.show();
    QApplication::setActiveWindow(&window);
    window.button(ids::IDC_ADD_FILES)->setFocus();
    bool ok = Save(window, folder, "main-empty.png");

    JobList &jobs = window.jobs();
    jobs.Append(Job("/home/user/Music/Morning Chorus.mp3", "00:03:25.0", "4.69", true));
    jobs.Append(Job("/home/user/Music/Evening Raga (live).ogg", "00:12:07.0", "11.08", false));
    jobs.Append(Job("/home/user/Music/Field Recording 03.wav", "01:02:05.0", "626.84", true));
    jobs.Append(Job("/home/user/Music/Harbour Bells.wma", "00:04:41.0", "4.31", true));
    jobs.Append(Job("/home/user/Music/Old Tape Side A.mp2", "00:23:10.0", "31.81", true));
    jobs.Append(Job("/home/user/Music/Converted Already.mp3", "00:02:58.0", "2.72", false));
    jobs.Append(Job("/home/user/Music/Broken Download.mp3", "00:00:00.0", "?", false));
    jobs.ShowProgress(2);
    jobs.ShowProgress(3);
    jobs.SetProgressPercent(3, 42);
    jobs.ShowProgress(4);
    jobs.SetProgressPercent(4, 100);
    jobs.SetStatusText(5, "OK");
    jobs.SetStatusText(6, "X");
    window.RefreshCommandStates();
    ok = Save(window, folder, "main-rows.png") && ok;

    jobs.setSelectedIndex(1);
    window.listView()->setFocus();
    window.RefreshCommandStates();
    ok = Save(window, folder, "main-selected-focus.png") && ok;

    window.button(ids::IDC_ADD_FILES)->setFocus();
    ok = Save(window, folder, "main-selected-no-focus.png") && ok;
    ok = Save(*window.listView(), folder, "job-list.png") && ok;

    // The menus with their item states as they open.
    const char *menuFiles[] = {"menu-file.png", "menu-setting.png", "menu-help.png"};
    const QList<QAction *> popups = window.mainMenu()->actions();
    for (int i = 0; i < popups.size() && i < 3; ++i) {
        QMenu *popup = popups[i]->menu();
        window.UpdateMenuItemStates(popup);
        popup->ensurePolished();
        popup->adjustSize();
        ok = Save(*popup, folder, menuFiles[i]) && ok;
    }
    std::unique_ptr<QMenu> context(LoadPopup(ContextMenuTemplate().front(), &window));
    window.UpdateMenuItemStates(context.get());
    context->adjustSize();
    ok = Save(*context, folder, "menu-context.png") && ok;

    CAboutDlg about(SONVERA_BIN_DIR "/", &window);
    about.show();
    ok = Save(about, folder, "about.png") && ok;
    about.close();

    HelpWindow *help = HelpWindow::ShowTopic(SONVERA_BIN_DIR "/help/", QStringLiteral("Overview.htm"));
    ok = Save(*help, folder, "help-overview.png") && ok;
    help->Browser()->setSource(QUrl(QStringLiteral("OutputFolder.htm")));
    ok = Save(*help, folder, "help-output-folder.png") && ok;
    help->close();
    return ok ? 0 : 1;
}
