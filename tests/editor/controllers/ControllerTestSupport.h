// The controllers' tests work on a document of 20 towns with the test string
// table, which holds the texts of the dialogs.
#pragma once

#include "ModelTestSupport.h"

class ControllerTest : public ModelTest {
protected:
    void SetUp() override {
        LoadEditorStrings(testsupport::TestDataDir() / "editor/controllers/strings.dat");
        doc.ResetMap();
        doc.SetTownCount(kNewMapTownCount, false);
    }

    // Towns first..first+n-1 of one type.
    void PlaceRun(int first, int n, TownType type) {
        for (int t = first; t < first + n; ++t)
            Place(t, type);
    }
    void Produce(int town, int good, ProductionKind kind) {
        ASSERT_EQ(doc.AddProduction(town, good, kind), AddProductionResult::Added);
    }
};
