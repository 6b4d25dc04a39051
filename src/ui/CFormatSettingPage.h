#pragma once

#include "CSettingPage.h"

namespace sonvera {

// The page of a format without a page of its own, made from its settings'
// captions and choices: one list per setting, one row each.
class CFormatSettingPage : public CSettingPage {
    Q_OBJECT
public:
    // The list of the format's n-th setting is named by kFirstListId + n.
    static constexpr int kFirstListId = 2000;

    CFormatSettingPage(OutputFormat format, OutputSettings &settings, QWidget *parent);
};

}  // namespace sonvera
