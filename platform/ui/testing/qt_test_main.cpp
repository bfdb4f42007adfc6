#include <gtest/gtest.h>
#include <QApplication>

// Every windowed test program runs its tests inside one QApplication, made before any test so
// that a single test run on its own (as CTest does) finds it too. It is never destroyed:
// tearing it down among the exit handlers races Qt's own globals.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Tests never need a display, not even while CTest lists them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    return RUN_ALL_TESTS();
}
