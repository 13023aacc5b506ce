// The data folder holds every file the game asks for, and every picture decodes with the
// size and alpha channel its users draw it with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "data_folder.h"
#include "decoders.h"

namespace {

using datatest::findFile;
using datatest::readDataFile;

// Suit letters, indexed 0 to 3 and glued between a prefix and a rank: "card" + 'H' + "A" + ".png"
// gives "cardHA.png", the file the image-size test names.
const char* const kSuits = "DHCS";
const char* const kRanks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};

// The names the game's code asks for, grouped by the part of the program that asks.
std::vector<std::string> namesTheGameAsksFor() {
    // Names that differ only in letter case, such as Particle.bmp and particle.bmp, or terrainSF.x
    // and TerrainSF.x, are both listed; findFile ignores case, so one file on disk satisfies both
    // spellings.
    std::vector<std::string> names = {
        // framework: cursors, loading screen, default card back
        "ArrowCursor.png",
        "IBeamCursor.png",
        "loading2.png",
        "loading3.png",
        "loading4.png",
        "loading5.png",
        "loading6.png",
        "loading7.png",
        "loading8.png",
        "cardBack06.png",
        // table resources, cards and scenery
        "cardWC.png",
        "cardSlotGeneric.png",
        "cardColorRed.png",
        "cardColorBlue.png",
        "cardColorYellow.png",
        "cardColorGreen.png",
        "cardColorDealer.png",
        "PlayerBoxYellow.png",
        "PlayerBoxGreen.png",
        "PlayerBoxBlue.png",
        "Particle.bmp",
        "particle.bmp",
        "smoke.particle.bmp",
        "terrain.x",
        "terrainSF.x",
        "TerrainSF.x",
        "skybox.x",
        "cardplane.x",
        "shotclock.x",
        "Heart.x",
        "Spade.x",
        "Club.x",
        "Diamond.x",
        "pointingArrow.jpg",
        "ingamehud.png",
        "highscore.png",
        // bitmap fonts
        "fontV2IZorovozorazUzuv.png",
        "fontArial.png",
        "fontArialWhite.png",
        "fontMetroblackWhite.png",
        "fontMetroblack.png",
        "fontBauhaus.png",
        "fontV2I.txt",
        "fontArial.txt",
        "fontMetroblack.txt",
        "fontBauhaus.txt",
        // toolkit
        "TextureNotSet.png",
        "menubuttonnormal.png",
        "menubuttonhighlight.png",
        "menubuttonpressed.png",
        "buttonArrowR1.png",
        "buttonArrowR2.png",
        "checkboxStipple.png",
        "checkboxNotCheckedN.jpg",
        "checkboxCheckedN.jpg",
        "dropdownnormalUp.png",
        "dropdownhighlightUp.png",
        "dropdownnormalPressedUp.png",
        "dropdownDisabledUp.png",
        "dropdownnormalDown.png",
        "dropdownhighlightDown.png",
        "dropdownnormalPressedDown.png",
        "dropdownDisabledDown.png",
        "dropdownnormalDownArrow.png",
        // screens and dialogs
        "question.png",
        "exclamation.png",
        "Quilvarine.jpg",
        "qvlogo.png",
        "quilvarine-48.png",
        "quilvarine-256.png",
        "cloud3.png",
        "cloud4.png",
        "quili_char_lf_menu.png",
        "lizard_solo2.png",
        "gmklondike3.png",
        "gmfreecell3.png",
        "gmthirteen3.png",
        "gmgolf1.png",
        "gmspeedfrog3.png",
        "bgdInet.jpg",
        "cardBack01.png",
        "cardBack02.png",
        "cardBack03.png",
        "cardBack04.png",
        "cardBack07.png",
        "cardBack08.png",
        "cardCK.png",
        // audio
        "Audiopath1.aud",
        // fonts the program rasterises itself
        "LiberationSans-Regular.ttf",
        "LiberationSans-Bold.ttf",
        "LiberationSans-Italic.ttf",
        "LiberationSans-BoldItalic.ttf",
        "DejaVuSansCondensed-Bold.ttf",
    };
    // Three prefixes by four suits by thirteen ranks add 3 × 4 × 13 = 156 card face names to the
    // fixed list.
    for (const char* prefix : {"card", "card2", "card3"}) {
        for (int s = 0; s < 4; ++s) {
            for (const char* rank : kRanks) {
                // For example, prefix "card2", s = 2 and rank "Q" give "card2CQ.png".
                names.push_back(std::string(prefix) + kSuits[s] + rank + ".png");
            }
        }
    }
    // The declared size must equal the number of names in the list; the list holds exactly 51, so
    // every slot has a name when the entries are copied into strings below.
    const char* const kSounds[51] = {"Seg13imnewlow.sgt",
                                     "seg1groove1.sgt",
                                     "seg1groove2.sgt",
                                     "seg1groove3.sgt",
                                     "SegYouWin.sgt",
                                     "SegHighscore.sgt",
                                     "explosion2.wav",
                                     "itemappear.wav",
                                     "SegYouLose.sgt",
                                     "pauseout.wav",
                                     "switchAction.wav",
                                     "pausein.wav",
                                     "bounce.wav",
                                     "countdownGo.wav",
                                     "modalFlash.wav",
                                     "click.wav",
                                     "PointsReward.wav",
                                     "WorryBack.wav",
                                     "played13.wav",
                                     "groan.wav",
                                     "sfTheyPlay.wav",
                                     "segyouplay1.sgt",
                                     "SegCarryOver.sgt",
                                     "segtheyplay1.sgt",
                                     "seg1groove4.sgt",
                                     "seg2groove1.sgt",
                                     "seg2groove2.sgt",
                                     "seg2groove3.sgt",
                                     "seg2groove4.sgt",
                                     "segyouplay2.sgt",
                                     "segyouplay3.sgt",
                                     "segyouplay4.sgt",
                                     "segyouplay5.sgt",
                                     "segtheyplay2.sgt",
                                     "segtheyplay3.sgt",
                                     "segtheyplay4.sgt",
                                     "segtheyplay5.sgt",
                                     "SegMenu.sgt",
                                     "SegMouseOver.sgt",
                                     "SegExtraTrack.sgt",
                                     "CountdownBeep.wav",
                                     "TimedPlayFromSpeedFrogToWaste.wav",
                                     "UI_QuestionDialog.wav",
                                     "UI_Error.wav",
                                     "ClockTickLoop.wav",
                                     "PlaceCard.wav",
                                     "PlaceCardLocal.wav",
                                     "ResetStock.wav",
                                     "LiftUpCard.wav",
                                     "explosion3.wav",
                                     "switchActionLocal.wav"};
    // The sounds go after the card faces, so the returned list is the fixed names, then the faces,
    // then the sounds.
    names.insert(names.end(), std::begin(kSounds), std::end(kSounds));
    return names;
}

