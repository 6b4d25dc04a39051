#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <filesystem>

#include "MainWindowFixture.h"
#include "conversion/ConversionRun.h"
#include "resources/ids.h"

namespace sonvera::test {
namespace {

using namespace ids;

namespace fs = std::filesystem;

class ConversionWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        out = folder.filePath("out/").toStdString();
        window->SetOutputFolderText(out);
    }
    void addWav(const std::string &name, double seconds) {
        const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
        MakeTone(path, seconds, 44100, 2, {"-c:a", "pcm_s16le"});
        choosers.files = {path};
        window->OnCommand(IDC_ADD_FILES);
    }
    std::string out;
};

TEST_F(ConversionWindowTest, ConvertRunsWithTheButtonReadingStopAndEventsPumped) {
    addWav("a.wav", 3.0);
    addWav("b.wav", 1.0);
    window->formatSelector()->setCurrentIndex(2);

    int timerTicks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++timerTicks; });
    timer.start(0);
    std::string textDuringRun;
    bool controlsLockedDuringRun = false;
    QTimer::singleShot(0, [&] {
        textDuringRun = Button(IDC_CONVERT)->text().toStdString();
        controlsLockedDuringRun = !Button(IDC_ADD_FILES)->isEnabled() && !window->formatSelector()->isEnabled();
    });
    Button(IDC_CONVERT)->click();
    timer.stop();

    EXPECT_EQ(textDuringRun, "Stop");
    EXPECT_TRUE(controlsLockedDuringRun);
    EXPECT_GT(timerTicks, 0) << "a timer fires between blocks";
    EXPECT_EQ(Button(IDC_CONVERT)->text().toStdString(), "Convert");
    EXPECT_EQ(window->listView()->GetCellText(0, 4), "OK");
    EXPECT_EQ(window->listView()->GetCellText(1, 4), "OK");
    EXPECT_EQ(window->listView()->GetCheckState(0, 0), 0);
    EXPECT_FALSE(Button(IDC_CONVERT)->isEnabled()) << "nothing is checked any more";
    EXPECT_TRUE(Button(IDC_ADD_FILES)->isEnabled());
    EXPECT_NEAR(Probe(out + "a.wav").duration, 3.0, 0.05);
}

TEST_F(ConversionWindowTest, StopClickEndsTheRun) {
    addWav("a.wav", 4.0);
    addWav("b.wav", 1.0);
    QTimer::singleShot(0, [&] { Button(IDC_CONVERT)->click(); });
    Button(IDC_CONVERT)->click();
    EXPECT_EQ(window->listView()->GetCellText(0, 4), "X");
    EXPECT_EQ(window->jobs().At(0)->statusReason, "Stopped by the user");
    EXPECT_EQ(window->listView()->GetCellText(1, 4), "--");
    EXPECT_EQ(window->listView()->GetCheckState(1, 0), 1);
    EXPECT_FALSE(window->converting);
    EXPECT_EQ(Button(IDC_CONVERT)->text().toStdString(), "Convert");
}

TEST_F(ConversionWindowTest, ClosingDuringARunStopsItThenClosesAndSaves) {
    addWav("a.wav", 4.0);
    fs::remove(SettingsFile());
    QTimer::singleShot(0, [&] { window->close(); });
    Button(IDC_CONVERT)->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->listView()->GetCellText(0, 4), "X");
    window.reset();
    EXPECT_TRUE(fs::exists(SettingsFile())) << "settings are saved when the window goes";
}

TEST_F(ConversionWindowTest, FailedJobsTellWhyInTheStatusTip) {
    addWav("a.wav", 1.0);
    fs::remove(folder.filePath("a.wav").toStdString());
    Button(IDC_CONVERT)->click();
    EXPECT_EQ(window->listView()->GetCellText(0, 4), "X");
    const QTableWidgetItem *cell = window->listView()->item(0, 4);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->toolTip().startsWith("Cannot open the source")) << cell->toolTip().toStdString();
}

}  // namespace
}  // namespace sonvera::test
