#pragma once

#include "CSettingPage.h"

namespace sonvera {

// Template 158: the MP2 encoder parameters.
class CMp2SettingPage : public CSettingPage {
    Q_OBJECT
public:
    CMp2SettingPage(OutputSettings &settings, QWidget *parent);
};

}  // namespace sonvera