// Each missing name fails through EXPECT rather than ASSERT, so one run reports every absent file
// and not just the first.
TEST(DataFiles, EveryFileTheGameAsksForIsInTheDataFolder) {
    for (const std::string& name : namesTheGameAsksFor()) {
        EXPECT_FALSE(findFile(name).empty()) << name;
    }
}

// The check runs both ways: every name in the generator's table must be found in the folder, and
// every file in the folder must be a name from the table.
TEST(DataFiles, EveryFileOfTheGeneratorsTableIsWrittenAndNothingElse) {
    // popen runs the data generator with --list through the shell and reads its output, one file
    // name per line.
    FILE* list = popen(QV_MAKE_DATA " --list", "r");
    ASSERT_NE(list, nullptr);
    std::set<std::string> table;
    char line[512];
    while (std::fgets(line, sizeof line, list)) {
        std::string name = line;
        // Strips the trailing newline and any carriage return; a line made only of "\r\n" gives
        // find_last_not_of npos, npos + 1 wraps to 0, and the whole line is erased, leaving an
        // empty name.
        name.erase(name.find_last_not_of("\r\n") + 1);
        table.insert(name);
    }
    // pclose returns the command's wait status, so a generator that exited with a non-zero code or
    // could not be run fails the test here.
    ASSERT_EQ(pclose(list), 0);
    // The raw directory listing is kept with its exact spelling, unlike the look-ups through
    // findFile.
    const std::vector<std::string> folder = datatest::listFolder(datatest::dataFolder());
    // Table names are looked up without regard to letter case.
    for (const std::string& name : table) {
        EXPECT_FALSE(findFile(name).empty()) << name;
    }
    // table.count matches exact spelling, so a folder file that differs from its table entry only
    // in case is still reported as a stray.
    for (const std::string& name : folder) {
        // The resource package comes from a tool of its own.
        EXPECT_TRUE(table.count(name) || name == "quilvarine.wfr") << "stray file " << name;
    }
}

