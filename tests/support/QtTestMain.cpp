// The Qt tests' main: the application object must outlive every widget and
// go before the program's static objects, so it lives on main's stack.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
