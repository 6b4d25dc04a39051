#pragma once

#include <string>

namespace sonvera {

// What the conversion run needs of the main window.
class ConversionHost {
public:
    virtual ~ConversionHost() = default;
    virtual void SetConvertButtonText(const std::string &text) = 0;
    virtual void SetControlsEnabled(bool enabled) = 0;
    virtual void RefreshCommandStates() = 0;
    // Stops the preview unless it is already stopped.
    virtual void StopPreview() = 0;
    virtual std::string OutputFolderText() = 0;
    // The format selector's current item, -1 when it has none.
    virtual int FormatSelectorItem() = 0;
    // While a run goes on: how far it is, e.g. "3 of 12 · 01:23 left".
    virtual void ShowRunProgress(const std::string &) {}
    // When it has ended: how, e.g. "11 converted, 1 failed", and where the outputs went.
    virtual void ShowRunSummary(const std::string &, const std::string &) {}
    // The run has ended and the controls are enabled again.
    virtual void RunEnded() {}
};

}  // namespace sonvera
