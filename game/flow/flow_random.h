// The game's random generator, shared by the flow, the renderer, the palette
// effects and the race.
#pragma once

// The next value of the game's random generator (its state: random_seed):
// 0..32767.
int hcd_random();
