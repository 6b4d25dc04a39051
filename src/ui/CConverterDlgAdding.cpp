// Adding sources: the file chooser, the folder walk, dropped files and the
// command line.
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "CConverterDlg.h"
#include "controls/CFileDialogEx.h"
#include "jobs/SourceAdder.h"
#include "jobs/SourceType.h"

namespace sonvera {
namespace {

const char *const kClassicSourceFilter =
    "All suported files|*.mp3;*.mp2;*.mp1;*.wav;*.wma;*.ogg;*.avi;*.mpc;*.mp+|"
    "MPEG files(*.mp3, *.mp2, *.mp1)|*.mp3;*.mp2;*.mp1|"
    "WMA files(*.wma)|*.wma|"
    "Wav files(*.wav)|*.wav|"
    "Ogg Vorbis files(*.ogg)|*.ogg|"
    "AVI files(*.avi)|*.avi|"
    "MMPlus files(*.mpc, *.mp+)|*.mpc;*.mp+|";

}  // namespace

std::string CConverterDlg::SourceChooserFolder() const {
    if (!lastSourceFolder_.empty() && QFileInfo(QString::fromStdString(lastSourceFolder_)).isDir())
        return lastSourceFolder_;
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (!music.isEmpty() && QFileInfo(music).isDir()) return music.toStdString();
    return QDir::homePath().toStdString();
}

SourceAdder &CConverterDlg::adder() {
    if (!adder_) adder_ = std::make_shared<SourceAdder>(jobs_, components_);
    return *adder_;
}

void CConverterDlg::OnAddFiles() {
    if (Converting()) return;
    FileChooserRequest request;
    request.title = "Add audio files";
    // The first entry stays the one selected when the chooser opens.
    request.filter = kClassicSourceFilter + OtherAudioFilterEntry() + "|";
    request.flags = ofn::AllowMultiSelect | ofn::FileMustExist | ofn::PathMustExist | ofn::Explorer;
    request.startFolder = SourceChooserFolder();
    std::vector<std::string> paths;
    if (choosers().ChooseFiles(request, this, paths) != CFileDialogEx::IDOK) return;
    if (!paths.empty()) lastSourceFolder_ = QFileInfo(QString::fromStdString(paths.front())).absolutePath().toStdString();
    if (previewState != PreviewState::Stopped) StopPreview();
    for (const std::string &path : paths) adder().AddSourceFile(path, false);
    jobs_.setSelectedIndex(jobs_.Count() - 1);
    RefreshCommandStates();
}

void CConverterDlg::OnAddFolder() {
    if (Converting()) return;
    std::string folder = SourceChooserFolder();
    if (!choosers().ChooseFolder(folder, "Select Directory.", this) || folder.empty()) return;
    lastSourceFolder_ = folder;
    if (previewState != PreviewState::Stopped) StopPreview();
    adder().ScanFolder(folder);
    jobs_.setSelectedIndex(jobs_.Count() - 1);
    RefreshCommandStates();
}

void CConverterDlg::OnDropFiles(const QStringList &paths) {
    if (Converting()) return;
    if (previewState != PreviewState::Stopped) StopPreview();
    std::vector<std::string> files;
    files.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString &path : paths) files.push_back(path.toStdString());
    adder().AddDropped(files);
    RefreshCommandStates();
}

void CConverterDlg::openPaths(const QStringList &paths) { OnDropFiles(paths); }

}  // namespace sonvera
