// The cell models of the sample courses: what one map cell holds, described
// in the model's own frame (its road leaving north first), and built into a
// cell model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sample/sample_course_model.h"

// Sides of a cell, as bits of a mask: north (+Z), east (+X), south, west.
enum cm_side : uint8_t { SIDE_N = 1, SIDE_E = 2, SIDE_S = 4, SIDE_W = 8 };

enum class cm_terrain : uint8_t { grass, crops, plough, forest, water, sand, mound };
enum class cm_road : uint8_t { none, asphalt, gravel, cobbles, bridge };
enum class cm_feature : uint8_t {
  none, start, finish, rain, snow, wind, crest, dip, ramp, walls, village,
  crossing  // the road crosses a railway
};
enum class cm_building : uint8_t { none, house, barn, church, lighthouse };

struct cell_plan {
  cm_terrain terrain = cm_terrain::grass;
  cm_road road = cm_road::none;
  uint8_t road_sides = 0;  // in the model's frame: N|S straight, S|E curve, N|S|E junction, N dead end
  cm_feature feature = cm_feature::none;
  cm_building building = cm_building::none;  // its front faces north
  uint8_t drop_sides = 0;  // sides whose neighbour lies lower: a bank (land) or a shore (water)
  int16_t ramp_south = 0, ramp_north = 0;  // road height at the south and north edge (ramps)
  uint8_t variant = 0;     // another layout of trees and sprites
  uint8_t roadside = 0;    // beside a plain road: 0 open, 1 trees and a fence, 2 telegraph poles and a hedge
  bool roadside_posts = true;
  uint8_t rail_sides = 0;  // the railway, in the model's frame: N|S through, N the end of the line
                           // (a station and its turning loop); E|W across a level crossing

  std::string key() const;  // equal keys build equal models
};

// The road of a straight cell: half its width and the height steps of a
// map level (vertex and world units).
constexpr int CELL_HALF = 2048;
constexpr int ROAD_HALF = 240;
constexpr int LEVEL_STEP = 256;
constexpr int LANE_OFFSET = 120;  // lane centre from the road's centre line
// The railway: two tracks this far either side of its centre line, each a
// pair of rails; trains keep to the right as cars do.
constexpr int RAIL_TRACK = 128;
// The lighthouse's lamp stands this high above its cell.
constexpr int LIGHTHOUSE_LAMP_Y = 768;

cell_model cell_build(const cell_plan &plan);
// The road height of a cell at a point of its own frame (ramps, crests and
// dips rise and fall along z).
int cell_road_height(const cell_plan &plan, int z);
// How many faces of a model built with roadside posts are the posts (the
// last faces): the same cell without them is a trim entry.
int cell_post_faces(const cell_plan &plan);
// The turning loop at the end of the line, in the model's frame: from the
// west track at the north edge round to the east track (vertex units).
struct rail_point {
  int x, z;
};
std::vector<rail_point> cell_rail_loop();
