#pragma once

#include "CSettingPage.h"

namespace sonvera {

// The Opus encoder parameters. Opus is always written at 48000 Hz, so the
// page has no frequency list.
class COpusSettingPage : public CSettingPage {
    Q_OBJECT
public:
    COpusSettingPage(OutputSettings &settings, QWidget *parent);
};

}  // namespace sonvera
