// The table of generated files. Names are spelt as the game asks for them; the data folder is
// one folder, and its look-ups ignore letter case, so a name the game spells two ways
// ("Particle.bmp" and "particle.bmp", "terrainSF.x" and "TerrainSF.x") is one file here.
#include "data_files.h"

#include <cstdio>

#include "card_art.h"
#include "characters.h"
#include "encoders.h"
#include "font_atlas.h"
#include "meshes.h"
#include "music.h"
#include "resources/sound_files.h"
#include "sounds.h"
#include "table_art.h"
#include "ui_art.h"

namespace datagen {
namespace {

using Painter = std::function<Canvas(Context&)>;

// Wraps a painter into a DataFile whose make step paints and encodes only when make is called, so
// building the table draws nothing. The painter is copied into the closure, and the step returns
// encodeImage's result, which is false when encoding fails.
DataFile image(std::string name, ImageFormat format, Painter paint) {
    return {std::move(name), [format, paint](Context& ctx, std::string& bytes) {
                return encodeImage(paint(ctx), format, bytes);
            }};
}

// Indexed by suit minus one: suit 1 is 'D', 2 'H', 3 'C', 4 'S'. This is the same numbering that
// makeSuitMesh gets below, where 1 is Diamond.x and 4 is Spade.x.
const char* const kSuitLetters = "DHCS";

// Rank 1 gives "A", 2 to 10 give their digits, and 11 to 13 give "J", "Q" and "K". Index 0 is an
// empty string, and there is no range check, so callers keep rank within 1 to 13.
std::string rankName(int rank) {
    static const char* const kRanks[] = {"",  "A", "2", "3",  "4", "5", "6",
                                         "7", "8", "9", "10", "J", "Q", "K"};
    return kRanks[rank];
}

// Adds 156 card faces (3 sets × 4 suits × 13 ranks), then seven backs, the wild card, the empty
// slot and five owner colours, which makes 170 entries in all.
void addCards(std::vector<DataFile>& files) {
    const char* const kPrefixes[] = {"card", "card2", "card3"};
    for (int set = 1; set <= 3; ++set) {
        for (int suit = 1; suit <= 4; ++suit) {
            for (int rank = 1; rank <= 13; ++rank) {
                // The name is prefix + suit letter + rank name. For example, set 2, suit 2, rank
                // 10 gives "card2H10.png", and set 1, suit 1, rank 1 gives "cardDA.png". The
                // painter captures set, suit and rank by value because it runs long after the loop
                // has moved on.
                files.push_back(image(std::string(kPrefixes[set - 1]) + kSuitLetters[suit - 1] +
                                          rankName(rank) + ".png",
                                      ImageFormat::kPngOpaque, [=](Context& ctx) {
                                          return paintCardFace(ctx, set, suit, rank);
                                      }));
            }
        }
    }
    // Back 5 is not in the list, so the names run cardBack01.png to cardBack08.png without
    // cardBack05.png. The number follows a literal "0", so a back of 10 or more would be named
    // cardBack010.png.
    for (int back : {1, 2, 3, 4, 6, 7, 8}) {
        files.push_back(image("cardBack0" + std::to_string(back) + ".png", ImageFormat::kPngOpaque,
                              [=](Context& ctx) { return paintCardBack(ctx, back); }));
    }
    // paintWildCard already takes a Context&, so it is passed as the painter itself.
    // paintEmptySlot takes none, so it is wrapped.
    files.push_back(image("cardWC.png", ImageFormat::kPngOpaque, paintWildCard));
    files.push_back(image("cardSlotGeneric.png", ImageFormat::kPngOpaque,
                          [](Context&) { return paintEmptySlot(); }));
    // Unlike the opaque faces and backs, the owner colours keep alpha. Each value becomes a Colour
    // once, outside the painter, and the painter gets a copy.
    const std::pair<const char*, uint32_t> kOwners[] = {{"cardColorRed.png", 0xe8322a},
                                                        {"cardColorBlue.png", 0x2f7bff},
                                                        {"cardColorYellow.png", 0xffd21f},
                                                        {"cardColorGreen.png", 0x2fc74a},
                                                        {"cardColorDealer.png", 0xf2f2f2}};
    for (const auto& [name, colour] : kOwners) {
        const Colour c = rgb(colour);
        files.push_back(
            image(name, ImageFormat::kPngAlpha, [c](Context&) { return paintOwnerColour(c); }));
    }
}

// A bitmap font's metrics file or one of its textures, by the names of bitmap-fonts.txt.
DataFile fontFile(std::string name) {
    // The name is copied, not moved, into the first member. Braced members are initialised left to
    // right, so a move there would leave the lambda's captured copy empty.
    return {name, [name](Context& ctx, std::string& bytes) {
                std::vector<FontLayoutSpec> layouts;
                std::vector<FontTextureSpec> textures;
                // Every font entry re-reads fonts/bitmap-fonts.txt and repacks on each make call.
                // A read or parse failure has already been reported there, and the step just
                // returns false.
                if (!readFontSpecs(ctx, layouts, textures)) {
                    return false;
                }
                // Returns the first layout whose metrics name matches, or null. The pointers stay
                // valid because layouts is not changed after readFontSpecs fills it.
                auto layoutOf = [&](const std::string& metrics) -> const FontLayoutSpec* {
                    for (const auto& l : layouts) {
                        if (l.metricsName == metrics) {
                            return &l;
                        }
                    }
                    return nullptr;
                };
                // This check runs before the texture search, so a name that is a layout's metrics
                // name always yields the metrics text, even if a texture line also uses it.
                if (const FontLayoutSpec* layout = layoutOf(name)) {
                    return makeFontMetrics(ctx, *layout, bytes);
                }
                // The first texture line with this name whose layout exists is drawn with that
                // layout's packing, so its cells sit where the metrics say. A texture line naming
                // an unknown layout is passed over.
                for (const auto& t : textures) {
                    const FontLayoutSpec* layout = layoutOf(t.metricsName);
                    if (t.textureName == name && layout) {
                        return encodeImage(makeFontTexture(ctx, *layout, t), ImageFormat::kPngAlpha,
                                           bytes);
                    }
                }
                // Reached when no line matches the name, including when the only matching texture
                // line names a layout that has no line of its own.
                std::fprintf(stderr, "datagen: fonts/bitmap-fonts.txt has no line for %s\n",
                             name.c_str());
                return false;
            }};
}

// A font file copied unchanged from the Debian package that holds it.
DataFile copiedFont(std::string name, std::string role) {
    // Copies the face file from the path that the face table gives for the role. Here the name can
    // be moved, because the closure captures only the role.
    return {std::move(name), [role](Context& ctx, std::string& bytes) {
                return readSource(ctx.facePath(role), bytes);
            }};
}

void addFonts(std::vector<DataFile>& files) {
    // Ten bitmap-font entries: four metrics texts and six textures, all resolved through the same
    // table at make time.
    for (const char* name :
         {"fontV2I.txt", "fontArial.txt", "fontMetroblack.txt", "fontBauhaus.txt",
          "fontV2IZorovozorazUzuv.png", "fontArial.png", "fontArialWhite.png", "fontMetroblack.png",
          "fontMetroblackWhite.png", "fontBauhaus.png"}) {
        files.push_back(fontFile(name));
    }
    // The faces the program rasterises itself at run time; "Arial" is drawn with the
    // metric-compatible Liberation Sans (the table of face names is fontfaces.txt).
    files.push_back(copiedFont("LiberationSans-Regular.ttf", "sans"));
    files.push_back(copiedFont("LiberationSans-Bold.ttf", "sansBold"));
    files.push_back(copiedFont("LiberationSans-Italic.ttf", "sansItalic"));
    files.push_back(copiedFont("LiberationSans-BoldItalic.ttf", "sansBoldItalic"));
    // The face of the labels over the table, drawn at the size they are shown at.
    files.push_back(copiedFont("DejaVuSansCondensed-Bold.ttf", "condensedBold"));
    // Read again from its fixed path under the source folder each time the entry is made. A
    // missing file makes readSource report it and the step fail.
    files.push_back({"fontfaces.txt", [](Context& ctx, std::string& bytes) {
                         return readSource(ctx.sourceFolder() + "/fonts/fontfaces.txt", bytes);
                     }});
    files.push_back({"LiberationSans-LICENSE.txt", [](Context& ctx, std::string& bytes) {
                         return readSource(ctx.sourceFolder() + "/fonts/LiberationSans-LICENSE.txt",
                                           bytes);
                     }});
    files.push_back({"DejaVu-LICENSE.txt", [](Context& ctx, std::string& bytes) {
                         return readSource(ctx.sourceFolder() + "/fonts/DejaVu-LICENSE.txt", bytes);
                     }});
}

// Cursors, loading parts and widgets. All are PNG with alpha except the two check boxes, which are
// JPEG.
void addToolkit(std::vector<DataFile>& files) {
    const auto png = ImageFormat::kPngAlpha;
    files.push_back(image("ArrowCursor.png", png, [](Context&) { return paintCursorArrow(); }));
    files.push_back(image("IBeamCursor.png", png, [](Context&) { return paintCursorBeam(); }));
    // Makes loading2.png to loading8.png, seven parts; there is no loading1.png. n is captured by
    // value for the painter.
    for (int n = 2; n <= 8; ++n) {
        files.push_back(image("loading" + std::to_string(n) + ".png", png,
                              [n](Context& ctx) { return paintLoadingPart(ctx, n); }));
    }
    files.push_back(image("TextureNotSet.png", png, [](Context&) { return paintTextureNotSet(); }));
    files.push_back(image("menubuttonnormal.png", png,
                          [](Context&) { return paintMenuButton(ButtonState::kNormal); }));
    files.push_back(image("menubuttonhighlight.png", png,
                          [](Context&) { return paintMenuButton(ButtonState::kHighlight); }));
    files.push_back(image("menubuttonpressed.png", png,
                          [](Context&) { return paintMenuButton(ButtonState::kPressed); }));
    files.push_back(
        image("buttonArrowR1.png", png, [](Context&) { return paintButtonArrow(8, 16); }));
    files.push_back(
        image("buttonArrowR2.png", png, [](Context&) { return paintButtonArrow(4, 8); }));
    // JPEG carries no alpha, so packed() flattens these check boxes onto black before encoding.
    files.push_back(image("checkboxNotCheckedN.jpg", ImageFormat::kJpeg,
                          [](Context&) { return paintCheckBox(false); }));
    files.push_back(image("checkboxCheckedN.jpg", ImageFormat::kJpeg,
                          [](Context&) { return paintCheckBox(true); }));
    files.push_back(
        image("checkboxStipple.png", png, [](Context&) { return paintFocusStipple(); }));
    // The state words keep the game's spelling and case, giving eight names such as
    // "dropdownnormalUp.png" and "dropdownDisabledDown.png".
    const std::pair<const char*, ButtonState> kStates[] = {{"normal", ButtonState::kNormal},
                                                           {"highlight", ButtonState::kHighlight},
                                                           {"normalPressed", ButtonState::kPressed},
                                                           {"Disabled", ButtonState::kDisabled}};
    for (const auto& [state, value] : kStates) {
        for (bool up : {true, false}) {
            // Copied into a plain variable because C++17 lambdas cannot capture structured
            // bindings. up is an ordinary loop variable and is captured directly.
            const ButtonState s = value;
            files.push_back(image(std::string("dropdown") + state + (up ? "Up" : "Down") + ".png",
                                  png, [s, up](Context&) { return paintScrollButton(up, s); }));
        }
    }
    // The combo arrow takes no state, so it is one extra file outside the eight state and
    // direction pairs.
    files.push_back(
        image("dropdownnormalDownArrow.png", png, [](Context&) { return paintComboArrow(); }));
}

// Message icons, logo, application icons, clouds, the two JPEG backgrounds, menu pictures and
// opaque game previews.
void addScreens(std::vector<DataFile>& files) {
    const auto png = ImageFormat::kPngAlpha;
    files.push_back(
        image("question.png", png, [](Context& ctx) { return paintMessageIcon(ctx, true); }));
    files.push_back(
        image("exclamation.png", png, [](Context& ctx) { return paintMessageIcon(ctx, false); }));
    files.push_back(image("qvlogo.png", png, [](Context& ctx) { return paintLogo(ctx, 158, 37); }));
    // The desktop entry's icons, installed by the run script.
    files.push_back(image("quilvarine-48.png", png, [](Context&) { return paintAppIcon(48); }));
    files.push_back(image("quilvarine-256.png", png, [](Context&) { return paintAppIcon(256); }));
    files.push_back(image("cloud3.png", png, [](Context&) { return paintCloud(400, 213, 3); }));
    files.push_back(image("cloud4.png", png, [](Context&) { return paintCloud(243, 89, 4); }));
    files.push_back(image("Quilvarine.jpg", ImageFormat::kJpeg,
                          [](Context& ctx) { return paintBackground(ctx, false); }));
    files.push_back(image("bgdInet.jpg", ImageFormat::kJpeg,
                          [](Context& ctx) { return paintBackground(ctx, true); }));
    files.push_back(image("quili_char_lf_menu.png", png,
                          [](Context& ctx) { return paintMenuPicture(ctx, false); }));
    files.push_back(
        image("lizard_solo2.png", png, [](Context& ctx) { return paintMenuPicture(ctx, true); }));
    // A name's position in this list is the kind passed to paintGamePreview, so reordering the
    // names changes which picture each file gets.
    const char* const kPreviews[] = {"gmklondike3.png", "gmfreecell3.png", "gmthirteen3.png",
                                     "gmgolf1.png", "gmspeedfrog3.png"};
    for (int kind = 0; kind < 5; ++kind) {
        files.push_back(image(kPreviews[kind], ImageFormat::kPngOpaque,
                              [kind](Context&) { return paintGamePreview(kind); }));
    }
    files.push_back(image("quilvarine-icon.png", png, [](Context&) { return paintAppIcon(64); }));
}

// Panels, player boxes, particles, arrow, sky faces, felts, wood and the clock face.
void addTable(std::vector<DataFile>& files) {
    const auto png = ImageFormat::kPngAlpha;
    files.push_back(image("ingamehud.png", png, [](Context&) { return paintHudPanel(); }));
    files.push_back(image("highscore.png", png, [](Context&) { return paintHighScorePanel(); }));
    const std::pair<const char*, uint32_t> kBoxes[] = {{"PlayerBoxBlue.png", 0x3f8cff},
                                                       {"PlayerBoxYellow.png", 0xffd21f},
                                                       {"PlayerBoxGreen.png", 0x3fd95a}};
    for (const auto& [name, colour] : kBoxes) {
        const Colour c = rgb(colour);
        files.push_back(image(name, png, [c](Context&) { return paintPlayerBox(c); }));
    }
    // BMP output has no alpha. encodeBmp flattens through packed(), so any transparency in these
    // particles ends up as darker colour on black.
    files.push_back(
        image("Particle.bmp", ImageFormat::kBmp, [](Context&) { return paintParticle(false); }));
    files.push_back(image("smoke.particle.bmp", ImageFormat::kBmp,
                          [](Context&) { return paintParticle(true); }));
    files.push_back(image("pointingArrow.jpg", ImageFormat::kJpeg,
                          [](Context&) { return paintPointingArrow(); }));
    // The three sky files differ only in the argument to paintSky: 0 for the side, 1 for the top
    // and 2 for the bottom.
    files.push_back(image("skySide.jpg", ImageFormat::kJpeg, [](Context&) { return paintSky(0); }));
    files.push_back(image("skyTop.jpg", ImageFormat::kJpeg, [](Context&) { return paintSky(1); }));
    files.push_back(
        image("skyBottom.jpg", ImageFormat::kJpeg, [](Context&) { return paintSky(2); }));
    // Both felts use the same painter with a different colour pair and a different last argument.
    files.push_back(image("tableFelt.jpg", ImageFormat::kJpeg,
                          [](Context&) { return paintFelt(rgb(0x2a7f45), rgb(0x1d5e33), 61); }));
    files.push_back(image("tableFeltSF.jpg", ImageFormat::kJpeg,
                          [](Context&) { return paintFelt(rgb(0x2a5f8f), rgb(0x1c4468), 62); }));
    files.push_back(
        image("tableWood.jpg", ImageFormat::kJpeg, [](Context&) { return paintWood(); }));
    files.push_back(image("shotclockFace.png", ImageFormat::kPngOpaque,
                          [](Context&) { return paintClockFace(); }));
}

// A mesh step cannot fail: make runs build, serialises the result with writeXFile and always
// returns true.
DataFile mesh(std::string name, std::function<Mesh()> build) {
    return {std::move(name), [build](Context&, std::string& bytes) {
                bytes = writeXFile(build());
                return true;
            }};
}

// Nine meshes. makeSkyBox, makeCardPlane and makeShotClock are passed directly as builders, while
// the others are wrapped so they can take an argument.
void addMeshes(std::vector<DataFile>& files) {
    files.push_back(mesh("terrain.x", [] { return makeTerrain(false); }));
    files.push_back(mesh("terrainSF.x", [] { return makeTerrain(true); }));
    files.push_back(mesh("skybox.x", makeSkyBox));
    files.push_back(mesh("cardplane.x", makeCardPlane));
    files.push_back(mesh("Diamond.x", [] { return makeSuitMesh(1); }));
    files.push_back(mesh("Heart.x", [] { return makeSuitMesh(2); }));
    files.push_back(mesh("Club.x", [] { return makeSuitMesh(3); }));
    files.push_back(mesh("Spade.x", [] { return makeSuitMesh(4); }));
    files.push_back(mesh("shotclock.x", makeShotClock));
}

// One entry for each name in kSoundFileNames, chosen by the name's ending. Names ending in ".wav"
// become sound effects, and all others become sequences from makeSequence.
void addSounds(std::vector<DataFile>& files) {
    for (const char* name : kSoundFileNames) {
        const std::string n = name;
        // The compare is case-sensitive and needs at least one character before the ending. So
        // "x.wav" is an effect, while "x.WAV" or a bare ".wav" goes to makeSequence.
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".wav") == 0) {
            files.push_back({n, [n](Context&, std::string& bytes) {
                                 if (!makeSoundEffect(n, bytes)) {
                                     std::fprintf(stderr, "datagen: no effect for %s\n", n.c_str());
                                     return false;
                                 }
                                 return true;
                             }});
        } else {
            files.push_back(
                {n, [n](Context& ctx, std::string& bytes) { return makeSequence(ctx, n, bytes); }});
        }
    }
    // Appended after the sound list, so it is not one of kSoundFileNames. Its bytes come from
    // makeAudioPath, and the step always succeeds.
    files.push_back({"Audiopath1.aud", [](Context&, std::string& bytes) {
                         bytes = makeAudioPath();
                         return true;
                     }});
}

// Groups are appended in this order, which is also the order of entries in dataFiles();
// addCharacters adds its entries between the meshes and the sounds. Nothing here checks for
// repeated names.
std::vector<DataFile> makeTable() {
    std::vector<DataFile> files;
    addCards(files);
    addFonts(files);
    addToolkit(files);
    addScreens(files);
    addTable(files);
    addMeshes(files);
    addCharacters(files);
    addSounds(files);
    return files;
}

}  // namespace

// Built once, on the first call, as a function-local static, and returned by reference for the
// rest of the run. Building the table paints nothing; work happens only when an entry's make is
// called.
const std::vector<DataFile>& dataFiles() {
    static const std::vector<DataFile> files = makeTable();
    return files;
}

}  // namespace datagen
