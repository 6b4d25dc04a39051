#pragma once

#include "CSettingPage.h"

namespace sonvera {

// Template 135: the MP3 encoder parameters.
class CMp3SettingPage : public CSettingPage {
    Q_OBJECT
public:
    CMp3SettingPage(OutputSettings &settings, QWidget *parent);

private:
    void OnVbrClicked();
    void EnableVbrControls(bool enable);

    int vbrEnabled_;
};

}  // namespace sonvera
