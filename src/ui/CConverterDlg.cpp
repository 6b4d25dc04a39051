/*
 * Builds and runs the main converter window. The constructor lays out the widgets from a table of
 * control templates placed under a menu bar. It then wires the command routes and the preview and
 * installs an application-wide event filter. OnInitDialog, which DoModal calls first, does the
 * work that can fail: it creates the audio components, sets up the job list's columns and loads
 * the settings. Resizing replays the layout recorded at the smallest size, stretching or shifting
 * each control by how much the window has grown. Keys, drags, drops and the right-click menu are
 * handled here, and commands go through the routing set up by WireRoutes.
 */
#include "CConverterDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSizeGrip>
#include <QStyle>
#include <QUrl>

#include "AppIcon.h"
#include "DialogTemplate.h"
#include "MainMenus.h"
#include "MainPlayerSink.h"
#include "Skin.h"
#include "StatusLine.h"
#include "app/ComponentLibraries.h"
#include "app/UserMessages.h"
#include "components/ComponentRegistry.h"
#include "controls/CXListCtrl.h"
#include "controls/HeaderCheckImages.h"
#include "conversion/RunController.h"
#include "jobs/AddingEngine.h"
#include "jobs/SourceWalk.h"
#include "resources/ids.h"
#include "settings/OutputSettings.h"

