// Tool (not shipped): lays generated pictures of the data folder out on one labelled sheet.
//   make_contact_sheet <data folder> <data-src folder> <output.png>
// The pictures shown are listed in data-src/contact-sheet.txt, one row of names a line.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "context.h"
#include "decoders.h"
#include "encoders.h"
#include "output_folder.h"

namespace {

constexpr int kCell = 116;  // thumbnail box
constexpr int kLabel = 16;  // name under it
constexpr int kGap = 8;

}  // namespace

// Argument errors exit with 2, and a missing input or a picture that cannot be decoded or written
// exits with 1.
int main(int argc, char** argv) {
    using namespace datagen;
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: make_contact_sheet <data folder> <data-src folder> <out.png>\n");
        return 2;
    }
    // The data-src folder doubles as the context's source folder, so the face table is read from
    // its fonts/faces.txt, while the font files come from the fixed system folder.
    Context ctx(argv[2], "/usr/share/fonts/truetype");
    std::string list;
    // The faces must be opened here before face("sans") is asked for below, because face aborts
    // the tool on a role it does not know.
    if (!ctx.openFaces() || !readSource(std::string(argv[2]) + "/contact-sheet.txt", list)) {
        return 1;
    }
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(list);
    std::string line;
    size_t columns = 0;
    // Blank and '#' lines are skipped, names are split on whitespace, and the longest row sets the
    // column count; a line of only spaces still adds an empty row that takes up height.
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream names(line);
        std::vector<std::string> row;
        for (std::string name; names >> name;) {
            row.push_back(name);
        }
        columns = std::max(columns, row.size());
        rows.push_back(row);
    }
    // For example, 3 columns give 3 * (116 + 8) + 8 = 380 pixels wide, and 2 rows give 2 * (116 +
    // 16 + 8) + 8 = 288 high.
    const int width = static_cast<int>(columns) * (kCell + kGap) + kGap;
    const int height = static_cast<int>(rows.size()) * (kCell + kLabel + kGap) + kGap;
    Canvas sheet(width, height, rgb(0x24352b));
    TextPainter& label = ctx.face("sans");
    label.setPixelSize(11);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const std::string& name = rows[r][c];
            std::string bytes;
            DecodedImage image;
            if (!readSource(std::string(argv[1]) + "/" + name, bytes) ||
                !decodeImage(bytes, image)) {
                std::fprintf(stderr, "make_contact_sheet: cannot show %s\n", name.c_str());
                return 1;
            }
            const int x = kGap + static_cast<int>(c) * (kCell + kGap);
            const int y = kGap + static_cast<int>(r) * (kCell + kLabel + kGap);
            // Checks behind pictures with alpha, so that their transparency shows.
            for (int py = 0; py < kCell; ++py) {
                for (int px = 0; px < kCell; ++px) {
                    sheet.set(x + px, y + py,
                              ((px / 8 + py / 8) % 2) ? rgb(0x4a5a50) : rgb(0x3a4a40));
                }
            }
            const Canvas& pic = image.canvas;
            // Pictures are only ever shrunk, never enlarged: a 256x128 picture gets min(116/256,
            // 116/128) = 0.453, becoming 116x58 and drawn 29 pixels down so it sits centred.
            const float scale = std::min(1.0f, std::min(static_cast<float>(kCell) / pic.width(),
                                                        static_cast<float>(kCell) / pic.height()));
            // The clamp to 1 keeps a very thin picture from scaling to zero pixels.
            const int w = std::max(1, static_cast<int>(pic.width() * scale));
            const int h = std::max(1, static_cast<int>(pic.height() * scale));
            sheet.draw(pic.scaledTo(w, h), x + (kCell - w) / 2, y + (kCell - h) / 2);
            // The label is centred under the cell, 12 pixels into its 16-pixel strip.
            label.drawCentred(sheet, name, x + kCell / 2.0f, y + kCell + 12, rgb(0xe8efe9));
        }
    }
    std::string png;
    bool changed = false;
    const std::string out = argv[3];
    // The output path is split at its last slash into a folder and a file name; with no slash, the
    // current folder and the whole name are used.
    const size_t slash = out.rfind('/');
    OutputFolder folder(slash == std::string::npos ? "." : out.substr(0, slash));
    if (!encodeImage(sheet, ImageFormat::kPngOpaque, png) ||
        !folder.write(out.substr(slash == std::string::npos ? 0 : slash + 1), png, changed)) {
        return 1;
    }
    return 0;
}
