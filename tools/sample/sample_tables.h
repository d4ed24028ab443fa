// The writers of each subsystem's tables in the sample game's image.
#pragma once

#include "sample/sample_image.h"

void sample_put_keyboard(sample_image *img);
void sample_put_dos(sample_image *img);
void sample_put_screens(sample_image *img);
void sample_put_gfx(sample_image *img);
void sample_put_sound(sample_image *img);
