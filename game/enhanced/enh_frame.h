// The enhanced view's records, shared by its modules: the frame record that
// holds what one game frame drew (and the far scenery built for it), the
// view interpolated for one window frame, and the presentation record.
#pragma once

#include <cstdint>

#include "enhanced/enhanced.h"

constexpr int ENH_VERTICES = 1600;      // the game's vertex arrays
constexpr int ENH_FACES = 1600;         // the game's face records
constexpr int ENH_OBJECTS = 160;        // the object table
constexpr int ENH_SPRITE_SLOTS = 320;   // the sprite table
constexpr int ENH_GAME_SPRITES = 152;   // the frame's sprite list
constexpr int ENH_FAR_SPRITES = 8192;   // far sprites appended after the game's
constexpr int ENH_SPRITES = ENH_GAME_SPRITES + ENH_FAR_SPRITES;
constexpr int ENH_FAR_VERTICES = 65536;
constexpr int ENH_FAR_FACES = 65536;
constexpr int ENH_KIND_ATTRS = 64;      // kind attribute bytes, by the 6-bit sprite kind
constexpr int ENH_OV_PRIMS = 64;        // overlay primitives of a frame
constexpr int ENH_OV_PIXELS = 8192;     // overlay pixel entries of a frame
constexpr int ENH_VIEW_BYTES = 30720;   // the view buffer, 320 x 96
constexpr int ENH_MIRROR_COLS = 88;
constexpr int ENH_MIRROR_ROWS = 19;
constexpr int ENH_MIRROR_BYTES = ENH_MIRROR_COLS * ENH_MIRROR_ROWS;

// One object of the frame.
struct EnhObject {
  uint16_t x, z, y8, heading, type;  // obj_x, obj_z, obj_y8, obj_heading, obj_type
  uint16_t vstart, vcount;           // its own vertices (0, 0 when it has none to move)
  int32_t far_vstart, far_vcount;    // its far model's vertices (far scenery)
  int32_t far_base_x, far_base_z;    // the far model's base point (vertex units, camera-relative)
  uint32_t raw;                      // obj_vcount << 16 | obj_vstart as the game left them
};

// One sprite: the game's (from the frame's sprite list) or a far one.
struct EnhSprite {
  uint16_t slot;  // sprite-table entry; 0xFFFF for far scenery's own sprites
  uint16_t id;    // spr_id of the entry
  int32_t x, y, z;
};

// A far face: the flag bits of the model face's word 0 (bits 11-15) in the
// low half and of its word 3 (bits 11-15) in the high half, its colour word
// and four vertex indices that count from the frame's game vertex count.
struct EnhFarFace {
  uint32_t flags;
  uint16_t colour;
  uint32_t v[4];
};

// An overlay primitive recorded while the game drew its windscreen overlays.
enum { ENH_OV_PIXEL_RUN = 0, ENH_OV_QUAD = 1, ENH_OV_LINE = 2 };
struct EnhOvPrim {
  int32_t type;
  int32_t first, count;  // pixel run: its range of pixel entries
  float x[4], y[4];      // quad corners, line ends (pixels, rows)
  uint16_t colour;       // colour word
  uint8_t flag;          // quads: the game's lighting flag
};

struct EnhFrame {
  uint8_t valid;
  uint64_t time_ns;  // host_tick_ns at capture

  uint16_t frame;
  uint16_t view_last_col;
  uint8_t view_width16;
  uint16_t view_rows;
  uint16_t mirror_x_base;
  uint8_t mirror, chase, menu, night;

  uint16_t cam_x, cam_z;    // world units
  uint16_t cam_x4, cam_z4;  // vertex units
  uint16_t heading;
  int16_t cam_y;
  int16_t horizon_row;
  int16_t pitch;
  int8_t roll;

  uint16_t sky_colour, ground_colour;
  uint8_t sky_index, sky_gradient;

  int32_t vertex_count, face_count, parked_vertices;
  int16_t vx[ENH_VERTICES], vy[ENH_VERTICES], vz[ENH_VERTICES];
  uint16_t faces[ENH_FACES][5];
  uint16_t face_order[ENH_FACES];

  int32_t object_count;
  EnhObject objects[ENH_OBJECTS];

  uint8_t point_sizes[4];
  uint8_t line_widths[4];

  int32_t sprite_count;  // the game's sprites (at most 152)
  EnhSprite sprites[ENH_SPRITES];

  // Far scenery.
  int32_t far_vertex_count, far_face_count;
  int32_t far_x[ENH_FAR_VERTICES], far_z[ENH_FAR_VERTICES];  // camera-relative, vertex units
  int16_t far_y[ENH_FAR_VERTICES];
  EnhFarFace far_faces[ENH_FAR_FACES];

  int32_t sprite_total;  // the game's sprites and the far ones
  uint16_t spr_fixed_count;
  uint16_t built_cell;
  uint16_t view_dir;
  uint16_t sprite_proj_word;
  uint16_t far_dist;
  uint8_t sprite_kind_attr[ENH_KIND_ATTRS];
  uint8_t sprite_scale_sel;

  int32_t ov_prim_count, ov_pixel_count;
  EnhOvPrim ov_prims[ENH_OV_PRIMS];
  int32_t ov_pixels[ENH_OV_PIXELS];  // view-buffer offset << 8 | colour

  uint8_t view_copy[ENH_VIEW_BYTES];
};

// The newest captured frame and the one before.
extern EnhFrame *enh_cur;
extern EnhFrame *enh_prev;

// The camera and the scene's positions for one window frame.
struct EnhView {
  double x4, z4, y, heading, row, pitch, shear, half;
  int8_t roll;  // the roll byte of enh_cur
  float X[ENH_VERTICES + ENH_FAR_VERTICES];
  float Y[ENH_VERTICES + ENH_FAR_VERTICES];
  float Z[ENH_VERTICES + ENH_FAR_VERTICES];
  double obj_heading[ENH_OBJECTS];
  float spr_x[ENH_SPRITES], spr_y[ENH_SPRITES], spr_z[ENH_SPRITES];
};

extern EnhView enh_view;

// Where the game last put its 3D view on the screen.
struct EnhPresent {
  uint8_t shown;
  int x0, y0;      // screen column and row of view pixel (0, 0)
  int width;       // view width in pixels
  int rows;        // view_rows
  uint8_t cut;     // the cockpit layout is on screen (the mirror cuts the view)
  int first_row;   // first view row that may be pasted
  uint8_t mirror_ok;
  uint8_t view[ENH_VIEW_BYTES];       // the view buffer at presentation
  uint8_t captured[ENH_VIEW_BYTES];   // the frame record's view_copy
  uint8_t mirror[ENH_MIRROR_BYTES];   // the mirror buffer
};

extern EnhPresent enh_present;