namespace sonvera {

using namespace ids;

namespace {

// Template 102: 438 x 268 dialog units, in creation (and tab) order.
const char *const kBesideSourceText = "Beside each source file";

// The smallest client size in dialog units, without the menu bar, which BuildWindow adds on top.
constexpr int kTemplateWidth = 438;
constexpr int kTemplateHeight = 268;
// The rectangles are relative to the client area below the menu bar; BuildWindow shifts them down
// by the bar's height.
constexpr ControlTemplate kTemplate102[] = {
    {IDC_JOB_LIST, ControlKind::Custom, nullptr, 4, 1, 375, 208},
    {IDC_ADD_FILES, ControlKind::PushButton, "&Add Files", 385, 11, 50, 14},
    {IDC_ADD_FOLDER, ControlKind::PushButton, "Add F&older", 385, 29, 50, 14},
    {IDC_REMOVE, ControlKind::PushButton, "&Remove", 385, 51, 50, 14},
    {IDC_CLEAR, ControlKind::PushButton, "&Clear", 385, 69, 50, 14},
    {IDC_MOVE_UP, ControlKind::PushButton, "Move &Up", 385, 87, 50, 14},
    {IDC_MOVE_DOWN, ControlKind::PushButton, "Move &Down", 385, 105, 50, 14},
    {0, ControlKind::StaticText, "Output Format:", 4, 235, 52, 8},
    {0, ControlKind::StaticText, "Output Folder:", 4, 252, 52, 8},
    {IDC_OUTPUT_FOLDER, ControlKind::ReadOnlyEdit, "", 61, 250, 318, 14},
    {IDC_OUTPUT_FORMAT, ControlKind::DropDownList, nullptr, 61, 233, 318, 141},
    {IDC_CHANGE_FOLDER, ControlKind::PushButton, "C&hange...", 383, 250, 50, 14},
    {IDC_SETTING, ControlKind::PushButton, "&Setting...", 383, 233, 50, 14},
    {IDC_CONVERT, ControlKind::PushButton, "Con&vert", 385, 167, 50, 42},
    {IDC_PLAY_BUTTON, ControlKind::Custom, nullptr, 4, 212, 51, 14},
    {IDC_POSITION_SLIDER, ControlKind::Custom, nullptr, 60, 215, 321, 8},
    {IDC_EDIT_TAG, ControlKind::PushButton, "&Edit Tag", 385, 127, 50, 14},
};

}  // namespace

// The widgets exist before WireRoutes and WirePreview run; initialisation that can fail is left to
// OnInitDialog.
CConverterDlg::CConverterDlg(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CConverterDlg"));
    BuildWindow();
    WireRoutes();
    WirePreview();
    // Keys reach the focused control first; the menu keys are seen here whatever has the focus.
    qApp->installEventFilter(this);
}

void CConverterDlg::BuildWindow() {
    setWindowTitle(QStringLiteral("Sonvera"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setAcceptDrops(true);
    setFont(DialogFont());

    // Window creation: drop any skin, attach the main menu, skin with the "Dialog" scheme.
    skin::Remove(this);
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QString::number(IDR_MAINMENU));
    menuBar_->setNativeMenuBar(false);
    LoadMenuBar(menuBar_, MainMenuTemplate());
    skin::Apply(this);

    // Dialog units come from the dialog font set just above.
    const DialogUnits units(font());
    // The menu bar's preferred height pushes every template control down, so template y 0 starts
    // right under the bar.
    const int menuHeight = menuBar_->sizeHint().height();
    const QSize client(units.X(kTemplateWidth), units.Y(kTemplateHeight));
    menuBar_->setGeometry(0, 0, client.width(), menuHeight);
    const BuiltControls built =
        BuildControls(this, kTemplate102, units, QPoint(0, menuHeight),
                      [this](const ControlTemplate &control) { return CreateCustomControl(control.id); });
    // The preview time label takes the same origin as the template, below the menu bar.
    BuildPreviewTime(units, QPoint(0, menuHeight));
    // Between the preview row and the format selector, as wide as the list.
    statusLine_ = new StatusLine(this);
    statusLine_->setGeometry(units.Rect(4, 224, 375, 9).translated(0, menuHeight));
    // The template's size is the smallest; the window grows from there.
    setMinimumSize(client.width(), client.height() + menuHeight);
    // The window starts at its smallest size; DoModal may enlarge it to the saved size.
    resize(minimumSize());

    addFiles_ = built.Get<QPushButton>(IDC_ADD_FILES);
    addFolder_ = built.Get<QPushButton>(IDC_ADD_FOLDER);
    remove_ = built.Get<QPushButton>(IDC_REMOVE);
    clear_ = built.Get<QPushButton>(IDC_CLEAR);
    moveUp_ = built.Get<QPushButton>(IDC_MOVE_UP);
    moveDown_ = built.Get<QPushButton>(IDC_MOVE_DOWN);
    editTag_ = built.Get<QPushButton>(IDC_EDIT_TAG);
    convert_ = built.Get<QPushButton>(IDC_CONVERT);
    setting_ = built.Get<QPushButton>(IDC_SETTING);
    changeFolder_ = built.Get<QPushButton>(IDC_CHANGE_FOLDER);
    formatSelector_ = built.Get<QComboBox>(IDC_OUTPUT_FORMAT);
    outputFolder_ = built.Get<QLineEdit>(IDC_OUTPUT_FOLDER);
    // Where the outputs go: a folder of the user's, or beside each source.
    auto *folderMenu = new QMenu(changeFolder_);
    connect(folderMenu->addAction(QStringLiteral("&Choose a Folder...")), &QAction::triggered, this,
            [this] { OnChangeFolder(); });
    // Its checked state mirrors the settings through ShowOutputFolder.
    besideSource_ = folderMenu->addAction(QStringLiteral("&Beside Each Source"));
    besideSource_->setCheckable(true);
    besideSource_->setToolTip(
        QStringLiteral("Each output goes to the folder of its source. A source is never replaced: x.wav "
                       "converted to WAV becomes x_1.wav."));
    // triggered carries the new checked state, and OnOutputBesideSource receives it.
    connect(besideSource_, &QAction::triggered, this, [this](bool on) { OnOutputBesideSource(on); });
    // With a menu attached, the Change button opens that menu when pressed.
    changeFolder_->setMenu(folderMenu);
    // Selector rows follow kOutputFormats in order, so a row index is an index into that table.
    for (const OutputFormatInfo &info : kOutputFormats) formatSelector_->addItem(QString::fromUtf8(info.name));
    // The list starts empty, so the commands that act on jobs start disabled.
    for (QPushButton *disabled : {remove_, clear_, moveUp_, moveDown_, convert_, editTag_}) disabled->setEnabled(false);
    jobs_.SetView(list_);
    // Must follow resize(minimumSize()) above, because it records the geometry that resizeEvent
    // measures growth from.
    RecordLayout();
}

void CConverterDlg::RecordLayout() {
    // The minimum size includes the menu bar, and so does the window size that resizeEvent
    // compares against it.
    minimumClient_ = minimumSize();
    const QRect list = list_->geometry();
    // These controls stretch across with the window; the list alone also stretches down (tall).
    const QWidget *grows[] = {list_, sliderWidget_.data(), formatSelector_, outputFolder_, statusLine_};
    // Only direct children are recorded; nested widgets move with their parents.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // The menu bar spans the width; QDialog keeps the size grip in the corner itself.
        if (child == menuBar_ || child->isWindow() || qobject_cast<QSizeGrip *>(child)) continue;
        const QRect rect = child->geometry();
        const bool wide = std::find(std::begin(grows), std::end(grows), child) != std::end(grows);
        // A control right of the list follows the right edge, and one below it follows the bottom.
        // In dialog units, Add Files at x 385 lies right of the list's 4–379 span, and the format
        // label at y 235 lies below its bottom at 209.
        layout_.push_back({child, rect, rect.left() > list.right(), rect.top() > list.bottom(), wide, child == list_});
    }
}

void CConverterDlg::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    menuBar_->setGeometry(0, 0, width(), menuBar_->height());
    // Growth beyond the recorded minimum, clamped at 0 so that a window briefly smaller than the
    // minimum does not shrink the controls.
    const int dx = std::max(0, width() - minimumClient_.width());
    const int dy = std::max(0, height() - minimumClient_.height());
    // With dx 100 and dy 40, the list grows by 100 x 40, Convert moves 100 right, and the output
    // folder field widens by 100 and moves 40 down.
    for (const LaidOutControl &control : layout_) {
        QRect rect = control.rect;
        if (control.wide) rect.setWidth(rect.width() + dx);
        if (control.tall) rect.setHeight(rect.height() + dy);
        rect.translate(control.right ? dx : 0, control.bottom ? dy : 0);
        if (control.widget) control.widget->setGeometry(rect);
    }
    // The File Path column takes all the extra width. pathColumnWidth_ is 0 until
    // SetUpJobListView, so a resize before that leaves the columns alone.
    if (pathColumnWidth_ > 0) list_->setColumnWidth(column::Path, pathColumnWidth_ + dx);
}

