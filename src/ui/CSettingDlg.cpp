#include "CSettingDlg.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

#include "CMp2SettingPage.h"
#include "CMp3SettingPage.h"
#include "COggSettingPage.h"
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
constexpr int kTemplateHeight = 198;
constexpr DialogControl kTemplate134[] = {
    {0, K::StaticText, "Output Format:", 10, 10, 52, 8},
    {IDC_SETTING_FORMAT, K::DropDownList, nullptr, 64, 8, 80, 80},
    {0, K::GroupBox, "Setting", 6, 26, 236, 146},
    {IDC_PAGE_AREA, K::Placeholder, nullptr, 10, 37, 228, 131},
    {0, K::StaticText, "Jobs at once:", 6, 181, 46, 8},
    {IDC_JOBS_AT_ONCE, K::SpinBox, nullptr, 52, 178, 52, 14},
    {IDOK, K::DefaultButton, "OK", 138, 178, 50, 14},
    {IDCANCEL, K::PushButton, "Cancel", 192, 178, 50, 14},
};

CSettingPage *MakeSettingPage(OutputFormat format, OutputSettings &settings, WMAFile2 *wmaFile, QWidget *parent) {
    switch (format) {
    case OutputFormat::Mp3: return new CMp3SettingPage(settings, parent);
    case OutputFormat::Wma: return new CWmaSettingPage(settings, wmaFile, parent);
    case OutputFormat::Wav: return new CWavSettingPage(settings, parent);
    case OutputFormat::Ogg: return new COggSettingPage(settings, parent);
    case OutputFormat::Mp2: return new CMp2SettingPage(settings, parent);
    }
    return nullptr;
}

}  // namespace

CSettingDlg::CSettingDlg(OutputSettings &settings, WMAFile2 *wmaFile, QWidget *parent)
    : QDialog(parent), settings_(settings) {
    setObjectName(QString::number(IDD_SETTING_DIALOG));
    setWindowTitle(QStringLiteral("Setting"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    skin::Apply(this);

    const DialogUnits units(font());
    BuildDialogControls(this, kTemplate134, units);
    setFixedSize(units.X(kTemplateWidth), units.Y(kTemplateHeight));
    connect(findChild<QPushButton *>(QString::number(IDOK)), &QPushButton::clicked, this, &QDialog::accept);
    connect(findChild<QPushButton *>(QString::number(IDCANCEL)), &QPushButton::clicked, this, &QDialog::reject);

    formatList_ = findChild<QComboBox *>(QString::number(IDC_SETTING_FORMAT));
    for (const OutputFormatInfo &info : kOutputFormats) formatList_->addItem(QString::fromUtf8(info.name));
    const int format = settings_.OutputFormatIndex;
    formatList_->setCurrentIndex(OutputFormatAt(format) ? format : -1);

    const QRect pageArea =
        findChild<QWidget *>(QString::number(IDC_PAGE_AREA))->geometry().adjusted(-2, -2, 2, 2);
    for (const OutputFormatInfo &info : kOutputFormats)
        pages_[static_cast<std::size_t>(info.format)] = MakeSettingPage(info.format, settings_, wmaFile, this);
    for (CSettingPage *page : pages_) page->setGeometry(pageArea);
    ShowPage(format);

    // 0 runs one job per processor core.
    auto *jobs = findChild<QSpinBox *>(QString::number(IDC_JOBS_AT_ONCE));
    jobs->setRange(0, kMaxJobsAtOnce);
    jobs->setSpecialValueText(QStringLiteral("All cores"));
    jobs->setToolTip(QStringLiteral("How many files are converted at the same time"));
    jobs->setValue(std::clamp(settings_.JobsAtOnce, 0, kMaxJobsAtOnce));
    connect(jobs, &QSpinBox::valueChanged, this, [this](int value) { settings_.JobsAtOnce = value; });

    // The list only chooses the page; the output format is the main window's.
    connect(formatList_, &QComboBox::currentIndexChanged, this, &CSettingDlg::ShowPage);
}

CSettingDlg::~CSettingDlg() {
    if (!saved_) settings_.Save();
}

void CSettingDlg::done(int result) {
    QDialog::done(result);
    settings_.Save();
    saved_ = true;
}

void CSettingDlg::ShowPage(int format) {
    const int shown = OutputFormatAt(format) ? format : 0;
    for (CSettingPage *page : pages_) page->hide();
    pages_[static_cast<std::size_t>(shown)]->show();
}

int CSettingDlg::shownPage() const {
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (!pages_[i]->isHidden()) return static_cast<int>(i);
    return -1;
}

}  // namespace sonvera
