/*
 * Tests NYX2DProfileLoader, which answers section and key lookups for integers and strings from
 * INI-style text. The text comes from a file on disk when one exists and otherwise from a matching
 * entry of the current archive container. CurrentZip builds that archive: it writes a zip into a
 * temporary folder, appends it to a new container and makes the container current until the object
 * is destroyed. The tests cover the line-parsing rules, copying into a caller's buffer, overlong
 * disk lines, disk-before-archive precedence, archive path matching, the once-per-reader caching
 * of each file, and the single global reader.
 */
#include "NYX2DProfileLoader.h"

#include "Archiver.h"
#include "CurrentArchive.h"
#include "TempDir.h"
#include "TestData.h"
#include "TestZip.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using testsupport::ScopedCurrentDir;
using testsupport::TempDir;
using testsupport::TestDataDir;
using testsupport::WriteText;

// Lets unique_ptr free the container through arc_ReleaseContainer rather than through delete.
struct ContainerDeleter {
    void operator()(ArcContainerObject* c) const { arc_ReleaseContainer(c); }
};

// A container holding `entries`, current for the lifetime of the object.
class CurrentZip {
public:
    // The zip is written before the container reads it, and the container is made current last.
    // EXPECT rather than ASSERT means a failed step is reported, but construction still finishes.
    CurrentZip(const TempDir& dir,
               const std::vector<std::pair<std::string, std::string>>& entries) {
        EXPECT_TRUE(testzip::WriteZip(dir / "vdarch0.cpr", entries));
        m_container.reset(arc_CreateContainerEx("nyx2d", 1));
        EXPECT_EQ(arc_AppendArchive(m_container.get(), (dir / "vdarch0.cpr").c_str()), 1);
        // The archive that was current before is kept here so that the destructor can put it back.
        m_previous = SetCurrentArchive(m_container.get());
    }
    // The destructor body runs before m_container is released, so the old archive is current again
    // before this container goes away.
    ~CurrentZip() { SetCurrentArchive(m_previous); }

private:
    std::unique_ptr<ArcContainerObject, ContainerDeleter> m_container;
    ArcContainer m_previous = nullptr;
};

// Reads a checked-in rules file. Section and key names are compared without regard to case:
// "STADT0" and "namenxpos" both find their entries. A key whose value is not a number, or is
// empty, gives the default.
TEST(NYX2DProfileLoader, ReadsByTheLineRules) {
    NYX2DProfileLoader reader;
    const std::string file = (TestDataDir() / "editor" / "base" / "profile_rules.ini").string();
    const char* f = file.c_str();
    EXPECT_EQ(reader.ReadInt("maps", "COUNT", -1, f), 12);       // blanks, case
    EXPECT_EQ(reader.ReadInt("STADT0", "namenxpos", -1, f), 31); // hexadecimal
    EXPECT_EQ(reader.ReadInt("Stadt0", "Region", -1, f), 8);     // octal
    EXPECT_EQ(reader.ReadInt("Stadt0", "Negativ", 0, f), -42);
    EXPECT_EQ(reader.ReadInt("Stadt0", "Zahl", -1, f), -1); // ';' before '='
    EXPECT_EQ(reader.ReadInt("Stadt0", "Mein", -1, f), 5);  // key cut at a blank
    EXPECT_EQ(reader.ReadInt("Stadt0", "Text", -7, f), -7); // no number
    EXPECT_EQ(reader.ReadInt("Stadt0", "Leer", -7, f), -7);
    EXPECT_EQ(reader.ReadInt("Maps", "Missing", 99, f), 99);

    // The default passed in every lookup below is "-", so an expected "-" means the key was not
    // found in that section.
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"Stadt0", "Wert", "3 ;x"},       // ';' after '=' belongs to the value
        {"Stadt0", "Doppelt", "erste"},   // the first value stays
        {"Stadt0", "Text", "Hallo Welt"}, // blanks around the value go
        {"Stadt0", "Leer", ""},
        {"Stadt0", "Kein", "-"},            // no '=': a comment
        {"NoClose", "Key", "ohne Klammer"}, // section without ']'
        {"Stadt0  extra", "Wert", "-"},     // the section name ends at a blank
        {"Maps", "Wert", "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reader.ReadString(c.section, c.key, "-", f), c.value) << c.section << c.key;
}

