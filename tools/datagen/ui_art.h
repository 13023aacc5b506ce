// Paints the pictures of the control toolkit, the loading screen, the cursors and the
// screens: buttons, arrows, check boxes, drop-downs, icons, logo, clouds, backgrounds and the
// game-type previews.
#pragma once

#include <string>

#include "canvas.h"
#include "context.h"

namespace datagen {

enum class ButtonState { kNormal, kHighlight, kPressed, kDisabled };

Canvas paintCursorArrow();
Canvas paintCursorBeam();
Canvas paintLoadingPart(Context& ctx, int number);  // loading2 .. loading8
Canvas paintTextureNotSet();
Canvas paintMenuButton(ButtonState state);
Canvas paintButtonArrow(int width, int height);
Canvas paintCheckBox(bool checked);
Canvas paintFocusStipple();
Canvas paintScrollButton(bool up, ButtonState state);
Canvas paintComboArrow();
Canvas paintMessageIcon(Context& ctx, bool question);
Canvas paintLogo(Context& ctx, int width, int height);
// The desktop icon, square: two cards, a back under an ace of hearts, on the table's green.
Canvas paintAppIcon(int size);
Canvas paintCloud(int width, int height, uint32_t seed);
Canvas paintBackground(Context& ctx, bool lobby);
// kind: 0 Klondike, 1 Freecell, 2 thirteen, 3 Golf, 4 Ruvod Adad.
Canvas paintGamePreview(int kind);
// The two menu pictures: the table with a fan of cards, and a solitaire spread.
Canvas paintMenuPicture(Context& ctx, bool solo);

}  // namespace datagen
