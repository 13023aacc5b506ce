// The solver instantiated for the Ruvod Adad position.
#include "ai/game_snap_shot_ruvod.h"
#include "ai/solver_impl.h"

template class AISolver<AIGameSnapShotSpeedFrog>;
