// Models of the sample courses in the game's formats, built from faces and
// vertices a person can read: the cell models of MENUSCN.DAT and the stage
// files (a directory of offsets, entries of 1..16 trimming the previous
// model), the vehicle models and the sprite records they carry.
//
// Cell coordinates: x east, z north and y up, all in vertex units (4 to a
// world unit): a cell spans -2048..2048 around its centre, heights count from
// the cell's base height (a map level is 256 high). The projection measures a
// height against a distance in the same unit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Colour codes of the 3D world (the remap and pair_colours give each its
// drawing colours by day and at night). Codes 7 and 8 change with the time of
// day: 7 is a window (dark by day, lit at night), 8 a lamp (off by day, a glow
// at night); snow turns the vegetation codes 2, 3 and 10 white.
enum cm_colour : uint8_t {
  C_BLACK = 0, C_WATER = 1, C_GRASS = 2, C_FOREST = 3, C_ROOF = 4, C_ROCK = 5, C_EARTH = 6,
  C_WINDOW = 7, C_LAMP = 8, C_ASPHALT = 9, C_MEADOW = 10, C_SAND = 11, C_BRICK = 12,
  C_CONCRETE = 13, C_YELLOW = 14, C_WHITE = 15,
  // Solid colours (vga_solid_colours), the same by day and at night.
  C_PAINT_RED = 16, C_PAINT_BLUE = 17, C_PAINT_WHITE = 18, C_PAINT_YELLOW = 19,
  C_PAINT_GREEN = 20, C_TYRE = 21, C_CHROME = 22, C_GLASS = 23, C_PAINT_ORANGE = 24,
  C_CARGO = 25, C_TAIL_LAMP = 26, C_HEAD_LAMP = 27, C_BANNER_RED = 28, C_BANNER_WHITE = 29,
  C_POLICE_BLUE = 30, C_SIGN_GREEN = 31,
};

// Face classes (the high byte of face word 3): what a face is to the car.
enum cm_class : uint8_t {
  K_WALL = 0x08,      // solid: a crash, or a bounce at walking pace
  K_DECOR = 0x18,     // seen only
  K_WATER = 0x70,     // surface 14: the car sinks
  K_GRASS = 0x78,     // surface 15: off the road
  K_ROAD = 0x80,      // surface 16: asphalt
  K_GRAVEL = 0x88,    // surface 17: a gravel track
  K_ROUGH = 0x90,     // surface 18: a ploughed field
  K_COBBLES = 0x98,   // surface 19: a village street
  K_DECK = 0xA0,      // surface 20: a bridge deck (also a ceiling seen from below)
  K_WIND = 0xE0,      // surface 28
  K_RAIN = 0xE8,      // surface 29
  K_SNOW = 0xF0,      // surface 30
  K_FINISH = 0xF8,    // surface 31
  // Vehicle lamps (recoloured every frame).
  K_HEAD_LAMP = 0x28, K_TAIL_LAMP = 0x48, K_VEHICLE = 0x18,
  // Recoloured every frame too: a police car's beacon (flashing while it
  // gives chase) and a level crossing's warning lights (flashing while the
  // gate is down).
  K_BEACON = 0x50, K_CROSSING_LAMP = 0x60,
};

struct cm_point {
  int x, y, z;
};

struct cell_model {
  std::vector<int16_t> ys, xs, zs;
  std::vector<uint16_t> faces;    // four words a face
  std::vector<int16_t> sprites;   // four words a sprite: id, dX, dZ, dY (world units)

  // A vertex (an equal one is shared).
  uint16_t vertex(cm_point p);
  uint16_t vertex(int x, int y, int z) { return vertex({x, y, z}); }
  int face_count() const { return int(faces.size() / 4); }
  int vertex_count() const { return int(ys.size()); }

  // Faces: a class, colour codes A and B (a two-colour dither when they
  // differ), and for ground faces the depth key of the farthest vertex.
  void quad(cm_class k, uint8_t a, uint8_t b, cm_point p0, cm_point p1, cm_point p2, cm_point p3,
            bool by_max = false);
  void tri(cm_class k, uint8_t a, uint8_t b, cm_point p0, cm_point p1, cm_point p2, bool by_max = false);
  // A line, thin (width code 0) or as wide as line_widths[width].
  void line(cm_class k, uint8_t colour, cm_point p0, cm_point p1, int width = 0);
  // A point lamp of size point_sizes[size].
  void point(cm_class k, uint8_t colour, cm_point p, int size = 0);
  // A sprite of the stage's sprite file standing at p (its X and Z stored
  // in world units).
  void sprite(uint16_t id, cm_point p);

  // The model in the game's format: counts, vertex arrays, faces, sprites.
  std::vector<uint8_t> bytes() const;
};

// A vehicle model: the near model, a distant one of a few faces, and its
// front along +X.
struct vehicle_model {
  cell_model near_model, far_model;
  std::vector<uint8_t> bytes() const;
};

// A directory of models: entry i is the offset of model i from the
// directory's start, or a trim count 1..16 (the previous model without its
// last faces).
struct model_directory {
  std::vector<std::vector<uint8_t>> models;  // empty = a trim entry
  std::vector<uint16_t> trims;
  int add(const std::vector<uint8_t> &model);  // index of the new entry
  int add_trim(int faces);                      // trims the entry before it
  // The directory with `entries` entries (missing ones repeat the first
  // model) and the models behind it.
  std::vector<uint8_t> bytes(int entries) const;
};
