#pragma once

#include "CSettingPage.h"

class QListWidget;

namespace sonvera {

class WMAFile2;

// Template 136: the WMA encoding profile, listed by the WMA component.
class CWmaSettingPage : public CSettingPage {
    Q_OBJECT
public:
    CWmaSettingPage(OutputSettings &settings, WMAFile2 *wmaFile, QWidget *parent);

private:
    QListWidget *profiles() const;
    void ListProfiles(WMAFile2 &wmaFile);
};

}  // namespace sonvera
