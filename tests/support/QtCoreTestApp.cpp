// One QCoreApplication for a test program without widgets: runs deliver
// their reports as queued events, which need an event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

class QtCoreApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "sonvera_tests";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
};

[[maybe_unused]] const auto *environment = ::testing::AddGlobalTestEnvironment(new QtCoreApplicationEnvironment);

}  // namespace
