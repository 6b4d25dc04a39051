#pragma once

#include "CSettingPage.h"

namespace sonvera {

// Template 140: the Ogg Vorbis parameters. Variable bitrate and quality mode
// grey out each other's switch while one of them is on.
class COggSettingPage : public CSettingPage {
    Q_OBJECT
public:
    COggSettingPage(OutputSettings &settings, QWidget *parent);

private:
    void OnVbrClicked();
    void OnQualityClicked();

    int vbrEnabled_;
    int qualityEnabled_;
};

}  // namespace sonvera
