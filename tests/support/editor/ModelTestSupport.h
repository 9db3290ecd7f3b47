// Helpers of the model tests: a prompter that records what the core shows,
// the test string table, and a few map builders.
#pragma once

#include "CTessaroDoc.h"
#include "CodePage.h"
#include "EditorStrings.h"
#include "MapValidator.h"
#include "Prompter.h"
#include "TestData.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

struct Shown {
    std::string text;
    std::string caption;
    Prompter::Icon icon;
    bool question;
};

class RecordingPrompter : public Prompter {
public:
    void Message(std::string_view text, std::string_view caption, Icon icon) override {
        shown.push_back({Utf8(text), Utf8(caption), icon, false});
    }
    bool AskYesNo(std::string_view text, std::string_view caption, Icon icon) override {
        shown.push_back({Utf8(text), Utf8(caption), icon, true});
        return answer;
    }

    // Kept in UTF-8, as a real prompter shows them.
    static std::string Utf8(std::string_view text) {
        return CodePageToUtf8(text, static_cast<unsigned>(g_CodePageApp));
    }

    std::vector<Shown> shown;
    bool answer = true;
};

inline void LoadTestStrings() {
    LoadEditorStrings(testsupport::TestDataDir() / "editor/model/strings.dat");
}

// Base fixture: strings loaded, a document on a recording prompter.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadTestStrings();
        doc.ResetMap();
    }

    // Puts a new town into a free slot the way the new-town dialog does.
    void Place(int town, TownType type) {
        doc.SetTownType(town, type);
        doc.PlaceTown(town);
    }

    void ExpectValid() {
        const auto broken = ValidateMap(doc.State());
        EXPECT_TRUE(broken.empty()) << broken.front();
    }

    RecordingPrompter prompter;
    CTessaroDoc doc{prompter};
};
