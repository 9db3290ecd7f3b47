/*
 * Provides the test program's shared pieces. TestApp returns the existing application instance and
 * never creates one. DemoEditorDir takes its root from TX_DEMO_DIR, falling back to build/demo.
 * RecordingPrompter converts each text and caption from the application code page to UTF-8,
 * records it, and answers every yes/no question with the preset answer.
 */
#include "UiTestSupport.h"

#include "CodePage.h"
#include "EditorStrings.h"

#include <QApplication>
#include <cstdlib>

QApplication& TestApp() {
    return *static_cast<QApplication*>(QApplication::instance());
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
