// Help, homepage and the about box.
#include "CConverterDlg.h"

namespace sonvera {

void CConverterDlg::OnHelpContent() {}
void CConverterDlg::OnHomepage() {}
void CConverterDlg::OnAbout() {}

}  // namespace sonvera
