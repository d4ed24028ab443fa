// The sound driver's tick: the music sequencer and the effects, run by the
// timer on every tick while the driver is installed.
#pragma once

void snd_tick(int unused);
