#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

#include "FakeChoosers.h"
#include "HookedComponents.h"
#include "TestSupport.h"
#include "controls/CXListCtrl.h"
#include "conversion/RunController.h"
#include "resources/ids.h"
#include "settings/OutputSettings.h"
#include "ui/CConverterDlg.h"

namespace sonvera {

inline void PrintTo(PreviewState state, std::ostream *out) { *out << "preview state " << static_cast<int>(state); }

}  // namespace sonvera

namespace sonvera::test {

// A main window initialised with every component, a settings file of its
// own, recorded message boxes and answered choosers.
class MainWindowTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    RecordingMessages messages;
    FakeChoosers choosers;
    // Every job of a run makes its components through these (they outlive the window).
    HookedComponents hooked;
    std::unique_ptr<CConverterDlg> window;

    std::string SettingsFile() const { return folder.filePath(QStringLiteral("param.ini")).toStdString(); }

    void SetUp() override {
        RegisterAllComponents();
        settings().SetFilePath(SettingsFile());
        window = std::make_unique<CConverterDlg>();
        ASSERT_TRUE(window->OnInitDialog());
        window->SetChoosers(&choosers);
        window->conversionRun().engine().SetComponentClasses(hooked.classes());
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override { window.reset(); }

    void WaitForRunEnd() { WaitUntilIdle(window->conversionRun().engine()); }
    // Adding goes on off the window's thread; this waits for its last row.
    void WaitForAdding() { WaitUntilAdded(window->addingEngine()); }
    QPushButton *Button(int id) const { return window->button(id); }
    QWidget *Control(int id) const { return window->findChild<QWidget *>(QString::number(id)); }

    // Appends jobs named job0, job1, ... whose first `checked` are checked.
    void AddJobs(int count, int checked) {
        for (int i = 0; i < count; ++i) {
            ConvertJob job;
            job.sourcePath = "/music/job" + std::to_string(i) + ".mp3";
            job.durationText = "00:00:0" + std::to_string(i) + ".0";
            job.sizeText = std::to_string(i) + ".00";
            job.checked = i < checked;
            job.tags.title = "title " + std::to_string(i);
            window->jobs().Append(job);
        }
    }
};

}  // namespace sonvera::test
