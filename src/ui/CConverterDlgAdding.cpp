// Adding sources: the file chooser, the folder walk and dropped files.
#include "CConverterDlg.h"

namespace sonvera {

void CConverterDlg::OnAddFiles() {}
void CConverterDlg::OnAddFolder() {}
void CConverterDlg::OnDropFiles(const QStringList &) {}

}  // namespace sonvera
