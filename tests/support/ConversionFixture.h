#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <string>

#include "TestSupport.h"
#include "app/ComponentLibraries.h"
#include "conversion/ConversionRun.h"
#include "jobs/SourceAdder.h"
#include "settings/OutputSettings.h"

namespace sonvera::test {

// Stands in for the main window: records what the run asks of it and lets a
// test act between blocks, as a user clicking during the run would.
class FakeHost : public ConversionHost {
public:
    void PumpMessages() override {
        ++pumps;
        if (onPump) onPump(pumps);
    }
    void SetConvertButtonText(const std::string &text) override { buttonText = text; }
    void SetControlsEnabled(bool enabled) override { controlsEnabled = enabled; }
    void RefreshCommandStates() override { ++refreshes; }
    void StopPreview() override { ++previewStops; }
    std::string OutputFolderText() override { return folder; }
    int FormatSelectorItem() override { return item; }

    std::string folder;
    int item = 0;
    std::string buttonText = "Con&vert";
    bool controlsEnabled = true;
    int pumps = 0;
    int refreshes = 0;
    int previewStops = 0;
    std::function<void(int)> onPump;
};

// The conversion run with real components and a fake window, in a temporary
// folder; outputs go to <folder>/out/, with default settings.
class ConversionRunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllComponents();
        ASSERT_TRUE(CreateAudioComponents(components));
        settings.SetFilePath(base() + "/no-such-param.ini");
        settings.Load();
        host.folder = base() + "/out/";
    }
    std::string base() const { return dir.path().toStdString(); }
    std::string status(int i) { return jobs.At(i)->statusText; }

    QTemporaryDir dir;
    AudioComponents components;
    JobList jobs;
    OutputSettings settings;
    FakeHost host;
    bool converting = false;
    ConversionRun run{jobs, components, settings, host, converting};
    SourceAdder adder{jobs, components};
    RecordingMessages messages;
};

}  // namespace sonvera::test
