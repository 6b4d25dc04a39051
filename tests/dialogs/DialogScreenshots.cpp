// Renders the settings dialog on each of its pages, the output file name
// dialog and the tag editor to PNG files:
//   sonvera_dialog_screenshots <output folder>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "app/ComponentLibraries.h"
#include "jobs/JobList.h"
#include "resources/ids.h"
#include "settings/OutputSettings.h"
#include "ui/COutputFileNameDlg.h"
#include "ui/CSettingDlg.h"
#include "ui/CTagEditDlg.h"
#include "ui/Skin.h"

using namespace sonvera;

namespace {

bool Save(QWidget &widget, const QDir &folder, const char *name) {
    widget.show();
    QApplication::setActiveWindow(&widget);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QString path = folder.filePath(QString::fromUtf8(name));
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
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
    settings().Load();
    if (!RegisterComponentLibraries(SONVERA_BIN_DIR "/")) return 1;
    AudioComponents components;
    if (!CreateAudioComponents(components)) return 1;
    skin::Init();
    skin::Load(ids::IDR_SKIN);
    skin::SetDialogScheme("Dialog");

    bool ok = true;
    {
        settings().OggVbrEnabled = 1;
        CSettingDlg dialog(settings(), components.wmaFile.get());
        auto *formats = dialog.findChild<QComboBox *>(QString::number(ids::IDC_SETTING_FORMAT));
        constexpr const char *kPages[] = {"setting-mp3.png", "setting-wma.png", "setting-wav.png",
                                          "setting-ogg.png", "setting-mp2.png"};
        for (int format = 0; format < 5; ++format) {
            formats->setCurrentIndex(format);
            ok = Save(dialog, folder, kPages[format]) && ok;
        }
        dialog.hide();
    }
    {
        settings().OutputFileNameIndex = 1;
        settings().RenameOutputFileIndex = 2;
        COutputFileNameDlg dialog(settings());
        ok = Save(dialog, folder, "output-file-name.png") && ok;
        dialog.hide();
    }
    {
        JobList jobs;
        ConvertJob job;
        job.sourcePath = "/home/user/Music/Harbour Bells.wma";
        job.tags = {"Harbour Bells", "Coastal Sketches", "The Tidewater Trio", "Recorded at dawn", 12, 3, 2019};
        jobs.Append(job);
        jobs.setSelectedIndex(0);
        CTagEditDlg dialog(jobs, components.tags.get());
        ok = Save(dialog, folder, "edit-tag.png") && ok;
        dialog.hide();
    }
    return ok ? 0 : 1;
}
