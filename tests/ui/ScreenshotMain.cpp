// Renders the main window in its typical states to PNG files:
//   sonvera_screenshots <output folder>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "DarkPalette.h"
#include "ScreenshotSession.h"
#include "controls/CXListCtrl.h"
#include "resources/ids.h"
#include "ui/CAboutDlg.h"
#include "ui/CConverterDlg.h"
#include "ui/HelpWindow.h"
#include "ui/MainMenus.h"
#include "ui/PreviewTimeText.h"

using namespace sonvera;

namespace {

// Only the fields the rows show are set; the tags are left as a default ConvertJob has them.
ConvertJob Job(const char *path, const char *duration, const char *size, bool checked) {
    ConvertJob job;
    job.sourcePath = path;
    job.durationText = duration;
    job.sizeText = size;
    job.checked = checked;
    return job;
}

// Jobs in every state a row can show.
void FillJobs(JobList &jobs) {
    // Seven rows, some checked and some not, with durations up to an hour and an unknown size.
    jobs.Append(Job("/home/user/Music/Morning Chorus.mp3", "00:03:25.0", "4.69", true));
    jobs.Append(Job("/home/user/Music/Evening Raga (live).ogg", "00:12:07.0", "11.08", false));
    jobs.Append(Job("/home/user/Music/Field Recording 03.wav", "01:02:05.0", "626.84", true));
    jobs.Append(Job("/home/user/Music/Harbour Bells.wma", "00:04:41.0", "4.31", true));
    jobs.Append(Job("/home/user/Music/Old Tape Side A.mp2", "00:23:10.0", "31.81", true));
    jobs.Append(Job("/home/user/Music/Converted Already.mp3", "00:02:58.0", "2.72", false));
    jobs.Append(Job("/home/user/Music/Broken Download.mp3", "00:00:00.0", "?", false));
    // Row 2 shows a progress bar with no percent set, row 3 one at 42 and row 4 one at 100.
    jobs.ShowProgress(2);
    jobs.ShowProgress(3);
    jobs.SetProgressPercent(3, 42);
    jobs.ShowProgress(4);
    jobs.SetProgressPercent(4, 100);
    // Rows 5 and 6 show finished statuses instead of progress.
    jobs.SetStatusText(5, "OK");
    jobs.SetStatusText(6, "X");
}

}  // namespace

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    test::ScreenshotSession session;
    // A nonzero result from Start becomes the program's exit code.
    if (const int failed = session.Start(argc, argv)) return failed;

    CConverterDlg window;
    if (!window.OnInitDialog()) return 1;
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus goes to Add Files so the empty list is captured unfocused.
    window.button(ids::IDC_ADD_FILES)->setFocus();
    // Each later Save is written before "&& ok", so every image is still attempted after a
    // failure, and ok ends false if any failed.
    bool ok = session.Save(window, "main-empty.png");

    JobList &jobs = window.jobs();
    FillJobs(jobs);
    window.RefreshCommandStates();
    window.ShowRunProgress(QStringLiteral("1 of 4 \u00b7 01:23 left"));
    ok = session.Save(window, "main-rows.png") && ok;
    // The summary is set after this image, so it appears in the images that follow.
    window.ShowRunSummary(QStringLiteral("3 converted, 1 failed"), "/home/user/Music/AUDIO_CONVERTER/");

    jobs.setSelectedIndex(1);
    window.listView()->setFocus();
    window.RefreshCommandStates();
    // The same selection is captured with the list focused and then, below, with focus on a
    // button.
    ok = session.Save(window, "main-selected-focus.png") && ok;

    window.button(ids::IDC_ADD_FILES)->setFocus();
    ok = session.Save(window, "main-selected-no-focus.png") && ok;
    ok = session.Save(*window.listView(), "job-list.png") && ok;

    // A preview of the hour-long recording, as its position reports show it.
    jobs.setSelectedIndex(2);
    window.RefreshCommandStates();
    window.playButton()->ShowPlaying();
    window.positionSlider()->SetPosition(28);
    // The time text gets sample counts at 44100 Hz: 1043 s of 3725 s, the one hour, two minutes
    // and five seconds of row 2; the slider's 28 matches 1043 / 3725, about 28 percent.
    window.previewTimeLabel()->setText(PreviewTimeText(44100LL * 1043, 44100LL * 3725, 44100));
    ok = session.Save(window, "main-preview.png") && ok;
    // The preview is reset to stopped so the images after it do not show playing.
    window.playButton()->ShowStopped();
    window.positionSlider()->SetPosition(0);
    window.previewTimeLabel()->clear();

    // The menus with their item states as they open.
    const char *menuFiles[] = {"menu-file.png", "menu-setting.png", "menu-help.png"};
    const QList<QAction *> popups = window.mainMenu()->actions();
    // At most three popups are saved, one for each name in menuFiles.
    for (int i = 0; i < popups.size() && i < 3; ++i) {
        QMenu *popup = popups[i]->menu();
        // Item states are set as they would be when the menu opens, before the popup is sized and
        // captured.
        window.UpdateMenuItemStates(popup);
        popup->ensurePolished();
        popup->adjustSize();
        ok = session.Save(*popup, menuFiles[i]) && ok;
    }
    // The popup is built from the first context menu template and owned by the unique_ptr.
    std::unique_ptr<QMenu> context(LoadPopup(ContextMenuTemplate().front(), &window));
    window.UpdateMenuItemStates(context.get());
    context->adjustSize();
    ok = session.Save(*context, "menu-context.png") && ok;

    // The About dialog is given the program's binary folder.
    CAboutDlg about(SONVERA_BIN_DIR "/", &window);
    about.show();
    ok = session.Save(about, "about.png") && ok;
    about.close();

    HelpWindow *help = HelpWindow::ShowTopic(SONVERA_BIN_DIR "/help/", QStringLiteral("Overview.htm"));
    ok = session.Save(*help, "help-overview.png") && ok;
    // A second topic is shown in the same help window.
    help->Browser()->setSource(QUrl(QStringLiteral("OutputFolder.htm")));
    ok = session.Save(*help, "help-output-folder.png") && ok;
    help->close();
    // A window opened on a desktop with a dark palette.
    QApplication::setPalette(test::DarkPalette());
    {
        CConverterDlg dark;
        if (!dark.OnInitDialog()) return 1;
        dark.show();
        QApplication::setActiveWindow(&dark);
        FillJobs(dark.jobs());
        dark.jobs().setSelectedIndex(1);
        dark.listView()->setFocus();
        dark.RefreshCommandStates();
        dark.ShowRunProgress(QStringLiteral("1 of 4 \u00b7 01:23 left"));
        ok = session.Save(dark, "main-dark.png") && ok;
        dark.ShowRunSummary(QStringLiteral("3 converted, 1 failed"), "/home/user/Music/AUDIO_CONVERTER/");
        dark.button(ids::IDC_ADD_FILES)->setFocus();
        ok = session.Save(dark, "main-dark-no-focus.png") && ok;
        const QList<QAction *> darkPopups = dark.mainMenu()->actions();
        dark.UpdateMenuItemStates(darkPopups[0]->menu());
        darkPopups[0]->menu()->adjustSize();
        ok = session.Save(*darkPopups[0]->menu(), "menu-file-dark.png") && ok;
    }
    // Nonzero if any image failed to save.
    return ok ? 0 : 1;
}