QWidget *CConverterDlg::CreateCustomControl(int id) {
    if (id == IDC_JOB_LIST) {
        list_ = new CXListCtrl(this);
        return list_;
    }
    // If a preview component cannot be created, a disabled placeholder keeps the layout whole;
    // OnInitDialog then reports the kept failure and fails.
    try {
        if (id == IDC_PLAY_BUTTON) {
            playButton_ = CreateInstance<PlayButton2>(clsid::PlayButton);
            playWidget_ = playButton_->CreateWidget(this);
            return playWidget_;
        }
        if (id == IDC_POSITION_SLIDER) {
            slider_ = CreateInstance<PositionSlider2>(clsid::PositionSlider);
            sliderWidget_ = slider_->CreateWidget(this);
            return sliderWidget_;
        }
    } catch (const ComponentError &) {
        // Only the first failure is kept, so the message names the control that failed first.
        if (previewControlFailure_.empty())
            previewControlFailure_ =
                id == IDC_PLAY_BUTTON ? "Can't create PlayButton2 control" : "Can't create PositionSlider2 control";
        auto *placeholder = new QWidget(this);
        placeholder->setEnabled(false);
        return placeholder;
    }
    // Other custom ids get no widget.
    return nullptr;
}

CConverterDlg::~CConverterDlg() {
    // A run still going on stops here; its workers end after their current block.
    run_.reset();
    // So does an adding, before the list it would add to goes.
    adding_.reset();
    SaveSettings();
    // Detaches the sink only when both the player and the sink exist, since initialisation may
    // have stopped before either was made.
    if (components_.player && playerSink_) components_.player->Advise(nullptr);
    // The preview widgets go before the control objects that drive them.
    delete playWidget_.data();
    delete sliderWidget_.data();
}

void CConverterDlg::SetUpJobListView() {
    // Captions must fit at the desktop's font: a narrow column widens, and
    // "File Path" gives up what the others took.
    const QFontMetrics metrics(list_->Header()->font());
    const auto fitting = [&metrics](const QString &caption, int width) {
        // The caption's width plus two average characters and 8 pixels of margin, but never
        // narrower than the default width.
        return std::max(width, metrics.horizontalAdvance(caption) + 2 * metrics.averageCharWidth() + 8);
    };
    const struct {
        int column;
        const char *caption;
        int width;
    } narrow[] = {{column::Duration, "Duration", 80}, {column::Size, "Size(MB)", 60}, {column::Status, "Status", 60}};
    // If Duration needs 95 instead of 80 and the other captions fit, widened is 15 and File Path
    // gets 385 pixels; it never drops below 120.
    int widened = 0;
    for (const auto &c : narrow) widened += fitting(QString::fromLatin1(c.caption), c.width) - c.width;
    pathColumnWidth_ = std::max(120, 400 - widened);
    list_->InsertColumn(column::Check, QString(), Qt::AlignCenter, 30);
    list_->InsertColumn(column::Path, QStringLiteral("File Path"), Qt::AlignLeft, pathColumnWidth_);
    for (const auto &c : narrow) {
        const QString caption = QString::fromLatin1(c.caption);
        list_->InsertColumn(c.column, caption, Qt::AlignCenter, fitting(caption, c.width));
    }
    // Adds the window's current growth, since a resize may have come before the columns existed.
    list_->setColumnWidth(column::Path, pathColumnWidth_ + std::max(0, width() - minimumClient_.width()));
    list_->Header()->SetImageList(MakeHeaderCheckImages);
    // Only the check column shows a checkbox image in the header; the others get a blank one.
    for (int c = 0; c < list_->GetColumnCount(); ++c)
        list_->SetHeaderCheckImage(c, c == column::Check ? HeaderImage::Unchecked : HeaderImage::Blank);
}

