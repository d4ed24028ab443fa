// The sound driver. Until the music sequencer lands, a tick does nothing.
#include "sound/driver.h"

void snd_tick(int) {}
