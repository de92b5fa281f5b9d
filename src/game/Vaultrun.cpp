#include "game/Vaultrun.h"
