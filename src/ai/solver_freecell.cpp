// The solver instantiated for the Freecell position.
#include "ai/game_snap_shot_freecell.h"
#include "ai/solver_impl.h"

template class AISolver<AIGameSnapShotFreecell>;
