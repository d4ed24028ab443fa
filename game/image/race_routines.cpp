// The race's routine table: empty until the modules install their routines.
#include "image/race_routines.h"

race_routine_table race_routines = {};

void race_routines_reset() { race_routines = {}; }
