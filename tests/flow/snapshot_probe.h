// Probes of the BMP snapshots that the game program writes (HCD_SNAPSHOT_DIR):
// a few game pixels whose colours say which screen was shown.
#pragma once

#include <SDL3/SDL.h>

#include <cstdlib>
#include <iterator>

struct rgb {
  int r, g, b;
};

// The colour of game pixel (x, y) of a snapshot.
inline bool snapshot_pixel(SDL_Surface *s, int x, int y, rgb *out) {
  int scale = s->w / 320;
  Uint8 r, g, b, a;
  if (!SDL_ReadSurfacePixel(s, x * scale, y * scale, &r, &g, &b, &a)) return false;
  *out = {r, g, b};
  return true;
}

inline bool near(rgb c, rgb want) {
  return std::abs(c.r - want.r) <= 8 && std::abs(c.g - want.g) <= 8 && std::abs(c.b - want.b) <= 8;
}

// The fixed colours 0, 1, 7, 9, 15 at 8 bits.
constexpr rgb BLACK = {0, 0, 0}, BLUE = {0, 0, 170}, GREY = {170, 170, 170}, LIGHT_BLUE = {85, 85, 255},
              WHITE = {255, 255, 255};

struct probe {
  int x, y;
  rgb want;
};

// The main menu: the blue ground, box 1's black outer and light blue inner frame.
constexpr probe MAIN_MENU[] = {{160, 8, BLUE}, {2, 170, BLACK}, {3, 170, LIGHT_BLUE}, {319, 130, BLUE}};
// The car screen: the white line under the top-left picture, its white
// frame, the grey frame of the panel below.
constexpr probe CAR_SCREEN[] = {{50, 83, WHITE}, {0, 40, WHITE}, {0, 150, GREY}};

inline bool matches(SDL_Surface *s, const probe *probes, size_t n) {
  for (size_t i = 0; i < n; i++) {
    rgb c;
    if (!snapshot_pixel(s, probes[i].x, probes[i].y, &c) || !near(c, probes[i].want)) return false;
  }
  return true;
}
