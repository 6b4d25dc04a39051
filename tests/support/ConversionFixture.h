#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <optional>
#include <string>

#include "HookedComponents.h"
#include "TestSupport.h"
#include "app/ComponentLibraries.h"
#include "app/UserMessages.h"
#include "conversion/RunController.h"
#include "jobs/SourceAdder.h"
#include "settings/OutputSettings.h"

namespace sonvera::test {

// Stands in for the main window: what it shows of a run.
struct FakeHost {
    std::string folder;
    std::optional<OutputFormat> format = OutputFormat::Mp3;  // the format selector's; none for no row
    std::string buttonText = "Con&vert";
    bool controlsEnabled = true;
    int refreshes = 0;
    int previewStops = 0;
    int runsEnded = 0;
};

// The Convert/Stop button of a window over the run controller, wired as the
// main window wires it: refusals go to the message boxes.
class FakeWindowRun {
public:
    FakeWindowRun(JobList &jobs, OutputSettings &settings, FakeHost &host)
        : controller(jobs), settings_(settings), host_(host) {
        QObject::connect(&controller, &RunController::runStarted, [this] {
            host_.buttonText = "Stop";
            host_.controlsEnabled = false;
            ++host_.previewStops;
        });
        QObject::connect(&controller, &RunController::runEnded, [this] {
            host_.controlsEnabled = true;
            ++host_.refreshes;
            host_.buttonText = "Convert";
            ++host_.runsEnded;
        });
    }
    // The click on Convert, or on Stop while a run goes on.
    void OnConvert() {
        if (controller.busy()) {
            if (const auto refusal = RunController::OutputFolderRefusal(host_.folder))
                userMessages().Show(refusal->message, MessageIcon::Warning);
            else
                controller.Stop();
            return;
        }
        if (const auto refusal = controller.Start({settings_, host_.format, host_.folder}))
            userMessages().Show(refusal->message, MessageIcon::Warning);
    }
    bool busy() const { return controller.busy(); }
    ConversionEngine &engine() { return controller.engine(); }
    const RunProgress &progress() const { return controller.progress(); }

    RunController controller;

private:
    OutputSettings &settings_;
    FakeHost &host_;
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
    FakeWindowRun run{jobs, settings, host};
    SourceAdder adder{jobs, components};
    RecordingMessages messages;
};

}  // namespace sonvera::test