bool CConverterDlg::OnInitDialog() {
    // A preview control that failed in BuildWindow stops start-up here, before any component is
    // created.
    if (!previewControlFailure_.empty()) {
        userMessages().Show(previewControlFailure_, MessageIcon::Error);
        return false;
    }
    setWindowIcon(AppIcon());

    if (!CreateAudioComponents(components_)) return false;
    playerSink_ = ComPtr<PlayerEventSink>::adopt(new MainPlayerSink<CConverterDlg>(this));
    // From here the player's events reach this window through the sink.
    components_.player->Advise(playerSink_.get());

    SetUpJobListView();
    // Index 0 is selected first, then the saved index once the settings are loaded.
    formatSelector_->setCurrentIndex(0);

    // The preview starts idle: range 0–100, at 0, shown stopped and disabled.
    slider_->SetRange(0, 100);
    slider_->SetPosition(0);
    playButton_->ShowStopped();
    playButton_->SetEnabled(false);
    slider_->SetEnabled(false);

    settings().Load();
    // Records that the settings were loaded from storage.
    settingsLoaded_ = true;
    formatSelector_->setCurrentIndex(settings().OutputFormatIndex);
    ShowOutputFolder();

    editTag_->setEnabled(false);
    BuildFormatSummary();
    return true;
}

// The window is not modal: a local event loop runs until finished is emitted, then result() gives
// the code passed to done.
int CConverterDlg::DoModal() {
    if (!OnInitDialog()) return -1;
    // A saved size is used only when both sides are positive, and never below the minimum; saved
    // 500 x 300 with a minimum of 700 x 480 opens at 700 x 480.
    if (settings().WindowWidth > 0 && settings().WindowHeight > 0)
        resize(QSize(settings().WindowWidth, settings().WindowHeight).expandedTo(minimumSize()));
    show();
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return result();
}

QPushButton *CConverterDlg::button(int id) const {
    switch (id) {
    case IDC_ADD_FILES: return addFiles_;
    case IDC_ADD_FOLDER: return addFolder_;
    case IDC_REMOVE: return remove_;
    case IDC_CLEAR: return clear_;
    case IDC_MOVE_UP: return moveUp_;
    case IDC_MOVE_DOWN: return moveDown_;
    case IDC_EDIT_TAG: return editTag_;
    case IDC_CONVERT: return convert_;
    case IDC_SETTING: return setting_;
    case IDC_CHANGE_FOLDER: return changeFolder_;
    default: return nullptr;
    }
}

// nullptr falls back to the platform choosers, so choosers_ is never null.
void CConverterDlg::SetChoosers(Choosers *choosers) { choosers_ = choosers ? choosers : &platformChoosers_; }

int CConverterDlg::FormatSelectorIndex() const { return formatSelector_->currentIndex(); }

std::string CConverterDlg::OutputFolderText() const { return outputFolder_->text().toStdString(); }

void CConverterDlg::SetOutputFolderText(const std::string &folder) {
    outputFolder_->setText(QString::fromStdString(folder));
    // Shows the start of a long path rather than its end.
    outputFolder_->setCursorPosition(0);
}

// Empty means outputs go beside their sources; the field then holds kBesideSourceText, not a
// folder.
std::string CConverterDlg::RunOutputFolder() const {
    return settings().OutputBesideSource == 1 ? std::string() : OutputFolderText();
}

void CConverterDlg::ShowOutputFolder() {
    // Only the value 1 means beside the source; any other value shows the folder.
    const bool beside = settings().OutputBesideSource == 1;
    besideSource_->setChecked(beside);
    if (!beside) {
        SetOutputFolderText(settings().OutputPath);
        outputFolder_->setToolTip(QString());
        return;
    }
    SetOutputFolderText(kBesideSourceText);
    // The field shows the action's tooltip, so it explains what happens to each output.
    outputFolder_->setToolTip(besideSource_->toolTip());
}

