// The solver instantiated for the Golf position.
#include "ai/game_snap_shot_golf.h"
#include "ai/solver_impl.h"

template class AISolver<AIGameSnapShotGolf>;
