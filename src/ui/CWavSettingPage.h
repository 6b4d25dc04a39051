#pragma once

#include "CSettingPage.h"

namespace sonvera {

// Template 138: the WAV encoding and its parameters.
class CWavSettingPage : public CSettingPage {
    Q_OBJECT
public:
    CWavSettingPage(OutputSettings &settings, QWidget *parent);
};

}  // namespace sonvera
