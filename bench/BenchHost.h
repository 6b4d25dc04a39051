#pragma once

#include <functional>
#include <string>
#include <utility>

#include "BenchClock.h"
#include "conversion/ConversionHost.h"

namespace sonvera::bench {

// Stands in for the main window and measures how long the run leaves its
// events unserviced.
class BenchHost : public ConversionHost {
public:
    BenchHost(std::string outputFolder, int formatItem);

    // Starts the measurement; the first gap runs from here.
    void Start();
    // Ends it: the time since the last pump counts as a gap too.
    void Finish();
    double LargestGapSeconds() const { return largestGap_; }
    long Pumps() const { return pumps_; }

    void PumpMessages() override;
    void SetConvertButtonText(const std::string &) override {}
    void SetControlsEnabled(bool) override {}
    void RefreshCommandStates() override {}
    void StopPreview() override {}
    std::string OutputFolderText() override;
    int FormatSelectorItem() override { return formatItem_; }

    // Called whenever the run asks for the output folder, which it does just
    // before it names each job's output.
    void SetFolderListener(std::function<void()> listener) { folderListener_ = std::move(listener); }

private:
    void NoteGap();

    std::string outputFolder_;
    int formatItem_;
    Clock::time_point lastPump_{};
    double largestGap_ = 0;
    long pumps_ = 0;
    std::function<void()> folderListener_;
};

}  // namespace sonvera::bench
