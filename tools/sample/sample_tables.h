// The writers of each subsystem's tables in the sample game's image.
#pragma once

#include "sample/sample_image.h"

void sample_put_keyboard(sample_image *img);
void sample_put_dos(sample_image *img);
void sample_put_screens(sample_image *img);
void sample_put_gfx(sample_image *img);
void sample_put_sound(sample_image *img);
// HCD.CFG's name and mode, the resident pictures' names, the exit texts,
// the graphics mode, the menus' names, tails and texts, the joystick table.
void sample_put_menus(sample_image *img);
// The replay panel's texts.
void sample_put_overlays(sample_image *img);
// The places of the clip operands that the race's view set-up rewrites.
void sample_put_race(sample_image *img);
