// Adding sources: the file chooser, the folder walk, dropped files and the
// command line.
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>

#include "CConverterDlg.h"
#include "StatusLine.h"
#include "controls/CFileDialogEx.h"
#include "controls/CXListCtrl.h"
#include "jobs/AddingEngine.h"
#include "jobs/SourceType.h"

namespace sonvera {
namespace {

// Each entry is a label and its patterns, separated by pipes. The string ends on a pipe, so
// OnAddFiles can append more entries and then a closing pipe.
const char *const kClassicSourceFilter =
    "All suported files|*.mp3;*.mp2;*.mp1;*.wav;*.wma;*.ogg;*.avi;*.mpc;*.mp+|"
    "MPEG files(*.mp3, *.mp2, *.mp1)|*.mp3;*.mp2;*.mp1|"
    "WMA files(*.wma)|*.wma|"
    "Wav files(*.wav)|*.wav|"
    "Ogg Vorbis files(*.ogg)|*.ogg|"
    "AVI files(*.avi)|*.avi|"
    "MMPlus files(*.mpc, *.mp+)|*.mpc;*.mp+|";

// The tooltip of the adding report lists this many, then how many more.
constexpr int kMaxListedFailures = 25;

}  // namespace

// The chooser starts in the last source folder if it is still a directory. Otherwise it starts in
// the user's music location if that exists, and otherwise in the home folder. So a removed last
// folder falls back instead of being offered.
std::string CConverterDlg::SourceChooserFolder() const {
    if (!lastSourceFolder_.empty() && QFileInfo(QString::fromStdString(lastSourceFolder_)).isDir())
        return lastSourceFolder_;
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (!music.isEmpty() && QFileInfo(music).isDir()) return music.toStdString();
    return QDir::homePath().toStdString();
}

// The engine is created and its two signals connected in this one place, on first use, so the
// connections are never made twice.
AddingEngine &CConverterDlg::addingEngine() {
    if (!adding_) {
        adding_ = std::make_unique<AddingEngine>();
        connect(adding_.get(), &AddingEngine::added, this, &CConverterDlg::OnSourcesAdded);
        connect(adding_.get(), &AddingEngine::finished, this, &CConverterDlg::OnAddingFinished);
    }
    return *adding_;
}

// This is false until addingEngine has been called once, because adding_ is empty before then.
bool CConverterDlg::Adding() const { return adding_ && adding_->busy(); }

// Nothing happens while a run or an adding is going on. If the engine's Start refuses, the
// counters are reset but no control is locked and the status line is untouched. selectLast makes
// the last row selected when the adding ends.
void CConverterDlg::StartAdding(std::vector<AddPath> paths, bool selectLast) {
    if (Busy()) return;
    preview_.Stop();
    selectLastAfterAdding_ = selectLast;
    addedCount_ = 0;
    notAdded_.clear();
    // The outputs of an earlier run in an added folder are no sources.
    if (!addingEngine().Start(std::move(paths), RunOutputFolder())) return;
    // Locked as during a run; Convert waits for the last row.
    SetControlsEnabled(false);
    // SetControlsEnabled leaves Convert out, so it is disabled on its own here;
    // RefreshCommandStates decides it again in OnAddingFinished.
    convertButton()->setEnabled(false);
    ShowAddedCount();
    // The action button calls CancelAdding, which does nothing once the adding has ended.
    statusLine_->ShowAction(QStringLiteral("Cancel"), [this] { CancelAdding(); });
}

void CConverterDlg::CancelAdding() {
    if (Adding()) adding_->Cancel();
}

void CConverterDlg::OnSourcesAdded(const AddedBatch &batch) {
    // The list paints each changed cell at once; a batch is painted once, when
    // the event loop runs again.
    list_->setUpdatesEnabled(false);
    for (const ConvertJob &job : batch.jobs) jobs_.Append(job);
    list_->setUpdatesEnabled(true);
    // This is the running total shown on the status line: batches of 40 and 12 rows show 52.
    addedCount_ += static_cast<int>(batch.jobs.size());
    // Each failure becomes one line, "path — reason", and is kept for the report shown when the
    // adding finishes.
    for (const AddFailure &failure : batch.failures)
        notAdded_ << QStringLiteral("%1 \u2014 %2")
                         .arg(QString::fromStdString(failure.path), QString::fromStdString(failure.reason));
    ShowAddedCount();
}

void CConverterDlg::ShowAddedCount() {
    // The English locale groups thousands, so 1234 shows as "1,234". Only 1 reads "file"; any
    // other count, 0 included, reads "files".
    const QString count = QLocale(QLocale::English).toString(addedCount_);
    statusLine_->ShowText(QStringLiteral("Adding\u2026 %1 %2")
                              .arg(count, addedCount_ == 1 ? QStringLiteral("file") : QStringLiteral("files")));
}

// The adding's count is cleared before any failure report is written. SetControlsEnabled(true)
// turns every control on at once, and RefreshCommandStates then narrows them to the list and
// selection, for example turning Remove off when no row is selected.
void CConverterDlg::OnAddingFinished() {
    statusLine_->Clear();
    ShowNotAdded();
    SetControlsEnabled(true);
    if (selectLastAfterAdding_) jobs_.setSelectedIndex(jobs_.Count() - 1);
    RefreshCommandStates();
}

// The line stays empty when everything was added. The second argument carries the detail lines.
// With 30 failures it lists the first 25 and then "… and 5 more".
void CConverterDlg::ShowNotAdded() {
    if (notAdded_.isEmpty()) return;
    const int count = static_cast<int>(notAdded_.size());
    const QString text =
        count == 1 ? QStringLiteral("1 file could not be added")
                   : QStringLiteral("%1 files could not be added").arg(QLocale(QLocale::English).toString(count));
    QStringList listed = notAdded_.mid(0, kMaxListedFailures);
    if (count > kMaxListedFailures)
        listed
            << QStringLiteral("\u2026 and %1 more").arg(QLocale(QLocale::English).toString(count - kMaxListedFailures));
    statusLine_->ShowText(text, listed.join(QLatin1Char('\n')));
}

void CConverterDlg::OnAddFiles() {
    if (Busy()) return;
    FileChooserRequest request;
    request.title = "Add audio files";
    // The first entry stays the one selected when the chooser opens.
    request.filter = kClassicSourceFilter + OtherAudioFilterEntry() + CueSheetFilterEntry() + "|";
    request.flags = ofn::AllowMultiSelect | ofn::FileMustExist | ofn::PathMustExist | ofn::Explorer;
    request.startFolder = SourceChooserFolder();
    std::vector<std::string> chosen;
    // Any answer but OK, a cancel included, adds nothing and keeps the last folder.
    if (choosers().ChooseFiles(request, this, chosen) != CFileDialogEx::IDOK) return;
    // The next chooser opens in the folder of the first chosen file.
    if (!chosen.empty())
        lastSourceFolder_ = QFileInfo(QString::fromStdString(chosen.front())).absolutePath().toStdString();
    std::vector<AddPath> paths;
    // Chosen files go in with AnyFile, unlike folders and dropped paths, which go in with
    // WalkOrSupported.
    for (std::string &path : chosen) paths.push_back({std::move(path), AddMode::AnyFile});
    StartAdding(std::move(paths), true);
}

void CConverterDlg::OnAddFolder() {
    if (Busy()) return;
    std::string folder = SourceChooserFolder();
    // A cancelled chooser or an empty answer leaves the last source folder unchanged.
    if (!choosers().ChooseFolder(folder, "Select Directory.", this) || folder.empty()) return;
    lastSourceFolder_ = folder;
    StartAdding({{folder, AddMode::WalkOrSupported}}, true);
}

// Dropped paths may be files or folders. They never change the last source folder, and the last
// row is not selected afterwards.
void CConverterDlg::OnDropFiles(const QStringList &dropped) {
    if (Busy()) return;
    std::vector<AddPath> paths;
    paths.reserve(static_cast<std::size_t>(dropped.size()));
    for (const QString &path : dropped) paths.push_back({path.toStdString(), AddMode::WalkOrSupported});
    StartAdding(std::move(paths), false);
}

}  // namespace sonvera
