/*
 * Tests the glyph layer: integer scaling with mulDiv, opening faces from files or bytes, sizing
 * faces and rendering glyph coverage, and choosing a face file from a tab-separated face table
 * with a fallback to a system sans. Until a GlyphFace has been opened, setPixelSize and render
 * return false, and a failed open leaves it closed. The hostile-file test plants each support case
 * at one path and expects open to refuse it with a message that starts with that path.
 * findFaceFile reads the fontfaces.txt table in the given folder and can fill a FaceNote with the
 * file at fault and the reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/glyph/face_table.h"
#include "platform/glyph/glyph_face.h"
#include "support/hostile_files.h"
#include "support/temp_home.h"

namespace {

using qv::glyph::GlyphFace;
using qv::glyph::GlyphImage;

// The Liberation faces must be installed at these paths; the tests that open them fail otherwise.
const std::string kSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const std::string kSansBold = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";

TEST(MulDiv, RoundsToNearestWithHalvesAwayFromZero) {
    struct Case {
        int32_t number, numerator, denominator, expected;
    };
    // Worked values: 10 * 96 / 72 is 13.33 and gives 13; 1 * 3 / 2 is 1.5 and gives 2, and -1.5
    // gives -2. A zero denominator gives -1, and 2147483647 * 2, which does not fit in 32 bits,
    // also gives -1.
    const Case cases[] = {
        {9, 96, 72, 12}, {10, 96, 72, 13}, {48, 96, 72, 64}, {9, 48, 72, 6},         {1, 3, 2, 2},
        {-1, 3, 2, -2},  {7, 1, 0, -1},    {0, 96, 72, 0},   {2147483647, 2, 1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qv::glyph::mulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
    }
}

// The toolkit's 17-pixel rows hold one line of the 9-point sans face: it must be 15 tall.
TEST(GlyphFace, NinePointSansCellIsFifteenPixels) {
    for (const std::string& path : {kSans, kSansBold}) {
        GlyphFace face;
        std::string error;
        ASSERT_TRUE(face.open(path, error)) << error;
        // 9 points at 96 per 72 is 12 pixels, and the cell must then be 12 up, 3 down and 15 in
        // all, for both the regular and the bold face.
        ASSERT_TRUE(face.setPixelSize(qv::glyph::mulDiv(9, 96, 72)));
        EXPECT_EQ(face.cellAscent(), 12) << path;
        EXPECT_EQ(face.cellDescent(), 3) << path;
        EXPECT_EQ(face.cellHeight(), 15) << path;
    }
}

TEST(GlyphFace, RendersInkInsideTheCellWithRoundedAdvance) {
    GlyphFace face;
    std::string error;
    ASSERT_TRUE(face.open(kSans, error)) << error;
    ASSERT_TRUE(face.setPixelSize(12));
    // Every printable ASCII code from 33 to 126: the ink may not rise above the ascent (top) nor
    // reach below the descent (rows minus top).
    for (char32_t code = 33; code <= 126; ++code) {
        GlyphImage image;
        ASSERT_TRUE(face.render(code, image)) << char(code);
        EXPECT_GT(image.advance, 0) << char(code);
        EXPECT_EQ(image.advance, face.advance(code)) << char(code);
        EXPECT_LE(image.top, face.cellAscent()) << char(code);
        EXPECT_LE(image.rows - image.top, face.cellDescent()) << char(code);
        // Coverage holds one byte per pixel, width times rows.
        ASSERT_EQ(image.coverage.size(), size_t(image.width) * size_t(image.rows));
    }
    GlyphImage h;
    ASSERT_TRUE(face.render(U'H', h));
    std::set<uint8_t> levels(h.coverage.begin(), h.coverage.end());
    // At least one pixel of H must be fully covered.
    EXPECT_TRUE(levels.count(255)) << "the stems are solid";
    GlyphImage space;
    ASSERT_TRUE(face.render(U' ', space));
    EXPECT_TRUE(space.coverage.empty());
    EXPECT_GT(space.advance, 0);
}

TEST(GlyphFace, RefusesWhatIsNoFaceAndSizesOutOfRange) {
    GlyphFace face;
    std::string error;
    EXPECT_FALSE(face.open("/nonexistent/face.ttf", error));
    EXPECT_FALSE(error.empty());
    // A file that is no face fails too; after the failed opens the face stays closed, so
    // setPixelSize and render fail.
    EXPECT_FALSE(face.open("/etc/hostname", error));
    EXPECT_FALSE(face.isOpen());
    EXPECT_FALSE(face.setPixelSize(12));
    GlyphImage image;
    EXPECT_FALSE(face.render(U'A', image));
    ASSERT_TRUE(face.open(kSans, error));
    // Zero, negative and very large sizes are refused, while 64 is accepted.
    EXPECT_FALSE(face.setPixelSize(0));
    EXPECT_FALSE(face.setPixelSize(-3));
    EXPECT_FALSE(face.setPixelSize(100000));
    EXPECT_TRUE(face.setPixelSize(64));
}

TEST(FaceTable, PicksTheStyleColumnAndFallsBackToRegular) {
    const std::string table =
        "# face\tregular\tbold\titalic\tbold italic\n"
        "Arial\tSans-R.ttf\tSans-B.ttf\tSans-I.ttf\tSans-BI.ttf\n"
        "Plain\tPlain.ttf\n"
        "Sneaky\t../../etc/passwd\tok.ttf\n";
    struct Case {
        const char* face;
        bool bold, italic;
        const char* expected;
    };
    // Names match case-insensitively, and a missing style column falls back to regular. An unknown
    // face gives an empty name. A path with .. is refused for that column only, so Sneaky's bold
    // column still serves ok.ttf.
    const Case cases[] = {
        {"Arial", false, false, "Sans-R.ttf"}, {"arial", true, false, "Sans-B.ttf"},
        {"Arial", false, true, "Sans-I.ttf"},  {"Arial", true, true, "Sans-BI.ttf"},
        {"Plain", true, true, "Plain.ttf"},    {"Plain", false, true, "Plain.ttf"},
        {"Missing", false, false, ""},         {"Sneaky", false, false, ""},
        {"Sneaky", true, false, "ok.ttf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qv::glyph::faceFileFromTable(table, c.face, c.bold, c.italic), c.expected)
            << c.face << " " << c.bold << c.italic;
    }  // A NUL would cut the name short when the file is opened: ".." would leave the folder.
    // The 9-byte string keeps the NUL inside the regular column.
    EXPECT_EQ(qv::glyph::faceFileFromTable(std::string("Nul\t..\0x\n", 9), "Nul", false, false),
              "");
}

TEST(FaceTable, UnknownFaceFallsBackToTheSystemSans) {
    // With no table in the folder, the result is the regular system sans, a DejaVuSans file.
    const std::string path = qv::glyph::findFaceFile("/nonexistent/", "Arial", false, false);
    EXPECT_EQ(path, qv::glyph::fallbackFaceFile(false, false));
    EXPECT_NE(path.find("DejaVuSans"), std::string::npos);
}

// Faces are read through the bounded reader and handed to FreeType as bytes: a FIFO in place of
// a face never blocks the thread, and every other thing that is no face file is refused with
// the path and the reason; the face stays usable once its file is gone.
TEST(GlyphFace, ThingsThatAreNoFaceFileAreRefusedAtOnce) {
    qvtest::TempHome home;
    const std::string path = home.file("face.ttf");
    // 64 << 20 bytes, 64 MiB, is passed as the size bound to plantHostile and hostileIntact.
    constexpr size_t kLargestFace = 64u << 20;
    for (const auto& c : qvtest::hostileCases()) {
        SCOPED_TRACE(c.name);
        // Cases the support library says cannot be planted here are skipped.
        if (!qvtest::hostileSkipReason(c.kind).empty()) {
            continue;
        }
        // Whatever an earlier case left at the path, a folder included, must go before the next
        // case is planted.
        std::filesystem::remove_all(path);
        qvtest::plantHostile(c.kind, path, kLargestFace);
        GlyphFace face;
        std::string error;
        EXPECT_FALSE(face.open(path, error));
        EXPECT_FALSE(face.isOpen());
        // rfind from position 0 checks that the message starts with the path followed by a colon
        // and a space.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        // Opening must leave the planted thing as it was.
        EXPECT_TRUE(qvtest::hostileIntact(c.kind, path, kLargestFace));
    }
    std::filesystem::remove_all(path);
    std::filesystem::copy_file(kSans, path);
    GlyphFace face;
    std::string error;
    ASSERT_TRUE(face.open(path, error)) << error;
    std::filesystem::remove(path);
    ASSERT_TRUE(face.setPixelSize(12));
    GlyphImage image;
    EXPECT_TRUE(face.render(U'Q', image));
    EXPECT_FALSE(image.coverage.empty());
    // A failed openBytes also closes a face that was open.
    EXPECT_FALSE(face.openBytes("not a face", error));
    EXPECT_FALSE(face.isOpen());
}

// Why the face table did not serve a face: the file at fault and what was wrong with it.
TEST(FaceTable, SaysWhyItFellBackToTheSystemFace) {
    qvtest::TempHome home;
    const std::string folder = home.path() + "/";
    const std::string table = folder + "fontfaces.txt";
    struct Case {
        const char* what;
        const char* tableText;  // null: a folder in the table's place
        std::string file;       // the file the note names; empty: no note
        const char* words;
    };
    const Case cases[] = {
        {"folder", nullptr, table, "cannot be read (not a regular file)"},
        {"random bytes", "\x01\xfe\x7f garbage", table, "names no file for the face \"Arial\""},
        {"missing face file", "Arial\tGone.ttf\n", folder + "Gone.ttf", "is missing"},
        {"served", "Arial\tHere.ttf\n", "", ""},
    };
    // Here.ttf exists for the served case; Gone.ttf is never written.
    qvtest::writeFile(folder + "Here.ttf", "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(table);
        // A null tableText puts a folder where the table file would be.
        if (c.tableText == nullptr) {
            std::filesystem::create_directory(table);
        } else {
            qvtest::writeFile(table, c.tableText);
        }
        qv::glyph::FaceNote note;
        const std::string path = qv::glyph::findFaceFile(folder, "Arial", false, false, &note);
        EXPECT_EQ(note.file, c.file);
        // In the served case, words is empty, which every text contains, and the note must name no
        // file.
        EXPECT_NE(note.text.find(c.words), std::string::npos) << note.text;
        // A note means the system face was returned; no note means the table's file, joined to the
        // folder.
        EXPECT_EQ(path,
                  c.file.empty() ? folder + "Here.ttf" : qv::glyph::fallbackFaceFile(false, false));
    }
}

}  // namespace
