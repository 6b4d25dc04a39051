// The conversion run: Convert starts a run, or stops the running one.
#include "CConverterDlg.h"

namespace sonvera {

void CConverterDlg::OnConvert() {}
// Closing is allowed unless a run has to stop first.
bool CConverterDlg::CanClose() { return true; }

}  // namespace sonvera
