#pragma once

#include "CSettingPage.h"

namespace sonvera {

// The AAC-in-M4A encoder parameters: a bitrate, or a quality for variable
// bitrate when "Quality Enabled" is on.
class CM4aSettingPage : public CSettingPage {
    Q_OBJECT
public:
    CM4aSettingPage(OutputSettings &settings, QWidget *parent);

private:
    void OnQualityClicked();
};

}  // namespace sonvera
