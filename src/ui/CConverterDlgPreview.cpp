// The preview player's state machine.
#include "CConverterDlg.h"

namespace sonvera {

void CConverterDlg::OnPlayButtonCommand(int) {}
void CConverterDlg::OnSliderPressed() {}
void CConverterDlg::OnSliderReleased() {}
void CConverterDlg::OnPlayerEvent(int, long long) {}
void CConverterDlg::StopPreview() {}

}  // namespace sonvera
