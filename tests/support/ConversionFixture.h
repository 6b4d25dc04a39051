#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "HookedComponents.h"
#include "TestSupport.h"
#include "app/ComponentLibraries.h"
#include "conversion/ConversionRun.h"
#include "jobs/SourceAdder.h"
#include "settings/OutputSettings.h"

namespace sonvera::test {

// Stands in for the main window: records what the run asks of it.
class FakeHost : public ConversionHost {
public:
    void SetConvertButtonText(const std::string &text) override { buttonText = text; }
    void SetControlsEnabled(bool enabled) override { controlsEnabled = enabled; }
    void RefreshCommandStates() override { ++refreshes; }
    void StopPreview() override { ++previewStops; }
    std::string OutputFolderText() override { return folder; }
    int FormatSelectorItem() override { return item; }
    void RunEnded() override { ++runsEnded; }

    std::string folder;
    int item = 0;
    std::string buttonText = "Con&vert";
    bool controlsEnabled = true;
    int refreshes = 0;
    int previewStops = 0;
    int runsEnded = 0;
};

// The conversion run with real components and a fake window, in a temporary
// folder; outputs go to <folder>/out/, with default settings. Every job's
// components are made through `hooked`, whose hooks are empty until a test
// sets them.
class ConversionRunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllComponents();
        ASSERT_TRUE(CreateAudioComponents(components));
        settings.SetFilePath(base() + "/no-such-param.ini");
        settings.Load();
        host.folder = base() + "/out/";
        run.engine().SetComponentClasses(hooked.classes());
    }
    std::string base() const { return dir.path().toStdString(); }
    std::string status(int i) { return jobs.At(i)->statusText; }
    // Clicks Convert and lets the run go to its end.
    void Convert() {
        run.OnConvert();
        WaitUntilIdle(run.engine());
    }

    QTemporaryDir dir;
    HookedComponents hooked;
    AudioComponents components;
    JobList jobs;
    OutputSettings settings;
    FakeHost host;
    ConversionRun run{jobs, settings, host};
    SourceAdder adder{jobs, components};
    RecordingMessages messages;
};

}  // namespace sonvera::test
