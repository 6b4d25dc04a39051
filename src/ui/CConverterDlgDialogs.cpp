// The settings dialog, the output file name dialog and the tag editor.
#include "CConverterDlg.h"

namespace sonvera {

void CConverterDlg::OnSetting() {}
void CConverterDlg::OnOutputFileNameSetting() {}
void CConverterDlg::OnEditTag() {}

}  // namespace sonvera
