// Command routing, command states, menus and the commands carried out by the
// main window itself.
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "CConverterDlg.h"
#include "MainMenus.h"
#include "app/UserMessages.h"
#include "controls/CXListCtrl.h"
#include "resources/ids.h"
#include "settings/OutputSettings.h"

namespace sonvera {

using namespace ids;

namespace {

// A button and a menu command on the same row run the same handler.
struct Route {
    // This is the button id, or 0 for a command that has no button.
    int button;
    // This is the menu command id, or 0 for a command that is only a button.
    int command;
    void (CConverterDlg::*handler)();
};

// OnCommand runs the first row whose button or command matches, so each id should appear in only
// one row.
constexpr Route kRoutes[] = {
    {IDC_ADD_FILES, ID_ADD_FILES, &CConverterDlg::OnAddFiles},
    {IDC_ADD_FOLDER, ID_ADD_FOLDER, &CConverterDlg::OnAddFolder},
    {IDC_REMOVE, ID_REMOVE_FILE, &CConverterDlg::OnRemove},
    {IDC_CLEAR, ID_CLEAR, &CConverterDlg::OnClear},
    {IDC_MOVE_UP, ID_MOVE_UP, &CConverterDlg::OnMoveUp},
    {IDC_MOVE_DOWN, ID_MOVE_DOWN, &CConverterDlg::OnMoveDown},
    {IDC_EDIT_TAG, ID_EDIT_TAG, &CConverterDlg::OnEditTag},
    {IDC_CONVERT, 0, &CConverterDlg::OnConvert},
    {IDC_SETTING, ID_OUTPUT_FORMAT_SETTING, &CConverterDlg::OnSetting},
    {0, ID_OUTPUT_FILE_NAME_SETTING, &CConverterDlg::OnOutputFileNameSetting},
    {IDC_CHANGE_FOLDER, 0, &CConverterDlg::OnChangeFolder},
    {0, ID_EXIT, &CConverterDlg::OnExit},
    {0, ID_HELP_CONTENT, &CConverterDlg::OnHelpContent},
    {0, ID_HOMEPAGE, &CConverterDlg::OnHomepage},
    {0, ID_ABOUT, &CConverterDlg::OnAbout},
};

}  // namespace

// Buttons and menu actions both end in OnCommand. Each popup refreshes its actions' states just
// before it opens. The three ways of selecting in the list all recompute the command states, and
// the Delete key takes the same route as the Remove button.
void CConverterDlg::WireRoutes() {
    for (const Route &route : kRoutes) {
        // Rows that are only menu commands have no button to connect.
        if (route.button == 0) continue;
        const int id = route.button;
        connect(button(id), &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    }
    for (QMenu *popup : menuBar_->findChildren<QMenu *>()) {
        connect(popup, &QMenu::aboutToShow, this, [this, popup] { UpdateMenuItemStates(popup); });
        connect(popup, &QMenu::triggered, this, [this](QAction *action) { OnCommand(CommandOf(action)); });
    }
    connect(formatSelector_, &QComboBox::activated, this, &CConverterDlg::OnFormatSelChange);
    connect(list_, &CXListCtrl::listClicked, this, &CConverterDlg::OnListClick);
    connect(list_, &CXListCtrl::hoverSelected, this, &CConverterDlg::OnListClick);
    connect(list_, &CXListCtrl::keySelected, this, &CConverterDlg::OnListClick);
    connect(list_, &CXListCtrl::deletePressed, this, [this] { OnCommand(IDC_REMOVE); });
    connect(list_, &CXListCtrl::columnClicked, this, &CConverterDlg::OnListColumnClick);
    connect(list_, &CXListCtrl::rightClicked, this, &CConverterDlg::OnListRightClick);
    // Check changes are copied into the jobs only when not busy; while busy, SetControlsEnabled
    // has locked the checks.
    connect(list_, &CXListCtrl::checkboxClicked, this, [this] {
        if (!Busy()) jobs_.SyncCheckedFromView();
    });
    // The preview reads sources with the window's components: never during a run.
    if (playButton_)
        playButton_->OnCommand([this](PlayCommand command) {
            if (!Busy()) OnPlayButtonCommand(command);
        });
    if (slider_) {
        slider_->OnPressed([this] {
            if (!Busy()) OnSliderPressed();
        });
        slider_->OnReleased([this] {
            if (!Busy()) OnSliderReleased();
        });
    }
}

// This returns true when a row matched. Id 0 is never matched, so the 0 placeholders in kRoutes
// can never select a handler.
bool CConverterDlg::OnCommand(int id) {
    for (const Route &route : kRoutes) {
        if (id != 0 && (route.button == id || route.command == id)) {
            (this->*route.handler)();
            return true;
        }
    }
    return false;
}

void CConverterDlg::RefreshCommandStates() {
    // A run or an adding keeps its controls locked until it ends (SetControlsEnabled).
    if (Busy()) {
        repaint();
        return;
    }
    // s is -1 when no row is selected.
    const int s = jobs_.selectedIndex();
    const int n = jobs_.Count();
    if (s != -1) jobs_.setSelectedIndex(s);

    // The four list commands first need a non-empty list, and the selection then narrows them.
    // With 3 rows and row 2 selected, Move Down goes off; with row 0 selected, Move Up goes off.
    for (QPushButton *listCommand : {remove_, clear_, moveUp_, moveDown_}) listCommand->setEnabled(n > 0);
    if (s == -1) {
        remove_->setEnabled(false);
        moveUp_->setEnabled(false);
    } else if (s == 0) {
        moveUp_->setEnabled(false);
    }
    if (s == -1 || s == n - 1) moveDown_->setEnabled(false);
    // Edit Tag needs a selected row and an output format that carries tags.
    editTag_->setEnabled(OutputItemCarriesTags(settings().OutputFormatIndex) && s != -1);

    // The preview controls stay on while something plays or is paused even with no selection, and
    // whenever a row is selected.
    const bool preview = !(preview_.state() == PreviewState::Stopped && s == -1);
    if (playButton_) playButton_->SetEnabled(preview);
    if (slider_) slider_->SetEnabled(preview);

    // Convert needs at least one checked row.
    convert_->setEnabled(jobs_.CheckedCount() > 0);
    repaint();
}

void CConverterDlg::SetControlsEnabled(bool enable) {
    // Convert is not among them: it stays usable as Stop.
    for (QPushButton *locked :
         {addFiles_, addFolder_, remove_, clear_, moveUp_, moveDown_, editTag_, setting_, changeFolder_})
        locked->setEnabled(enable);
    formatSelector_->setEnabled(enable);
    if (playButton_) playButton_->SetEnabled(enable);
    if (slider_) slider_->SetEnabled(enable);
    list_->SetChecksLocked(!enable);
}

// This returns 1 for enabled, 0 for disabled, and -1 for an action whose state is left alone. List
// commands copy their buttons' states, so a menu entry and its button always agree.
int CConverterDlg::MenuCommandState(int command) const {
    switch (command) {
    case ID_ADD_FILES: return addFiles_->isEnabled();
    case ID_ADD_FOLDER: return addFolder_->isEnabled();
    case ID_REMOVE_FILE: return remove_->isEnabled();
    case ID_CLEAR: return clear_->isEnabled();
    case ID_MOVE_UP: return moveUp_->isEnabled();
    case ID_MOVE_DOWN: return moveDown_->isEnabled();
    case ID_EDIT_TAG: return editTag_->isEnabled();
    case ID_EXIT: return !Converting();  // closing while adding cancels the adding
    case ID_OUTPUT_FORMAT_SETTING:
    case ID_OUTPUT_FILE_NAME_SETTING: return !Busy();
    default: return -1;
    }
}

// Actions for which MenuCommandState returns -1, such as help and about, are never touched.
void CConverterDlg::UpdateMenuItemStates(QMenu *popup) {
    for (QAction *action : popup->actions()) {
        const int state = MenuCommandState(CommandOf(action));
        if (state >= 0) action->setEnabled(state == 1);
    }
}

// The popup is deleted before the command runs. A dismissed menu gives no command, and only a
// nonzero command is run.
void CConverterDlg::ShowContextMenu(const QPoint &globalPosition) {
    std::unique_ptr<QMenu> menu(LoadPopup(ContextMenuTemplate().front(), this));
    connect(menu.get(), &QMenu::aboutToShow, this, [this, popup = menu.get()] { UpdateMenuItemStates(popup); });
    QAction *chosen = menu->exec(globalPosition);
    const int command = CommandOf(chosen);
    menu.reset();
    if (command != 0) OnCommand(command);
}

void CConverterDlg::OnListClick() {
    if (!Busy()) RefreshCommandStates();
}

// The checks are copied from the view before the states are recomputed, so Convert follows them.
void CConverterDlg::OnListColumnClick(int) {
    if (Busy()) return;
    jobs_.SyncCheckedFromView();
    RefreshCommandStates();
}

void CConverterDlg::OnListRightClick(const QPoint &globalPosition) {
    if (Busy()) return;
    RefreshCommandStates();
    ShowContextMenu(globalPosition);
}

// The choice is saved at once. Only Edit Tag is updated here, because it is the only command state
// in RefreshCommandStates that depends on the format.
void CConverterDlg::OnFormatSelChange(int index) {
    if (Busy()) return;
    settings().OutputFormatIndex = index;
    SaveSettings();
    editTag_->setEnabled(OutputItemCarriesTags(settings().OutputFormatIndex) && jobs_.selectedIndex() != -1);
}

// The chooser starts at the saved OutputPath when output goes beside the source, and otherwise at
// the folder text shown. On a cancel, the shown folder is put back, with an empty result falling
// back to the saved path.
void CConverterDlg::OnChangeFolder() {
    if (Busy()) return;
    std::string folder = settings().OutputBesideSource == 1 ? settings().OutputPath : OutputFolderText();
    if (!choosers().ChooseFolder(folder, "Select output folder.", this)) {
        if (folder.empty()) folder = settings().OutputPath;
        if (settings().OutputBesideSource == 1)
            ShowOutputFolder();
        else
            SetOutputFolderText(folder);
        return;
    }
    // The stored path ends with a slash, and choosing a folder turns off output beside the source.
    folder += '/';
    settings().OutputBesideSource = 0;
    settings().OutputPath = folder;
    ShowOutputFolder();
    SaveSettings();
}

// While busy, the choice is not stored, and ShowOutputFolder shows the saved setting again.
void CConverterDlg::OnOutputBesideSource(bool beside) {
    if (Busy()) {
        ShowOutputFolder();
        return;
    }
    settings().OutputBesideSource = beside ? 1 : 0;
    ShowOutputFolder();
    SaveSettings();
}

void CConverterDlg::OnExit() { reject(); }

// accept and reject both go through CanClose, so Exit and the dialog's own close keys behave
// alike.
void CConverterDlg::reject() {
    if (CanClose()) QDialog::reject();
}

void CConverterDlg::accept() {
    if (CanClose()) QDialog::accept();
}

void CConverterDlg::done(int result) {
    SaveSettings();  // while the window still has its size
    QDialog::done(result);
}

// Nothing happens unless At finds a row for the selection. Afterwards the previous row is
// selected: removing row 3 selects row 2, and removing row 0 selects row 0.
void CConverterDlg::OnRemove() {
    if (Busy()) return;
    const int i = jobs_.selectedIndex();
    if (!jobs_.At(i)) return;
    jobs_.RemoveAt(i);
    jobs_.setSelectedIndex(i == 0 ? 0 : i - 1);
    preview_.StopIfJobRemoved();
    RefreshCommandStates();
}

void CConverterDlg::OnClear() {
    // An empty list is not asked about.
    if (Busy() || jobs_.Count() == 0) return;
    if (!userMessages().AskOkCancel("Remove all source files?   ", MessageIcon::Information)) return;
    jobs_.Clear();
    preview_.StopIfJobRemoved();
    RefreshCommandStates();
}

void CConverterDlg::OnMoveUp() {
    if (Busy()) return;
    // The states are refreshed only when MoveUp reports that a row moved.
    if (jobs_.MoveUp(jobs_.selectedIndex())) RefreshCommandStates();
}

void CConverterDlg::OnMoveDown() {
    if (Busy()) return;
    if (jobs_.MoveDown(jobs_.selectedIndex())) RefreshCommandStates();
}

}  // namespace sonvera
