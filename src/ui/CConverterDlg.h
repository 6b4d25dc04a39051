#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "PreviewController.h"
#include "components/AudioComponents.h"
#include "components/Controls.h"
#include "controls/Choosers.h"
#include "jobs/JobList.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;

namespace sonvera {

class CXListCtrl;
class DialogUnits;
class RunController;
class AddingEngine;
struct AddedBatch;
struct AddPath;
class StatusLine;

// The main window: the job list, the command buttons, the format selector,
// the output folder and the preview controls, with the main menu
// (IDR_MAINMENU) and the job list's context menu (IDR_CONTEXTMENU). Commands reach their handlers through one routing
// table (WireRoutes).
class CConverterDlg : public QDialog {
    Q_OBJECT
public:
    explicit CConverterDlg(QWidget *parent = nullptr);
    ~CConverterDlg() override;

    // Initialises the window in the order start-up needs: components, list,
    // selector, preview state, settings. False when a component could not be
    // created; the message has been shown and the caller ends the program.
    bool OnInitDialog();
    // OnInitDialog, then shows the window until it closes; -1 when
    // initialisation failed. An ordinary top-level window, not a modal one.
    int DoModal();

    JobList &jobs() { return jobs_; }
    AudioComponents &components() { return components_; }
    CXListCtrl *listView() const { return list_; }
    PlayButton2 *playButton() const { return playButton_.get(); }
    PositionSlider2 *positionSlider() const { return slider_.get(); }
    // Elapsed and total time of the preview, beside the slider.
    QLabel *previewTimeLabel() const { return previewTime_; }
    // The line under the job list: a run's progress and summary, and what else keeps the window busy.
    StatusLine *statusLine() const { return statusLine_; }
    Choosers &choosers() { return *choosers_; }
    // Replaces the file and folder choosers (tests answer them); nullptr restores the real ones.
    void SetChoosers(Choosers *choosers);

    // From the start of a conversion run until it has completely ended: every
    // command that changes the jobs or the settings refuses meanwhile.
    bool Converting() const;
    // From a start of adding sources until the last row is in, or the adding
    // was cancelled.
    bool Adding() const;
    // Converting or adding: the same commands refuse meanwhile.
    bool Busy() const { return Converting() || Adding(); }
    // Stops adding: the rows added so far stay, no other is added.
    void CancelAdding();
    // The engine that adds sources; tests give it their own components.
    AddingEngine &addingEngine();
    // The preview of the selected job; the window forwards its controls' and the player's events.
    const PreviewController &preview() const { return preview_; }

    void RefreshCommandStates();
    void SetControlsEnabled(bool enable);

    // Format selector 1008 and output folder field 1007.
    QComboBox *formatSelector() const { return formatSelector_; }
    int FormatSelectorIndex() const;
    std::string OutputFolderText() const;
    void SetOutputFolderText(const std::string &folder);
    // The folder runs write to and folder walks leave out: none while
    // outputs go beside their sources.
    std::string RunOutputFolder() const;
    // The output folder field as the settings have it: the folder, or a note
    // that outputs go beside their sources.
    void ShowOutputFolder();
    // The Change button's menu item that puts outputs beside their sources.
    QAction *besideSourceAction() const { return besideSource_; }
    QPushButton *convertButton() const { return convert_; }
    // The push button of that number, nullptr for a number that is none.
    QPushButton *button(int id) const;
    // Refills the format selector from the settings and selects OutputFormatIndex.
    void BuildFormatSummary();

    // Runs a button or menu command through the routing table; false when
    // nothing is routed to that number.
    bool OnCommand(int id);
    // The window menu's commands (the about item, 16).
    void OnSysCommand(int id);
    // Enables the items of a popup about to open.
    void UpdateMenuItemStates(QMenu *popup);
    // The job list's context menu at a screen position.
    void ShowContextMenu(const QPoint &globalPosition);
    QMenuBar *mainMenu() const { return menuBar_; }
    // The state a command's menu item gets when its popup opens; -1 when its
    // state is left as it is.
    int MenuCommandState(int command) const;

    // Handlers carried out here.
    void OnChangeFolder();
    void OnOutputBesideSource(bool beside);
    void OnExit();
    void OnRemove();
    void OnClear();
    void OnMoveUp();
    void OnMoveDown();
    void OnFormatSelChange(int index);
    void OnListClick();
    void OnListColumnClick(int column);
    void OnListRightClick(const QPoint &globalPosition);

