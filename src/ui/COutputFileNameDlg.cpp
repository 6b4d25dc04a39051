/*
 * Shows the output-naming dialog from the kTemplate160 control table and writes each change into
 * the shared OutputSettings the moment it is made. Two radio groups carry the choice: naming_
 * (keep the source name or rename) and rules_ (the naming rule), whose button ids are the stored
 * positions. EnableRules and ShowPatternState tie together the pattern edit, the rules and the OK
 * button. They grey the rules while the source name is kept, and disable OK while the pattern in
 * use cannot name outputs. OK and Cancel only close the dialog.
 */
#include "COutputFileNameDlg.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "DialogControls.h"
#include "Skin.h"
#include "conversion/NamingPattern.h"
#include "resources/ids.h"

namespace sonvera {

using namespace ids;
using K = DialogControlKind;

namespace {

constexpr int kTemplateWidth = 234;
// Rows of ours push the notice and the buttons down.
constexpr int kTemplateHeight = 205;
// Group 2's buttons come in the order of the rules they store (0-4).
constexpr DialogControl kTemplate160[] = {
    {IDC_SAME_AS_SOURCE, K::RadioFirst, "Same as the source audio file name.", 21, 20, 156, 10},
    {IDC_RENAME_OUTPUT, K::Radio, "Rename output file name as below:", 21, 35, 148, 10},
    {IDC_RULE_TITLE, K::RadioFirst, "Title", 51, 47, 72, 10},
    {IDC_RULE_TITLE_PAREN_ARTIST, K::Radio, "Tile(Artist)", 136, 47, 72, 10},
    {IDC_RULE_TITLE_ARTIST, K::Radio, "Title - Artist", 51, 62, 72, 10},
    {IDC_RULE_ARTIST_TITLE, K::Radio, "Artist - Title", 136, 62, 72, 10},
    // Ours: the fifth rule, with its pattern beside it.
    {IDC_RULE_PATTERN, K::Radio, "Pattern:", 51, 78, 42, 10},
    {IDC_NAMING_PATTERN, K::Edit, nullptr, 94, 76, 133, 14},
    {IDOK, K::DefaultButton, "OK", 125, 184, 50, 14},
    {IDCANCEL, K::PushButton, "Cancel", 177, 184, 50, 14},
    {0, K::StaticText, "Set Output File Name: ", 7, 7, 89, 8},
    {0, K::GroupBox, " Notice ", 7, 95, 220, 58},
    {0, K::StaticText,
     "1. If you want to rename the output file name, please confirm that the titles of these output files are not "
     "empty.",
     15, 110, 208, 19},
    {0, K::StaticText, "2. Please click \"Edit tags\" button to edit the titles.", 15, 137, 208, 12},
    // Ours, in the free row between the notice and the buttons.
    {IDC_KEEP_FOLDER_TREE, K::CheckBox, "Keep the folder structure of added folders", 7, 155, 220, 10},
    {IDC_EXISTING_OUTPUTS_LABEL, K::StaticText, "If the file exists:", 7, 170, 66, 8},
    {IDC_EXISTING_OUTPUTS, K::DropDownList, nullptr, 75, 168, 96, 50},
};

// Shown as the pattern edit's tip, after the reason when the pattern has a problem.
const char *const kPatternTip =
    "Names and folders made from the tags, below the output folder, for example\n"
    "{albumartist}/{year} - {album}/{disc}-{track:02} {title}\n"
    "Fields: {title} {artist} {album} {comment} {year} {genre} {track}, {source} (the source's name), and every "
    "other tag by its lower-case name: {albumartist} {disc} {disctotal} {composer} ...\n"
    "{track:02} pads a number with zeros to 2 digits. '/' makes a folder. Text next to an empty field is left out "
    "with it, and an empty folder too.";

// In the order of the ExistingOutputs values they store.
constexpr const char *kExistingOutputChoices[] = {"Add a number", "Skip the job", "Replace it"};

}  // namespace

COutputFileNameDlg::COutputFileNameDlg(OutputSettings &settings, QWidget *parent)
    : QDialog(parent), settings_(settings) {
    setObjectName(QString::number(IDD_OUTPUT_FILE_NAME));
    setWindowTitle(QStringLiteral("Output File Name Setting"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    skin::Apply(this);

    const DialogUnits units(font());
    const BuiltControls built = BuildDialogControls(this, kTemplate160, units);
    // The template's size in dialog units, turned into pixels through the units of the dialog's
    // font.
    setFixedSize(units.X(kTemplateWidth), units.Y(kTemplateHeight));
    for (QLabel *label : findChildren<QLabel *>()) label->setWordWrap(true);
    connect(built.Get<QPushButton>(IDOK), &QPushButton::clicked, this, &QDialog::accept);
    connect(built.Get<QPushButton>(IDCANCEL), &QPushButton::clicked, this, &QDialog::reject);

    naming_ = RadioGroupOf(built, IDC_SAME_AS_SOURCE);
    rules_ = RadioGroupOf(built, IDC_RULE_TITLE);
    // button() gives null for an id with no button, so a stored position out of range leaves the
    // group unchecked instead of failing.
    if (QAbstractButton *button = naming_->button(settings_.OutputFileNameIndex)) button->setChecked(true);
    if (QAbstractButton *button = rules_->button(settings_.RenameOutputFileIndex)) button->setChecked(true);
    ok_ = built.Get<QPushButton>(IDOK);
    pattern_ = built.Get<QLineEdit>(IDC_NAMING_PATTERN);
    pattern_->setText(QString::fromStdString(settings_.NamingPattern));
    // Scrolls the edit back to the pattern's start, which a long pattern would otherwise hide.
    pattern_->setCursorPosition(0);
    // A pattern that can name outputs is stored at once, like every click.
    connect(pattern_, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Text with a problem stays in the edit but not in the settings, which keep the last
        // usable pattern.
        if (!NamingPatternProblem(text.toStdString())) settings_.NamingPattern = text.toStdString();
        ShowPatternState();
    });
    // Runs after ok_ and pattern_ are set, since EnableRules goes on to ShowPatternState, which
    // uses both.
    EnableRules(settings_.OutputFileNameIndex == 1);

    auto *keepTree = built.Get<QCheckBox>(IDC_KEEP_FOLDER_TREE);
    keepTree->setChecked(settings_.KeepFolderTree == 1);
    keepTree->setToolTip(QStringLiteral(
        "Files found in a folder that was added (Add Folder, a drop or the command line) go to the same "
        "folders below the output folder, for example Artist/Album. Files added one by one go to the output "
        "folder itself."));
    // setChecked above runs before this connect, so the box's initial state writes nothing back.
    connect(keepTree, &QCheckBox::toggled, this, [this](bool on) { settings_.KeepFolderTree = on ? 1 : 0; });

    auto *existing = built.Get<QComboBox>(IDC_EXISTING_OUTPUTS);
    // The label stands level with the list, whose height is the style's.
    auto *existingLabel = built.Get<QLabel>(IDC_EXISTING_OUTPUTS_LABEL);
    existingLabel->setBuddy(existing);
    existingLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Moves the label to the list's top and height, so that the vertical centering set above lines
    // up its text with the list's.
    existingLabel->setGeometry(existingLabel->x(), existing->y(), existingLabel->width(), existing->height());
    for (const char *choice : kExistingOutputChoices) existing->addItem(QString::fromUtf8(choice));
    // The list's positions follow the order of the stored ExistingOutputs values, so the converted
    // rule serves as the index, and the handler below stores the index as it is.
    existing->setCurrentIndex(static_cast<int>(ExistingOutputRuleOf(settings_.ExistingOutputs)));
    existing->setToolTip(QStringLiteral(
        "When a file already has the name an output is given: name the output with a number (x_1.mp3), "
        "leave the file as it is and convert nothing for that job, or replace the file once the new output "
        "is complete. A source file and an output of the same run are never replaced."));
    connect(existing, &QComboBox::currentIndexChanged, this, [this](int index) { settings_.ExistingOutputs = index; });

    // idClicked gives the button's id, which is the position the setting stores.
    connect(naming_, &QButtonGroup::idClicked, this, &COutputFileNameDlg::OnNamingClicked);
    connect(rules_, &QButtonGroup::idClicked, this, &COutputFileNameDlg::OnRuleClicked);
}

void COutputFileNameDlg::OnNamingClicked(int position) {
    settings_.OutputFileNameIndex = position;
    // Only position 1 makes the rules and the pattern usable.
    EnableRules(position == 1);
}

void COutputFileNameDlg::OnRuleClicked(int position) {
    settings_.RenameOutputFileIndex = position;
    // A new rule can put the pattern in or out of use, so OK's state is worked out again.
    ShowPatternState();
}

void COutputFileNameDlg::EnableRules(bool enable) {
    for (QAbstractButton *button : rules_->buttons()) button->setEnabled(enable);
    pattern_->setEnabled(enable);
    ShowPatternState();
}

void COutputFileNameDlg::ShowPatternState() {
    // Checks the text in the edit, not the stored pattern, so OK follows what is on screen.
    const auto problem = NamingPatternProblem(pattern_->text().toStdString());
    const QString why =
        problem ? QStringLiteral("This pattern cannot name outputs: %1.").arg(QString::fromStdString(*problem))
                : QString();
    pattern_->setToolTip(why.isEmpty() ? QString::fromUtf8(kPatternTip)
                                       : why + "\n\n" + QString::fromUtf8(kPatternTip));
    // Only a pattern in use holds the dialog open.
    const bool inUse = settings_.OutputFileNameIndex == 1 && settings_.RenameOutputFileIndex == kPatternRenameRule;
    // Example: with the source name kept (index 0) and a bad pattern, OK stays usable and only the
    // edit's tip warns; renaming with the pattern rule disables OK and gives it the reason as its
    // tip.
    ok_->setEnabled(!(problem && inUse));
    ok_->setToolTip(problem && inUse ? why : QString());
}

}  // namespace sonvera
