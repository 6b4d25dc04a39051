/*
 * Lists the component's WMA profile names and binds the chosen row to WmaProfileIndex. That index
 * counts from 1, while rows count from 0.
 */
#include "CWmaSettingPage.h"

#include <QListWidget>

#include "app/UserMessages.h"
#include "components/ComponentError.h"
#include "components/WMAFile2.h"
#include "resources/ids.h"

namespace sonvera {

using namespace ids;
using K = DialogControlKind;

namespace {

constexpr DialogControl kTemplate136[] = {
    {0, K::StaticText, "WMA profile:", 8, 6, 120, 8},
    {IDC_WMA_PROFILES, K::ListBox, nullptr, 8, 18, 210, 106},
};

}  // namespace

CWmaSettingPage::CWmaSettingPage(OutputSettings &s, WMAFile2 *wmaFile, QWidget *parent) : CSettingPage(s, parent) {
    setObjectName(QString::number(IDD_WMA_PAGE));
    Build(kTemplate136);
    QListWidget *list = profiles();
    // Without the component the list stays empty, and nothing can be chosen.
    if (wmaFile) ListProfiles(*wmaFile);

    // For example, a stored 3 selects row 2, while 0 or a number past the listed profiles selects
    // nothing.
    const int position = s.WmaProfileIndex - 1;
    list->setCurrentRow(position >= 0 && position < list->count() ? position : -1);
    if (list->currentRow() < 0) list->clearSelection();
    // Connected after the opening selection, so only a later choice writes back.
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) settings_.WmaProfileIndex = row + 1;
    });
}

QListWidget *CWmaSettingPage::profiles() const { return controls_.Get<QListWidget>(IDC_WMA_PROFILES); }

void CWmaSettingPage::ListProfiles(WMAFile2 &wmaFile) {
    QListWidget *list = profiles();
    try {
        for (int i = 1; i <= wmaFile.GetProfileCount(); ++i) {
            // The name read next belongs to the index set here. After the loop, the component is
            // left at the last profile listed.
            wmaFile.SetProfileIndex(i);
            list->addItem(QString::fromStdString(wmaFile.GetProfileName()));
        }
    } catch (const ComponentError &e) {
        // The profiles listed so far stay usable.
        userMessages().Show(e.what(), MessageIcon::Error);
    }
}

}  // namespace sonvera
