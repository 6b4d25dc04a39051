/*
 * Creates the process-wide QApplication at most once, giving it a one-argument argv.
 */
#include "TestApplication.h"

#include <QApplication>

namespace sonvera::test {

void EnsureApplication() {
    if (QApplication::instance()) return;
    // Static storage keeps argc and argv alive for as long as QApplication holds them.
    static int argc = 1;
    static char name[] = "player_tests";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

}  // namespace sonvera::test
