// The game's door to its sound driver: start and stop, music for each state
// of the game, the numbered sound effects and the engine note.
#pragma once

#include <cstdint>

void snd_init();
void snd_shutdown();
void sfx_play(uint8_t code);
void sfx_play_ax(uint8_t code);
int music_for_state(uint8_t station);
void music_play_theme();
void engine_sound();
