// Screens, messages and the title. The boxes are drawn once the graphics
// library is in; until then a message is only noted on standard error.
#include "flow/flow_screens.h"

#include <cstdio>

void message_box(int n) { fprintf(stderr, "message %d\n", n); }