void CConverterDlg::OpenFirstMenu() {
    const QList<QAction *> menus = menuBar_->actions();
    // Does nothing while a popup is open, so Alt or F10 does not switch menus under an open one.
    if (!menus.isEmpty() && !QApplication::activePopupWidget()) menuBar_->setActiveAction(menus.first());
}

bool CConverterDlg::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    // Only key and mouse-press events matter here; everything else passes through untouched.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride &&
        type != QEvent::MouseButtonPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Events for other windows, or while a popup is open, pass through and break an Alt-alone
    // sequence.
    if (!widget || widget->window() != this || QApplication::activePopupWidget()) {
        altAlone_ = false;
        return false;
    }
    // A click between Alt's press and its release means Alt was not pressed alone.
    if (type == QEvent::MouseButtonPress) {
        altAlone_ = false;
        return false;
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    // Auto-repeats of a held key neither start nor end the sequence.
    if (key->isAutoRepeat()) return false;
    // F10 without modifiers opens the first menu and is consumed.
    if (type == QEvent::KeyPress && key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
        OpenFirstMenu();
        return true;
    }
    // Any other key while Alt is held cancels the sequence.
    if (key->key() != Qt::Key_Alt) {
        altAlone_ = false;
        return false;
    }
    // Styles that navigate menus with Alt themselves are left to it.
    if (style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, menuBar_)) return false;
    if (type == QEvent::KeyPress) {
        // Alt must be the only modifier when it is pressed; with Ctrl already held, altAlone_
        // stays false.
        altAlone_ = key->modifiers() == Qt::AltModifier;
    } else if (type == QEvent::KeyRelease && altAlone_) {
        altAlone_ = false;
        OpenFirstMenu();
        return true;
    }
    return false;
}

void CConverterDlg::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        // Only an idle window closes by a key; during a run it takes the close button or Exit.
        if (Adding())
            CancelAdding();
        else if (!Converting())
            reject();
        return;
    case Qt::Key_F1: OnHelpContent(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A focused push button takes Enter; anywhere else Enter closes the window.
        if (auto *focused = qobject_cast<QPushButton *>(focusWidget())) {
            if (focused->isEnabled()) focused->click();
        } else if (!Busy()) {
            accept();
        }
        return;
    default: QDialog::keyPressEvent(event);
    }
}

namespace {

// Only local files are kept; other URLs, such as web links, are skipped.
QStringList LocalPaths(const QMimeData *data) {
    QStringList paths;
    if (data->hasUrls())
        for (const QUrl &url : data->urls())
            if (url.isLocalFile()) paths << url.toLocalFile();
    return paths;
}

}  // namespace

// Drops are always taken as a copy, whatever the source proposes: a move would
// let the file manager delete the originals. A drop that would add nothing is
// refused as the drag enters, so the source shows it refused.
void CConverterDlg::dragEnterEvent(QDragEnterEvent *event) {
    // While busy, no paths are collected, so the drag is refused.
    std::vector<std::string> paths;
    if (!Busy())
        for (const QString &path : LocalPaths(event->mimeData())) paths.push_back(path.toStdString());
    // The drag is also refused when the source does not allow copying.
    if (paths.empty() || !HoldsSomethingToAdd(paths) || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// Busy is checked again as the drag moves, since adding or a run can start after the drag entered.
void CConverterDlg::dragMoveEvent(QDragMoveEvent *event) {
    if (Busy()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CConverterDlg::dropEvent(QDropEvent *event) {
    const QStringList paths = LocalPaths(event->mimeData());
    // The drop checks Busy and copying again; HoldsSomethingToAdd is not repeated, because an
    // ignored enter receives no drop.
    if (Busy() || paths.isEmpty() || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    OnDropFiles(paths);
}

void CConverterDlg::contextMenuEvent(QContextMenuEvent *event) {
    // The window menu: the desktop's title-bar menu cannot be extended, so the
    // about item is offered on a right click on the window itself.
    QMenu menu(this);
    QAction *about = menu.addAction(QStringLiteral("&About Sonvera..."));
    about->setObjectName(QString::number(IDM_ABOUTBOX));
    // exec returns the chosen action, or nullptr when the menu is dismissed.
    if (menu.exec(event->globalPos()) == about) OnSysCommand(IDM_ABOUTBOX);
}

void CConverterDlg::OnSysCommand(int id) {
    // The low four bits of the id are ignored, so any id that differs from IDM_ABOUTBOX only in
    // those bits also opens the about box.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) OnAbout();
}

}  // namespace sonvera
