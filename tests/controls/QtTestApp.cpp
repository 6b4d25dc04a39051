// One QApplication for the whole test program (widget tests run offscreen).
#include <gtest/gtest.h>

#include <QApplication>

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "sonvera_tests";
        static char *argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};

[[maybe_unused]] const auto *environment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
