// The solver instantiated for the Klondike position.
#include "ai/game_snap_shot_klondike.h"
#include "ai/solver_impl.h"

template class AISolver<AIGameSnapShotKlondike>;