// One expectation: the decoded canvas width and height in pixels, and whether the decoder reports
// an alpha channel.
struct ImageCase {
    const char* name;
    int width, height;
    bool alpha;
};

TEST(DataFiles, PicturesHaveTheSizeAndAlphaTheirUsersDrawThemWith) {
    // Each card entry is 200 × 320, four pixels per unit of the 50 × 80 card; the dealer overlay
    // is half that, 100 × 160.
    const ImageCase cases[] = {
        // cursors: 32 x 32 quads placed round the hot spot
        {"ArrowCursor.png", 32, 32, true},
        {"IBeamCursor.png", 32, 32, true},
        // loading screen quads
        {"loading2.png", 176, 16, true},
        {"loading3.png", 188, 28, true},
        {"loading4.png", 176, 16, true},
        {"loading5.png", 177, 8, true},
        {"loading6.png", 10, 9, true},
        {"loading7.png", 125, 257, true},
        {"loading8.png", 219, 16, true},
        // cards: the card's 50 x 80 proportions; faces opaque, overlays translucent
        {"cardHA.png", 200, 320, false},
        {"card2CQ.png", 200, 320, false},
        {"card3S10.png", 200, 320, false},
        {"cardBack06.png", 200, 320, false},
        {"cardWC.png", 200, 320, false},
        {"cardSlotGeneric.png", 200, 320, false},
        {"cardColorDealer.png", 100, 160, true},
        // toolkit
        {"checkboxCheckedN.jpg", 18, 19, false},
        {"checkboxNotCheckedN.jpg", 18, 19, false},
        {"checkboxStipple.png", 24, 25, true},
        {"dropdownnormalUp.png", 18, 19, true},
        {"dropdownDisabledDown.png", 18, 19, true},
        {"dropdownnormalDownArrow.png", 12, 7, true},
        {"buttonArrowR1.png", 8, 16, true},
        {"buttonArrowR2.png", 4, 8, true},
        {"menubuttonnormal.png", 256, 64, true},
        // screens
        {"question.png", 50, 50, true},
        {"exclamation.png", 50, 50, true},
        {"qvlogo.png", 158, 37, true},
        {"quilvarine-48.png", 48, 48, true},
        {"quilvarine-256.png", 256, 256, true},
        {"cloud3.png", 400, 213, true},
        {"cloud4.png", 243, 89, true},
        {"gmklondike3.png", 200, 139, false},
        {"gmspeedfrog3.png", 200, 139, false},
        {"quili_char_lf_menu.png", 494, 347, true},
        {"lizard_solo2.png", 415, 323, true},
        {"Quilvarine.jpg", 1024, 768, false},
        {"bgdInet.jpg", 1024, 768, false},
        // heads-up panels: texture bands chosen by v coordinates
        {"ingamehud.png", 128, 128, true},
        {"highscore.png", 256, 256, true},
        {"PlayerBoxGreen.png", 128, 256, true},
        {"Particle.bmp", 64, 64, false},
        {"smoke.particle.bmp", 64, 64, false},
    };
    // ASSERT on a failed decode ends the whole test, so cases after an undecodable file are not
    // checked in that run.
    for (const ImageCase& c : cases) {
        datagen::DecodedImage image;
        ASSERT_TRUE(datagen::decodeImage(readDataFile(c.name), image)) << c.name;
        EXPECT_EQ(image.canvas.width(), c.width) << c.name;
        EXPECT_EQ(image.canvas.height(), c.height) << c.name;
        EXPECT_EQ(image.hasAlpha, c.alpha) << c.name;
    }
}

