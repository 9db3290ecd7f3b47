/*
 * Checks that the about box, built with a version string, takes its title and three text lines
 * from the string table, shows that version in its own label, and closes as accepted when its OK
 * button is clicked.
 */
#include "AboutDialog.h"

#include "DialogTestSupport.h"
#include "EditorStrings.h"

#include <QLabel>
#include <QPushButton>

namespace {

using AboutDialogTest = DialogTest;

TEST_F(AboutDialogTest, ShowsTheStringTablesLinesAndTheGivenVersionAndOkCloses) {
    AboutDialog box("9.8.7");
    EXPECT_EQ(box.objectName(), "d100");
    EXPECT_EQ(box.windowTitle(), UiText(EditorString("g_aboutBox", 3)));
    // The three labels match string-table entries 0, 1 and 2 in this order, while the title uses
    // entry 3.
    const int lines[] = {1086, 1087, 1088};
    for (int i = 0; i < 3; ++i) {
        auto* line = FindControl<QLabel>(&box, 100, lines[i]);
        ASSERT_TRUE(line) << lines[i];
        EXPECT_FALSE(line->text().isEmpty()) << lines[i];
        EXPECT_EQ(line->text(), UiText(EditorString("g_aboutBox", i))) << lines[i];
    }
    auto* version = box.findChild<QLabel*>("d100_version");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->text(), "Version 9.8.7");
    auto* ok = FindControl<QPushButton>(&box, 100, 1);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text(), UiText(EditorString("g_id_ok")));
    box.show();
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_FALSE(box.isVisible());
}

} // namespace
