#include "COutputFileNameDlg.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "DialogControls.h"
#include "Skin.h"
#include "resources/ids.h"

namespace sonvera {

using namespace ids;
using K = DialogControlKind;

namespace {

constexpr int kTemplateWidth = 234;
// Two rows of ours below the notice push the buttons down.
constexpr int kTemplateHeight = 190;
// Group 2's buttons come in the order of the rules they store (0-3).
constexpr DialogControl kTemplate160[] = {
    {IDC_SAME_AS_SOURCE, K::RadioFirst, "Same as the source audio file name.", 21, 20, 156, 10},
    {IDC_RENAME_OUTPUT, K::Radio, "Rename output file name as below:", 21, 35, 148, 10},
    {IDC_RULE_TITLE, K::RadioFirst, "Title", 51, 47, 72, 10},
    {IDC_RULE_TITLE_PAREN_ARTIST, K::Radio, "Tile(Artist)", 136, 47, 72, 10},
    {IDC_RULE_TITLE_ARTIST, K::Radio, "Title - Artist", 51, 62, 72, 10},
    {IDC_RULE_ARTIST_TITLE, K::Radio, "Artist - Title", 136, 62, 72, 10},
    {IDOK, K::DefaultButton, "OK", 125, 169, 50, 14},
    {IDCANCEL, K::PushButton, "Cancel", 177, 169, 50, 14},
    {0, K::StaticText, "Set Output File Name: ", 7, 7, 89, 8},
    {0, K::GroupBox, " Notice ", 7, 80, 220, 58},
    {0, K::StaticText,
     "1. If you want to rename the output file name, please confirm that the titles of these output files are not "
     "empty.",
     15, 95, 208, 19},
    {0, K::StaticText, "2. Please click \"Edit tags\" button to edit the titles.", 15, 122, 208, 12},
    // Ours, in the free row between the notice and the buttons.
    {IDC_KEEP_FOLDER_TREE, K::CheckBox, "Keep the folder structure of added folders", 7, 140, 220, 10},
    {IDC_EXISTING_OUTPUTS_LABEL, K::StaticText, "If the file exists:", 7, 155, 66, 8},
    {IDC_EXISTING_OUTPUTS, K::DropDownList, nullptr, 75, 153, 96, 50},
};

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
    setFixedSize(units.X(kTemplateWidth), units.Y(kTemplateHeight));
    for (QLabel *label : findChildren<QLabel *>()) label->setWordWrap(true);
    connect(built.Get<QPushButton>(IDOK), &QPushButton::clicked, this, &QDialog::accept);
    connect(built.Get<QPushButton>(IDCANCEL), &QPushButton::clicked, this, &QDialog::reject);

    naming_ = RadioGroupOf(built, IDC_SAME_AS_SOURCE);
    rules_ = RadioGroupOf(built, IDC_RULE_TITLE);
    if (QAbstractButton *button = naming_->button(settings_.OutputFileNameIndex)) button->setChecked(true);
    if (QAbstractButton *button = rules_->button(settings_.RenameOutputFileIndex)) button->setChecked(true);
    EnableRules(settings_.OutputFileNameIndex == 1);

    auto *keepTree = built.Get<QCheckBox>(IDC_KEEP_FOLDER_TREE);
    keepTree->setChecked(settings_.KeepFolderTree == 1);
    keepTree->setToolTip(QStringLiteral(
        "Files found in a folder that was added (Add Folder, a drop or the command line) go to the same "
        "folders below the output folder, for example Artist/Album. Files added one by one go to the output "
        "folder itself."));
    connect(keepTree, &QCheckBox::toggled, this, [this](bool on) { settings_.KeepFolderTree = on ? 1 : 0; });

    auto *existing = built.Get<QComboBox>(IDC_EXISTING_OUTPUTS);
    // The label stands level with the list, whose height is the style's.
    auto *existingLabel = built.Get<QLabel>(IDC_EXISTING_OUTPUTS_LABEL);
    existingLabel->setBuddy(existing);
    existingLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    existingLabel->setGeometry(existingLabel->x(), existing->y(), existingLabel->width(), existing->height());
    for (const char *choice : kExistingOutputChoices) existing->addItem(QString::fromUtf8(choice));
    existing->setCurrentIndex(static_cast<int>(ExistingOutputRuleOf(settings_.ExistingOutputs)));
    existing->setToolTip(QStringLiteral(
        "When a file already has the name an output is given: name the output with a number (x_1.mp3), "
        "leave the file as it is and convert nothing for that job, or replace the file once the new output "
        "is complete. A source file and an output of the same run are never replaced."));
    connect(existing, &QComboBox::currentIndexChanged, this, [this](int index) { settings_.ExistingOutputs = index; });

    connect(naming_, &QButtonGroup::idClicked, this, &COutputFileNameDlg::OnNamingClicked);
    connect(rules_, &QButtonGroup::idClicked, this, &COutputFileNameDlg::OnRuleClicked);
}

void COutputFileNameDlg::OnNamingClicked(int position) {
    settings_.OutputFileNameIndex = position;
    EnableRules(position == 1);
}

void COutputFileNameDlg::OnRuleClicked(int position) { settings_.RenameOutputFileIndex = position; }

void COutputFileNameDlg::EnableRules(bool enable) {
    for (QAbstractButton *button : rules_->buttons()) button->setEnabled(enable);
}

}  // namespace sonvera
