// The solver instantiated for the 13 Do Daz Uzavud position.
#include "ai/game_snap_shot_thirteen.h"
#include "ai/solver_impl.h"

template class AISolver<AIGameSnapShot13InMiddle>;
