/*
 * Shows the settings dialog: a format list, one settings page per output format stacked in the
 * same area, switches that apply to all formats, and a count of parallel jobs. Every page is built
 * at once and kept; the list only picks which page is visible. After each change, ShowFormatCheck
 * asks checkFormat_ about the visible page's format and shows its verdict below the page. Changes
 * go into the shared OutputSettings as they are made and are saved once, when the dialog finishes
 * through done or, failing that, when it is destroyed.
 */
#include "CSettingDlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

#include "CFlacSettingPage.h"
#include "CFormatSettingPage.h"
#include "CM4aSettingPage.h"
#include "CMp2SettingPage.h"
#include "CMp3SettingPage.h"
#include "COggSettingPage.h"
#include "COpusSettingPage.h"
#include "CWavSettingPage.h"
#include "CWmaSettingPage.h"
#include "DialogControls.h"
#include "Skin.h"
#include "resources/ids.h"

namespace sonvera {

using namespace ids;
using K = DialogControlKind;

namespace {

constexpr int kTemplateWidth = 248;
constexpr int kTemplateHeight = 232;
constexpr DialogControl kTemplate134[] = {
    {0, K::StaticText, "Output Format:", 10, 10, 52, 8},
    {IDC_SETTING_FORMAT, K::DropDownList, nullptr, 64, 8, 80, 80},
    {IDC_DITHER, K::CheckBox, "Dither to fewer bits", 154, 4, 86, 10},
    {IDC_REPLAYGAIN, K::CheckBox, "ReplayGain tags", 154, 15, 86, 10},
    {0, K::GroupBox, "Setting", 6, 26, 236, 166},
    {IDC_PAGE_AREA, K::Placeholder, nullptr, 10, 37, 228, 131},
    {IDC_FORMAT_CHECK, K::StaticText, nullptr, 12, 171, 224, 18},
    {IDC_NORMALIZE, K::CheckBox, "Normalize loudness (-18 LUFS, peaks under -1 dBTP)", 6, 197, 236, 10},
    {0, K::StaticText, "Jobs at once:", 6, 215, 46, 8},
    {IDC_JOBS_AT_ONCE, K::SpinBox, nullptr, 52, 212, 52, 14},
    {IDOK, K::DefaultButton, "OK", 138, 212, 50, 14},
    {IDCANCEL, K::PushButton, "Cancel", 192, 212, 50, 14},
};

// Formats with a hand-made page get it; every other format falls to CFormatSettingPage, built from
// that format's own setting list.
CSettingPage *MakeSettingPage(OutputFormat format, OutputSettings &settings, WMAFile2 *wmaFile, QWidget *parent) {
    switch (format) {
    case OutputFormat::Mp3: return new CMp3SettingPage(settings, parent);
    case OutputFormat::Wma: return new CWmaSettingPage(settings, wmaFile, parent);
    case OutputFormat::Wav: return new CWavSettingPage(settings, parent);
    case OutputFormat::Ogg: return new COggSettingPage(settings, parent);
    case OutputFormat::Mp2: return new CMp2SettingPage(settings, parent);
    case OutputFormat::Flac: return new CFlacSettingPage(settings, parent);
    case OutputFormat::Opus: return new COpusSettingPage(settings, parent);
    case OutputFormat::M4a: return new CM4aSettingPage(settings, parent);
    default: return new CFormatSettingPage(format, settings, parent);
    }
}

// The line below the page: empty when the settings are converted as they are.
QString FormatCheckText(const FormatCheck &check) {
    // A refusal wins over any note; an accepted check with a note names the description before the
    // note.
    if (!check.accepted())
        return QStringLiteral("These settings cannot be converted: %1.").arg(QString::fromStdString(check.refusal));
    if (!check.note.empty())
        return QStringLiteral("The output will be %1: %2.")
            .arg(QString::fromStdString(check.description), QString::fromStdString(check.note));
    return {};
}

}  // namespace

CSettingDlg::CSettingDlg(OutputSettings &settings, WMAFile2 *wmaFile, FormatChecker checkFormat, QWidget *parent)
    : QDialog(parent), settings_(settings), checkFormat_(std::move(checkFormat)) {
    setObjectName(QString::number(IDD_SETTING_DIALOG));
    setWindowTitle(QStringLiteral("Setting"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    skin::Apply(this);

    const DialogUnits units(font());
    const BuiltControls built = BuildDialogControls(this, kTemplate134, units);
    setFixedSize(units.X(kTemplateWidth), units.Y(kTemplateHeight));
    connect(built.Get<QPushButton>(IDOK), &QPushButton::clicked, this, &QDialog::accept);
    connect(built.Get<QPushButton>(IDCANCEL), &QPushButton::clicked, this, &QDialog::reject);

    formatList_ = built.Get<QComboBox>(IDC_SETTING_FORMAT);
    for (const OutputFormatInfo &info : kOutputFormats) formatList_->addItem(QString::fromUtf8(info.name));
    const int format = settings_.OutputFormatIndex;
    // A stored index that is no format leaves the list with no selection, while ShowPage below
    // shows page 0.
    formatList_->setCurrentIndex(OutputFormatAt(format) ? format : -1);

    // Pages cover the placeholder grown by 2 pixels on each side: a 100 by 50 area at (20, 30)
    // becomes 104 by 54 at (18, 28).
    const QRect pageArea = built.Get<QWidget>(IDC_PAGE_AREA)->geometry().adjusted(-2, -2, 2, 2);
    for (const OutputFormatInfo &info : kOutputFormats)
        pages_[static_cast<std::size_t>(info.format)] = MakeSettingPage(info.format, settings_, wmaFile, this);
    for (CSettingPage *page : pages_) page->setGeometry(pageArea);
    formatCheck_ = built.Get<QLabel>(IDC_FORMAT_CHECK);
    formatCheck_->setWordWrap(true);
    formatCheck_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Connected after the pages' own handlers, so the settings hold the change when it is checked.
    for (CSettingPage *page : pages_) {
        for (auto *combo : page->findChildren<QComboBox *>())
            connect(combo, &QComboBox::currentIndexChanged, this, &CSettingDlg::ShowFormatCheck);
        for (auto *button : page->findChildren<QAbstractButton *>())
            connect(button, &QAbstractButton::clicked, this, &CSettingDlg::ShowFormatCheck);
        for (auto *list : page->findChildren<QListWidget *>())
            connect(list, &QListWidget::currentRowChanged, this, &CSettingDlg::ShowFormatCheck);
    }
    // Shows the stored format's page and fills the check line once, since the list's signal is not
    // connected yet.
    ShowPage(format);

    // 0 runs one job per processor core.
    auto *jobs = built.Get<QSpinBox>(IDC_JOBS_AT_ONCE);
    jobs->setRange(0, kMaxJobsAtOnce);
    jobs->setSpecialValueText(QStringLiteral("All cores"));
    jobs->setToolTip(QStringLiteral("How many files are converted at the same time"));
    // The clamp only affects the display: a stored -3 shows "All cores", the minimum's special
    // text, and stays -3 in the settings until the box is changed, because the handler is
    // connected after.
    jobs->setValue(std::clamp(settings_.JobsAtOnce, 0, kMaxJobsAtOnce));
    connect(jobs, &QSpinBox::valueChanged, this, [this](int value) { settings_.JobsAtOnce = value; });

    // The switches of every format: each shows and sets one setting, 1 when checked.
    const struct {
        int id;
        int OutputSettings::*setting;
        const char *tip;
    } switches[] = {
        {IDC_DITHER, &OutputSettings::Dither,
         "Adds TPDF dither where the output has fewer bits per sample than the source"},
        {IDC_REPLAYGAIN, &OutputSettings::ReplayGain,
         "Measures each output's loudness and writes ReplayGain 2.0 track and album gain and peak to its tags"},
        {IDC_NORMALIZE, &OutputSettings::Normalize,
         "Scales every output to the same loudness; a source whose peaks would pass -1 dBTP is raised less, "
         "never clipped"},
    };
    for (const auto &entry : switches) {
        auto *box = built.Get<QCheckBox>(entry.id);
        box->setToolTip(QString::fromUtf8(entry.tip));
        // Any nonzero stored value opens checked; the box is set before its handler is connected,
        // so opening writes nothing.
        box->setChecked(settings_.*entry.setting != 0);
        connect(box, &QCheckBox::toggled, this,
                [this, setting = entry.setting](bool on) { settings_.*setting = on ? 1 : 0; });
    }

    // The list only chooses the page; the output format is the main window's.
    connect(formatList_, &QComboBox::currentIndexChanged, this, &CSettingDlg::ShowPage);
}

CSettingDlg::~CSettingDlg() {
    // Saves here only when done never ran, so a finished dialog saves once.
    if (!saved_) settings_.Save();
}

void CSettingDlg::done(int result) {
    QDialog::done(result);
    // Saves on both OK and Cancel: the pages have already written every change, and nothing here
    // undoes them.
    settings_.Save();
    saved_ = true;
}

void CSettingDlg::ShowPage(int format) {
    // An index outside the formats shows page 0; every page is hidden first, so exactly one stays
    // visible.
    const int shown = OutputFormatAt(format) ? format : 0;
    for (CSettingPage *page : pages_) page->hide();
    pages_[static_cast<std::size_t>(shown)]->show();
    ShowFormatCheck();
}

void CSettingDlg::ShowFormatCheck() {
    // Finds the page by which one is not hidden, so it relies on ShowPage's rule of one visible
    // page.
    const int shown = shownPage();
    const QString text =
        checkFormat_ && shown >= 0 ? FormatCheckText(checkFormat_(static_cast<OutputFormat>(shown))) : QString();
    formatCheck_->setText(text);
    formatCheck_->setVisible(!text.isEmpty());
}

int CSettingDlg::shownPage() const {
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (!pages_[i]->isHidden()) return static_cast<int>(i);
    return -1;
}

}  // namespace sonvera
