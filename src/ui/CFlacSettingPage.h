#pragma once

#include "CSettingPage.h"

namespace sonvera {

// The FLAC encoder parameters, in the style of the MP2 page.
class CFlacSettingPage : public CSettingPage {
    Q_OBJECT
public:
    CFlacSettingPage(OutputSettings &settings, QWidget *parent);
};

}  // namespace sonvera
