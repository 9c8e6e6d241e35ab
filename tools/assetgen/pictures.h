// The game's pictures other than the tank textures.
#pragma once

#include "image.h"

// The crate's five faces, laid out in the quarters its mesh uses.
Image paintCrate();
// The arena floor; it repeats without seams.
Image paintFloor();
// A hand-drawn map of the arena on a sheet of paper.
Image paintPaper();
// The health bar and the fixed bar beside it.
Image paintHealthGauge();
Image paintFixedGauge();
// Flares on transparency: the soft puff of smoke and fire, and a star-shaped glint.
Image paintSmokeFlare();
Image paintStarFlare();
// The whole control panel, 384 by 256, on transparency; the game shows it in six pieces.
Image paintControlPanel();
