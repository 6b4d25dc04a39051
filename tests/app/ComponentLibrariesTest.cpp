/*
 * Tests that RegisterComponentLibraries loads the component libraries from a folder in order and
 * stops with one message at the first that is missing or fails to register. It also tests that
 * CreateAudioComponents builds every component or stops at the first class it cannot create.
 * ProgramFolder gives each test a temporary folder holding only the chosen libraries, and
 * RecordingMessages collects the messages that would be shown.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "TestSupport.h"
#include "app/ComponentLibraries.h"
#include "components/ComponentRegistry.h"

namespace sonvera {
namespace {

namespace fs = std::filesystem;

// A program folder holding copies of the real libraries, some left out or
// replaced by broken stand-ins.
class ProgramFolder {
public:
    // The folder path ends with a slash, so library names are appended directly, as the expected
    // messages do.
    ProgramFolder() : folder_(dir_.path().toStdString() + "/") {}
    void copyLibrary(const std::string &name) { fs::copy_file(test::BinDir() + name, folder_ + name); }
    // Copies a prebuilt test library from the test module folder under a real library's name, so
    // the loader finds it where it expects that library.
    void putBroken(const std::string &name, const std::string &standIn) {
        fs::copy_file(fs::path(SONVERA_TEST_MODULE_DIR) / standIn, folder_ + name);
    }
    const std::string &path() const { return folder_; }

private:
    QTemporaryDir dir_;
    std::string folder_;
};

TEST(ComponentLibraries, AMissingLibraryStopsRegistrationWithItsMessage) {
    test::RecordingMessages messages;
    ProgramFolder folder;
    // DuvuvAraruruzeze2's library is not copied, so registration stops there. The expectations
    // below show the two libraries before it registered and the two after it never tried.
    folder.copyLibrary("ZOVAudioDesign2.so");
    folder.copyLibrary("ZOVAudioFile2.so");
    folder.copyLibrary("ZOVAudioPlayer2.so");
    folder.copyLibrary("NCTWMAFile2.so");

    EXPECT_FALSE(RegisterComponentLibraries(folder.path()));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], "LoadLibrary:" + folder.path() + "ZOVDuvuvAraruruzeze2.so failed!");
    auto &registry = ComponentRegistry::instance();
    EXPECT_TRUE(registry.IsRegistered(clsid::PlayButton)) << "earlier libraries are registered";
    EXPECT_TRUE(registry.IsRegistered(clsid::AudioFile2));
    EXPECT_FALSE(registry.IsRegistered(clsid::AudioPlayer2)) << "later libraries are not attempted";
    EXPECT_FALSE(registry.IsRegistered(clsid::WMAFile2));
}

TEST(ComponentLibraries, BrokenRegistrationShowsItsMessage) {
    // One library has no DllRegisterServer and one has a DllRegisterServer that reports failure;
    // both must give the same message.
    for (const char *standIn : {"sonvera_test_noexport.so", "sonvera_test_failingregister.so"}) {
        SCOPED_TRACE(standIn);
        test::RecordingMessages messages;
        ProgramFolder folder;
        folder.putBroken("ZOVAudioDesign2.so", standIn);
        EXPECT_FALSE(RegisterComponentLibraries(folder.path()));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0], "DllRegisterServer failed:" + folder.path() + "ZOVAudioDesign2.so");
    }
}

TEST(ComponentLibraries, AllLibrariesGiveAllSixComponents) {
    test::RecordingMessages messages;
    ASSERT_TRUE(RegisterComponentLibraries(test::BinDir()));
    AudioComponents components;
    ASSERT_TRUE(CreateAudioComponents(components));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(components.reader && components.writer && components.wmaFile && components.player &&
                components.lameEnc && components.tags);
    // Reader and writer come from the same class yet must be separate objects.
    EXPECT_NE(components.reader.get(), components.writer.get()) << "two separate AudioFile2 instances";
}

TEST(ComponentLibraries, CreationStopsAtTheFirstClassThatIsMissing) {
    const std::pair<Guid, std::string> cases[] = {
        {clsid::AudioFile2, "Can't create AudioFile2 control"},
        {clsid::WMAFile2, "Can't create WMAFile2 control"},
        {clsid::AudioPlayer2, "Can't create AudioPlayer2 control"},
        {clsid::AudioFile2LameEnc, "Can't create AudioFile2LameEnc control"},
        {clsid::DuvuvAraruruzeze2, "Can't create DuvuvAraruruzeze2 control"},
    };
    test::RegisterAllComponents();
    auto &registry = ComponentRegistry::instance();
    for (const auto &[missing, message] : cases) {
        SCOPED_TRACE(message);
        // Take the class out, try, and put it back by registering its library again.
        registry.Unregister(missing);
        test::RecordingMessages messages;
        AudioComponents components;
        EXPECT_FALSE(CreateAudioComponents(components));
        EXPECT_EQ(messages.shown, std::vector<std::string>{message});
        EXPECT_FALSE(components.tags) << "nothing after the failing one is created";
        // Registering every library again restores the removed class before the next pass, so each
        // pass misses exactly one class.
        ASSERT_TRUE(RegisterComponentLibraries(test::BinDir()));
    }
}

}  // namespace
}  // namespace sonvera