    // The commands' handlers, kept by subject in CConverterDlgAdding.cpp,
    // CConverterDlgCommands.cpp, CConverterDlgConversion.cpp,
    // CConverterDlgDialogs.cpp, CConverterDlgHelp.cpp, CConverterDlgPreview.cpp and
    // CConverterDlgStartup.cpp.
    void OnAddFiles();
    void OnAddFolder();
    // Dropped files and folders, in their order: files of a supported type are
    // added, folders walked as "Add Folder" walks them.
    void OnDropFiles(const QStringList &paths);
    // The files and folders named on the command line go in as a drop puts them.
    void openPaths(const QStringList &paths);
    void OnEditTag();
    void OnConvert();
    void OnSetting();
    void OnOutputFileNameSetting();
    void OnHelpContent();
    void OnHomepage();
    void OnAbout();
    void OnPlayButtonCommand(PlayCommand command);
    void OnSliderPressed();
    void OnSliderReleased();
    void OnPlayerEvent(int dispId, long long argument);

    // Whether the window may close now: during a run the user is asked
    // whether to stop it; the window then closes once the run has ended.
    bool CanClose();
    // The run reported its end (the controls are enabled again).
    void OnRunEnded();
    // A run's progress in the status line and the title; its summary, with the
    // output folder a click away, once it has ended.
    void ShowRunProgress(const QString &text);
    void ShowRunSummary(const QString &text, const std::string &outputFolder);
    // The run of the jobs; the window shows what it reports.
    RunController &conversionRun();
    // Asks a running run to stop, and says so.
    void StopRun();

public slots:
    void reject() override;
    void accept() override;
    // Every close ends here: the settings are saved before the window hides.
    void done(int result) override;

protected:
    // Alt pressed and released alone, and F10, open the first menu.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void BuildWindow();
    // The controls' places at the smallest size, which resizing starts from.
    void RecordLayout();
    struct LaidOutControl {
        QWidget *widget;
        QRect rect;
        bool right, bottom, wide, tall;  // follows the right or bottom edge; grows across or down
    };
    std::vector<LaidOutControl> layout_;
    QSize minimumClient_;
    int pathColumnWidth_ = 0;
    void OpenFirstMenu();
    QWidget *CreateCustomControl(int id);
    void WireRoutes();
    void SetUpJobListView();
    void BuildPreviewTime(const DialogUnits &units, const QPoint &origin);
    // The play button, the slider, the time and the status line show what the preview reports.
    void WirePreview();

    QMenuBar *menuBar_ = nullptr;
    CXListCtrl *list_ = nullptr;
    QPushButton *addFiles_ = nullptr;
    QPushButton *addFolder_ = nullptr;
    QPushButton *remove_ = nullptr;
    QPushButton *clear_ = nullptr;
    QPushButton *moveUp_ = nullptr;
    QPushButton *moveDown_ = nullptr;
    QPushButton *editTag_ = nullptr;
    QPushButton *convert_ = nullptr;
    QPushButton *setting_ = nullptr;
    QPushButton *changeFolder_ = nullptr;
    QAction *besideSource_ = nullptr;
    QComboBox *formatSelector_ = nullptr;
    QLineEdit *outputFolder_ = nullptr;
    QPointer<QWidget> playWidget_;
    QPointer<QWidget> sliderWidget_;
    ComPtr<PlayButton2> playButton_;
    ComPtr<PositionSlider2> slider_;
    QLabel *previewTime_ = nullptr;
    StatusLine *statusLine_ = nullptr;
    std::string previewControlFailure_;

    AudioComponents components_;
    ComPtr<PlayerEventSink> playerSink_;
    JobList jobs_;
    PreviewController preview_{components_, jobs_};
    PlatformChoosers platformChoosers_;
    Choosers *choosers_ = &platformChoosers_;
    // Adding sources and the conversion run (CConverterDlgAdding.cpp, CConverterDlgConversion.cpp).
    // Starts adding with the window locked; selectLast selects the last row at the end.
    void StartAdding(std::vector<AddPath> paths, bool selectLast);
    void OnSourcesAdded(const AddedBatch &batch);
    void OnAddingFinished();
    void ShowAddedCount();
    // After adding, how many sources could not be added; the tooltip says which and why.
    void ShowNotAdded();
    std::unique_ptr<AddingEngine> adding_;
    int addedCount_ = 0;
    QStringList notAdded_;  // "path — reason"
    bool selectLastAfterAdding_ = false;
    void SaveSettings();
    std::unique_ptr<RunController> run_;
    // Where the source choosers open: the folder used last, else the music folder.
    std::string SourceChooserFolder() const;
    std::string lastSourceFolder_;
    bool closeAfterRun_ = false;  // the running run was asked about; its end closes the window
    int runsEnded_ = 0;
    bool altAlone_ = false;  // Alt is down and nothing else happened since
    bool settingsLoaded_ = false;
};

}  // namespace sonvera
