#include "game/security/PickLocks.h"
