#include "UiTestSupport.h"

#include "CodePage.h"
#include "EditorStrings.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

QApplication& TestApp() {
    return *static_cast<QApplication*>(QApplication::instance());
}

// The application object must outlive every widget and go before the
// program's static objects, so it lives in main.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

std::filesystem::path DemoEditorDir() {
    const char* demo = std::getenv("TX_DEMO_DIR");
    return std::filesystem::path(demo ? demo : "build/demo") / "editor";
}

namespace {
std::string Utf8(std::string_view text) {
    return CodePageToUtf8(text, static_cast<unsigned>(g_CodePageApp));
}
} // namespace

void RecordingPrompter::Message(std::string_view text, std::string_view caption, Icon icon) {
    shown.push_back({Utf8(text), Utf8(caption), icon, false});
}

bool RecordingPrompter::AskYesNo(std::string_view text, std::string_view caption, Icon icon) {
    shown.push_back({Utf8(text), Utf8(caption), icon, true});
    return answer;
}
