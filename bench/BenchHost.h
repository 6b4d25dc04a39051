#pragma once

#include <QTimer>
#include <string>

#include "BenchClock.h"
#include "conversion/ConversionHost.h"

namespace sonvera::bench {

// Stands in for the main window and measures the longest stretch its thread
// spends away from its event loop while a run goes on: a fine timer notes
// every pass through the loop.
class BenchHost : public ConversionHost {
public:
    BenchHost(std::string outputFolder, int formatItem);

    // Starts the measurement; the first gap runs from here.
    void Start();
    // Ends it: the time since the last pass counts as a gap too.
    void Finish();
    double LargestGapSeconds() const { return largestGap_; }

    void SetConvertButtonText(const std::string &) override {}
    void SetControlsEnabled(bool) override {}
    void RefreshCommandStates() override {}
    void StopPreview() override {}
    std::string OutputFolderText() override { return outputFolder_; }
    int FormatSelectorItem() override { return formatItem_; }

private:
    void NoteGap();

    std::string outputFolder_;
    int formatItem_;
    QTimer ticker_;
    Clock::time_point lastPass_{};
    double largestGap_ = 0;
};

}  // namespace sonvera::bench