// This overload returns the number of characters copied, not counting the terminator. With size 4,
// "Hallo Welt" becomes "Hal" and the call returns 3. With size 1 there is room only for the
// terminator, so the result is "" and the call returns 0.
TEST(NYX2DProfileLoader, CopiesIntoTheBufferCutToItsSize) {
    TempDir dir;
    WriteText(dir / "a.ini", "[S]\nName=Hallo Welt\n");
    const std::string file = (dir / "a.ini").string();
    NYX2DProfileLoader reader;
    // The buffer is pre-filled with 'x' so that a missing terminator would show up in the string
    // compare.
    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(reader.ReadString("s", "name", "d", buffer, 4, file.c_str()), 3);
    EXPECT_STREQ(buffer, "Hal");
    EXPECT_EQ(reader.ReadString("s", "other", "Vorgabe", buffer, 8, file.c_str()), 7);
    EXPECT_STREQ(buffer, "Vorgabe");
    // A null default with a missing key gives an empty string and 0.
    EXPECT_EQ(reader.ReadString("s", "other", nullptr, buffer, 8, file.c_str()), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(reader.ReadString("s", "name", "d", buffer, 1, file.c_str()), 0);
    EXPECT_STREQ(buffer, "");
    // A null buffer copies nothing and returns 0.
    EXPECT_EQ(reader.ReadString("s", "name", "d", nullptr, 8, file.c_str()), 0);
}

// "a=" plus 1021 'x' makes 1023 characters, and the text goes on as "b=7" without a line break.
// The reader keeps those 1023 characters as the value of a and reads the remainder as a line of
// its own, so b is found as well.
TEST(NYX2DProfileLoader, AnOverlongDiskLineGoesOnAsANewLine) {
    TempDir dir;
    WriteText(dir / "a.ini", "[S]\na=" + std::string(1021, 'x') + "b=7\nc=8\n");
    NYX2DProfileLoader reader;
    const std::string file = (dir / "a.ini").string();
    EXPECT_EQ(reader.ReadString("S", "a", "", file), std::string(1021, 'x'));
    EXPECT_EQ(reader.ReadInt("S", "b", 0, file.c_str()), 7);
    EXPECT_EQ(reader.ReadInt("S", "c", 0, file.c_str()), 8);
}

TEST(NYX2DProfileLoader, ADiskFileComesBeforeTheArchive) {
    TempDir dir;
    // Makes the relative "./scripts/..." path resolve inside the temporary folder.
    ScopedCurrentDir cwd(dir.path());
    CurrentZip zip(dir, {{"scripts/StadtBild.ini", "[Maps]\r\nCount=5\r\nOnlyInArchive=1\r\n"}});
    std::filesystem::create_directory(dir / "scripts");
    WriteText(dir / "scripts" / "StadtBild.ini", "[Maps]\r\nCount=3\r\n");
    NYX2DProfileLoader reader;
    EXPECT_EQ(reader.ReadInt("Maps", "Count", 0, "./scripts/StadtBild.ini"), 3);
    // The disk file wins as a whole. Keys that exist only in the archive copy are not merged in,
    // so the default 0 comes back.
    EXPECT_EQ(reader.ReadInt("Maps", "OnlyInArchive", 0, "./scripts/StadtBild.ini"), 0);
}

// No disk file exists here, so every lookup goes to the archive. The entry "Scripts/StadtBild.INI"
// is still found through lower-case names, backslashes, a leading "./" and repeated "./" segments.
// The value "  Bild " loses its blanks. Files ending lines with LF only or CR only read like CRLF
// files.
TEST(NYX2DProfileLoader, FallsBackToTheCurrentArchive) {
    TempDir dir;
    ScopedCurrentDir cwd(dir.path());
    // 300 lines of 14 to 18 bytes each make about 5 KB, far more than one 1024-byte piece.
    std::string big = "[Big]\r\n";
    for (int i = 0; i < 300; ++i)
        big += "Key" + std::to_string(i) + "=Value " + std::to_string(i) + "\r\n";
    CurrentZip zip(dir, {{"Scripts/StadtBild.INI", "[Maps]\r\nCount=5\r\nName=  Bild \r\n"},
                         {"scripts/big.ini", big},
                         {"scripts/lf.ini", "[S]\na=1\nb=2\n"},
                         {"scripts/cr.ini", "[S]\ra=1\rb=2"}});
    NYX2DProfileLoader reader;
    EXPECT_EQ(reader.ReadInt("maps", "count", 0, "./scripts/StadtBild.ini"), 5);
    EXPECT_EQ(reader.ReadString("maps", "name", "", "./scripts/StadtBild.ini"), "Bild");
    EXPECT_EQ(reader.ReadInt("maps", "count", 0, ".\\scripts\\stadtbild.ini"), 5);
    EXPECT_EQ(reader.ReadInt("maps", "count", 0, "scripts/././StadtBild.ini"), 5);
    // Lines that run across the 1024-byte pieces are read whole.
    for (int i : {0, 80, 81, 150, 299})
        EXPECT_EQ(reader.ReadString("big", "key" + std::to_string(i), "", "scripts/big.ini"),
                  "Value " + std::to_string(i));
    for (const char* file : {"scripts/lf.ini", "scripts/cr.ini"}) {
        EXPECT_EQ(reader.ReadInt("S", "a", 0, file), 1) << file;
        EXPECT_EQ(reader.ReadInt("S", "b", 0, file), 2) << file;
    }
    EXPECT_EQ(reader.ReadInt("maps", "count", -1, "./scripts/missing.ini"), -1);
}

TEST(NYX2DProfileLoader, WithoutFileOrArchiveEveryLookupGivesItsDefault) {
    TempDir dir;
    ScopedCurrentDir cwd(dir.path());
    // Confirms that no archive is current, so neither source has the file.
    ASSERT_EQ(GetCurrentArchive(), nullptr);
    NYX2DProfileLoader reader;
    EXPECT_EQ(reader.ReadInt("Stadt0", "NamenXPos", 17, "./scripts/StadtDaten.ini"), 17);
    EXPECT_EQ(reader.ReadString("Stadt0", "NameDerStadtMusik", "", "./scripts/StadtDaten.ini"), "");
}

// Each reader loads a file on its first request and keeps the result, including a failed load.
// Writing the file afterwards is not seen by that reader. A fresh reader sees k=1 but then also
// ignores the rewrite to k=2.
TEST(NYX2DProfileLoader, ReadsEachFileOnce) {
    TempDir dir;
    const std::string file = (dir / "a.ini").string();
    NYX2DProfileLoader reader;
    EXPECT_EQ(reader.ReadInt("S", "k", -1, file.c_str()), -1); // not there yet
    WriteText(dir / "a.ini", "[S]\nk=1\n");
    EXPECT_EQ(reader.ReadInt("S", "k", -1, file.c_str()), -1);
    NYX2DProfileLoader fresh;
    EXPECT_EQ(fresh.ReadInt("S", "k", -1, file.c_str()), 1);
    WriteText(dir / "a.ini", "[S]\nk=2\n");
    EXPECT_EQ(fresh.ReadInt("S", "k", -1, file.c_str()), 1);
}

// "[Stadt1]" with key "0NamenXPos" must not match section "Stadt10" with key "NamenXPos". A lookup
// that joined section and key into one string would confuse the two.
TEST(NYX2DProfileLoader, SectionAndKeyDoNotRunTogether) {
    TempDir dir;
    WriteText(dir / "a.ini", "[Stadt1]\n0NamenXPos=5\n");
    const std::string file = (dir / "a.ini").string();
    NYX2DProfileLoader reader;
    EXPECT_EQ(reader.ReadInt("Stadt10", "NamenXPos", -1, file.c_str()), -1);
    EXPECT_EQ(reader.ReadInt("Stadt1", "0NamenXPos", -1, file.c_str()), 5);
}

// ProfileLoader() hands back the same object on each call.
TEST(NYX2DProfileLoader, TheGlobalReaderIsOne) {
    EXPECT_EQ(&ProfileLoader(), &ProfileLoader());
}

} // namespace
