// The settings dialog, the output file name dialog, the tag editor and the
// format selector's summaries.
#include <QComboBox>

#include "CConverterDlg.h"
#include "COutputFileNameDlg.h"
#include "CSettingDlg.h"
#include "CTagEditDlg.h"
#include "app/UserMessages.h"
#include "controls/WindowModal.h"
#include "settings/FormatSummary.h"
#include "settings/OutputSettings.h"

namespace sonvera {

// The preview is stopped before the dialog opens. Format checking is offered only when both the
// writer and lameEnc components exist.
void CConverterDlg::OnSetting() {
    if (Busy()) return;
    preview_.Stop();
    {
        CSettingDlg::FormatChecker checkFormat;
        if (components_.writer && components_.lameEnc)
            checkFormat = [this](OutputFormat format) {
                return CheckFormat(format, settings(), *components_.writer.get(), *components_.lameEnc.get());
            };
        CSettingDlg dialog(settings(), components_.wmaFile.get(), checkFormat, this);
        ExecWindowModal(dialog);
    }
    BuildFormatSummary();
}

void CConverterDlg::OnOutputFileNameSetting() {
    if (Busy()) return;
    COutputFileNameDlg dialog(settings(), this);
    ExecWindowModal(dialog);
    SaveSettings();
}

void CConverterDlg::OnEditTag() {
    if (Busy() || !jobs_.At(jobs_.selectedIndex())) return;
    CTagEditDlg dialog(jobs_, components_.tags.get(), this);
    ExecWindowModal(dialog);
}

// The selector's signals are blocked while it is refilled. Summary errors are gathered into one
// message, which is shown only after the block ends.
void CConverterDlg::BuildFormatSummary() {
    std::string failures;
    {
        const QSignalBlocker blocker(formatSelector_);
        formatSelector_->clear();
        if (components_.writer && components_.lameEnc) {
            for (const FormatSummaryItem &item :
                 ComposeFormatSummary(settings(), *components_.writer.get(), *components_.lameEnc.get())) {
                formatSelector_->addItem(QString::fromStdString(item.text));
                if (!item.error.empty()) failures += (failures.empty() ? "" : "\n") + item.error;
            }
        } else {
            // Without both components, the selector shows plain format names and no errors.
            for (const OutputFormatInfo &info : kOutputFormats) formatSelector_->addItem(QString::fromUtf8(info.name));
        }
        const int index = settings().OutputFormatIndex;
        // A saved index outside the rows shows no row: index 7 with 5 rows gives -1.
        formatSelector_->setCurrentIndex(index >= 0 && index < formatSelector_->count() ? index : -1);
    }
    if (!failures.empty()) userMessages().Show(failures, MessageIcon::Error);
}

}  // namespace sonvera
