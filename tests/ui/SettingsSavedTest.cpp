// Settings reach param.ini when they change, not only at a normal exit, and
// a signal closes the program as the close box does.
#include <gtest/gtest.h>

#include <signal.h>

#include <QComboBox>
#include <QTimer>

#include "MainWindowFixture.h"
#include "app/CConverterApp.h"
#include "app/ComponentLibraries.h"
#include "settings/IniFile.h"

namespace sonvera::test {
namespace {

class SettingsSavedTest : public MainWindowTest {
protected:
    int SavedInt(const char *key) const {
        const auto file = IniFile::Read(SettingsFile());
        return file ? file->IntValue("general", key, -1) : -1;
    }
    std::string SavedText(const char *key) const {
        const auto file = IniFile::Read(SettingsFile());
        return file ? file->StringValue("general", key, "") : "";
    }
};

TEST_F(SettingsSavedTest, TheFormatAndTheFolderAreSavedWhenChosen) {
    window->formatSelector()->setCurrentIndex(3);
    emit window->formatSelector()->activated(3);  // as a user's choice reports it
    EXPECT_EQ(SavedInt("OutputFormatIndex"), 3);

    choosers.folder = folder.filePath(QStringLiteral("chosen")).toStdString();
    window->OnCommand(ids::IDC_CHANGE_FOLDER);
    EXPECT_EQ(SavedText("OutputPath"), choosers.folder + "/");
}

class SignalClosesTest : public ::testing::TestWithParam<int> {};

TEST_P(SignalClosesTest, AsTheCloseBoxDoesSavingTheSettings) {
    RecordingMessages messages;
    QTemporaryDir settingsFolder;
    const std::string settingsFile = settingsFolder.filePath(QStringLiteral("param.ini")).toStdString();
    WriteBytes(settingsFile, "[general]\nOutputFormatIndex=3\n");
    settings().SetFilePath(settingsFile);
    CConverterApp app(BinDir());
    const int signal = GetParam();
    bool sawWindow = false;
    QTimer::singleShot(0, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            sawWindow = sawWindow || (qobject_cast<CConverterDlg *>(widget) && widget->isVisible());
        ::raise(signal);  // without a handler this would end the test program
    });
    EXPECT_EQ(app.InitInstance(), exitcode::Normal);
    EXPECT_TRUE(sawWindow);
    // A close writes every key, the format kept as it was.
    const std::string saved = ReadBytes(settingsFile);
    EXPECT_NE(saved.find("OutputFormatIndex=3"), std::string::npos) << saved;
    EXPECT_NE(saved.find("OutputPath="), std::string::npos) << saved;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalClosesTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto &info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace sonvera::test
