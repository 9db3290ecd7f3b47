#include <QApplication>
#include <gtest/gtest.h>

// The application object must outlive every widget and go before the
// program's static objects, so it lives in main.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
