// Paints the pictures of the 3D table: the heads-up and high-score panels, the player boxes,
// particles, the pointing arrow, the sky, the table's surfaces and the shot clock's face.
#pragma once

#include "canvas.h"
#include "context.h"

namespace datagen {

Canvas paintHudPanel();        // "ingamehud.png": header band rows 0-17, body band rows 62-79
Canvas paintHighScorePanel();  // "highscore.png": cap band rows 0-69, row band rows 72-94
Canvas paintPlayerBox(const Colour& colour);
Canvas paintParticle(bool smoke);
Canvas paintPointingArrow();
Canvas paintSky(int face);  // 0 side, 1 top, 2 bottom
Canvas paintFelt(const Colour& centre, const Colour& edge, uint32_t seed);
Canvas paintWood();
Canvas paintClockFace();

}  // namespace datagen