// Covers every picture in the folder, including those the game's list and the size table never
// name.
TEST(DataFiles, EveryPictureDecodes) {
    for (const std::string& name : datatest::listFolder(datatest::dataFolder())) {
        // rfind gives npos for a name with no dot, npos + 1 wraps to 0, and the whole name becomes
        // the extension, which then matches none of the three.
        const std::string ext = name.substr(name.rfind('.') + 1);
        // The comparison is case-sensitive, so a file ending in ".PNG" would be skipped.
        if (ext != "png" && ext != "jpg" && ext != "bmp") {
            continue;
        }
        datagen::DecodedImage image;
        EXPECT_TRUE(datagen::decodeImage(readDataFile(name), image)) << name;
        // A positive width shows the decoder produced a canvas and did not merely report success.
        EXPECT_GT(image.canvas.width(), 0) << name;
    }
}

TEST(DataFiles, CardFacesShowTheirSuitColourInTheCornerIndex) {
    // A red suit's index is red, a black suit's dark; the corner is what shows in a pile.
    auto inkIn = [](const std::string& name, bool& red, bool& dark) {
        datagen::DecodedImage image;
        ASSERT_TRUE(datagen::decodeImage(readDataFile(name), image));
        red = dark = false;
        for (int y = 10; y < 70; ++y) {
            for (int x = 8; x < 70; ++x) {
                const datagen::Colour c = image.canvas.at(x, y);
                // Red means a strong red channel with weak green and blue; dark means all three
                // channels below 0.15; |= keeps a flag set once any pixel qualifies.
                red |= c.r > 0.6f && c.g < 0.25f && c.b < 0.3f;
                dark |= c.r < 0.15f && c.g < 0.15f && c.b < 0.15f;
            }
        }
    };
    bool red, dark;
    // The queen of hearts must show red ink and no near-black ink; the seven of spades must show
    // the reverse.
    inkIn("cardHQ.png", red, dark);
    EXPECT_TRUE(red);
    EXPECT_FALSE(dark);
    inkIn("cardS7.png", red, dark);
    EXPECT_FALSE(red);
    EXPECT_TRUE(dark);
}

TEST(DataFiles, CardIndexFitsTheStripAFannedCardShows) {
    // In a column the next card lies 15.2 units down a card 80 units long: 60.8 of the 320
    // pixel rows show, less about a unit that the raised card above hides in perspective.
    // The whole corner index (a "Q" or "J" tail too) must end above that, with the rank on
    // the left and the suit on the right still there to read.
    constexpr int kShownRows = 56;
    // A pixel counts as ink when one channel is below 0.6 or the channels spread by more than 0.3.
    // White (1, 1, 1) has lo 1 and spread 0, so it is not ink; pale pink (1, 0.75, 0.75) has lo
    // 0.75 and spread 0.25, so it is not ink either; red (0.8, 0.1, 0.1) is.
    auto isInk = [](const datagen::Colour& c) {
        const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
        return lo < 0.6f || hi - lo > 0.3f;
    };
    // Walks the same 156 face names that namesTheGameAsksFor builds.
    for (const char* prefix : {"card", "card2", "card3"}) {
        for (int s = 0; s < 4; ++s) {
            for (const char* rank : kRanks) {
                const std::string name = std::string(prefix) + kSuits[s] + rank + ".png";
                datagen::DecodedImage image;
                ASSERT_TRUE(datagen::decodeImage(readDataFile(name), image)) << name;
                int hidden = 0;
                bool rankShown = false, suitShown = false;
                // Scans rows 4 to 79 across columns 6 to 193, the top band of the 200-pixel-wide
                // face without its outer margin.
                for (int y = 4; y < 80; ++y) {
                    for (int x = 6; x < 194; ++x) {
                        if (!isInk(image.canvas.at(x, y))) {
                            continue;
                        }
                        // Any ink at row 56 or lower counts as hidden; ink above it is credited to
                        // the rank when it lies in the left half (x below 100) and to the suit
                        // otherwise.
                        if (y >= kShownRows) {
                            ++hidden;
                        } else if (x < 100) {
                            rankShown = true;
                        } else {
                            suitShown = true;
                        }
                    }
                }
                EXPECT_EQ(hidden, 0) << name << ": index ink below the shown strip";
                EXPECT_TRUE(rankShown) << name;
                EXPECT_TRUE(suitShown) << name;
            }
        }
    }
}

}  // namespace
