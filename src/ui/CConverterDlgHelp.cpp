// Help, homepage and the about box.
#include "CAboutDlg.h"
#include "CConverterDlg.h"
#include "HelpWindow.h"
#include "app/AppFolder.h"
#include "controls/CLinkLabel.h"
#include "controls/WindowModal.h"
#include "resources/ProductLinks.h"

namespace sonvera {

void CConverterDlg::OnHelpContent() { HelpWindow::ShowTopic(GetHelpFolder(), QStringLiteral("Overview.htm")); }

void CConverterDlg::OnHomepage() {
    // A failure shows nothing here; the about box's link reports its own.
    CLinkLabel::OpenUrl(QString::fromUtf8(links::kHomepage));
}

void CConverterDlg::OnAbout() {
    CAboutDlg dialog(GetAppFolder(), this);
    ExecWindowModal(dialog);
}

}  // namespace sonvera
