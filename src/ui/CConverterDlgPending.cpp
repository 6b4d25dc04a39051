// Main window handlers whose work belongs to the adding, conversion, settings,
// naming, tag, preview and help commands. Each is filled in by its command;
// until then it does nothing.
#include "CConverterDlg.h"

namespace sonvera {

// Adding sources.
void CConverterDlg::OnAddFiles() {}
void CConverterDlg::OnAddFolder() {}
void CConverterDlg::OnDropFiles(const QStringList &) {}

// Tags.
void CConverterDlg::OnEditTag() {}

// Conversion run: Convert starts a run, or stops the running one.
void CConverterDlg::OnConvert() {}
// Closing is allowed unless a run has to stop first.
bool CConverterDlg::CanClose() { return true; }

// Settings and naming dialogs.
void CConverterDlg::OnSetting() {}
void CConverterDlg::OnOutputFileNameSetting() {}

// Help, homepage and about box.
void CConverterDlg::OnHelpContent() {}
void CConverterDlg::OnHomepage() {}
void CConverterDlg::OnAbout() {}

// Preview player.
void CConverterDlg::OnPlayButtonCommand(int) {}
void CConverterDlg::OnSliderPressed() {}
void CConverterDlg::OnSliderReleased() {}
void CConverterDlg::OnPlayerEvent(int, long long) {}
void CConverterDlg::StopPreview() {}

}  // namespace sonvera
