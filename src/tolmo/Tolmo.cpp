#include "tolmo/Tolmo.h"
