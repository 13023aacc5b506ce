// The table of generated files. Names are spelt as the game asks for them; the data folder is
// one folder, and its look-ups ignore letter case, so a name the game spells two ways
// ("Particle.bmp" and "particle.bmp", "terrainSF.x" and "TerrainSF.x") is one file here.
#include "data_files.h"

#include "card_art.h"
#include "encoders.h"

namespace datagen {
namespace {

using Painter = std::function<Canvas(Context&)>;

DataFile image(std::string name, ImageFormat format, Painter paint) {
    return {std::move(name), [format, paint](Context& ctx, std::string& bytes) {
                return encodeImage(paint(ctx), format, bytes);
            }};
}

const char* const kSuitLetters = "DHCS";

std::string rankName(int rank) {
    static const char* const kRanks[] = {"", "A", "2", "3", "4",  "5", "6",
                                         "7", "8", "9", "10", "J", "Q", "K"};
    return kRanks[rank];
}

void addCards(std::vector<DataFile>& files) {
    const char* const kPrefixes[] = {"card", "card2", "card3"};
    for (int set = 1; set <= 3; ++set) {
        for (int suit = 1; suit <= 4; ++suit) {
            for (int rank = 1; rank <= 13; ++rank) {
                files.push_back(image(
                    std::string(kPrefixes[set - 1]) + kSuitLetters[suit - 1] + rankName(rank) +
                        ".png",
                    ImageFormat::kPngOpaque,
                    [=](Context& ctx) { return paintCardFace(ctx, set, suit, rank); }));
            }
        }
    }
    for (int back : {1, 2, 3, 4, 6, 7, 8}) {
        files.push_back(image("cardBack0" + std::to_string(back) + ".png", ImageFormat::kPngOpaque,
                              [=](Context& ctx) { return paintCardBack(ctx, back); }));
    }
    files.push_back(image("cardWC.png", ImageFormat::kPngOpaque, paintWildCard));
    files.push_back(image("cardSlotGeneric.png", ImageFormat::kPngOpaque,
                          [](Context&) { return paintEmptySlot(); }));
    const std::pair<const char*, uint32_t> kOwners[] = {
        {"cardColorRed.png", 0xe8322a},   {"cardColorBlue.png", 0x2f7bff},
        {"cardColorYellow.png", 0xffd21f}, {"cardColorGreen.png", 0x2fc74a},
        {"cardColorDealer.png", 0xf2f2f2}};
    for (const auto& [name, colour] : kOwners) {
        const Colour c = rgb(colour);
        files.push_back(image(name, ImageFormat::kPngAlpha,
                              [c](Context&) { return paintOwnerColour(c); }));
    }
}

std::vector<DataFile> makeTable() {
    std::vector<DataFile> files;
    addCards(files);
    return files;
}

}  // namespace

const std::vector<DataFile>& dataFiles() {
    static const std::vector<DataFile> files = makeTable();
    return files;
}

}  // namespace datagen
