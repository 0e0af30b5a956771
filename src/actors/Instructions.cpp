#include "actors/Instructions.h"
