// The enhanced view's frames: the capture of a drawn game frame, the overlay
// recorder, the camera between two game frames, the presentation record and
// the paste over the pixels that still show the game's view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "enhanced/enh_compose.h"
#include "enhanced/enh_frame.h"
#include "enhanced/enh_raster.h"
#include "enhanced/enhanced.h"
#include "gfx/gfx.h"
#include "hcd_test_support.h"
#include "host/host.h"
#include "image/ds_map.h"
#include "image/mem.h"

namespace {

// Paragraphs of the buffers these tests give the game.
constexpr uint16_t VIEW_SEG = 0x6000;
constexpr uint16_t MIRROR_SEG = 0x6800;
constexpr uint16_t FACE_SEG = 0x7000;
constexpr uint16_t FACE_ORDER = 16000;  // the order array follows the face records

// One game frame period at the default pace, as the view computes it.
double frame_period_ns() { return host_frame_ticks() * 8192.0 / 1193182.0 * 1e9; }

class EnhFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    test_load_sample_image();
    enh_init(true, 1, 1, 100, 70, 0);
    enh_stop();
    enh_settings_reread();
    ds_set_u16(ds::view_buf_seg, VIEW_SEG);
    ds_set_u16(ds::mirror_buf_seg, MIRROR_SEG);
    ds_set_u32(ds::face_buf_ptr, far_make(FACE_SEG, 0));
    ds_set_u32(ds::face_order_ptr, far_make(FACE_SEG, FACE_ORDER));
    ds_set_u16(ds::view_rows, 96);
    ds_set_u16(ds::view_last_col, 320 * 32 - 32);
    ds_set_u8(ds::view_width16, 20);
    ds_set_u8(ds::chase_view, 1);
    ds_set_u8(ds::menu_view, 0);
  }
  void TearDown() override {
    unsetenv("HCD_ENH_BLEND");
    unsetenv("HCD_ENH_COMPARE");
    enh_settings_reread();
    enh_stop();
  }

  // A game frame drawn with this camera, captured at `t_ns`.
  void frame(uint16_t x4, uint16_t heading, int16_t y, uint64_t t_ns) {
    ds_set_u16(ds::cam_x4, x4);
    ds_set_u16(ds::cam_heading, heading);
    ds_set_i16(ds::cam_y, y);
    enh_frame_drawn();
    enh_cur->time_ns = t_ns;
    enh_pair_update();
  }
};

// ---- the camera -------------------------------------------------------------------------

struct camera_case {
  const char *what;
  int delay;
  uint16_t x4_prev, x4_cur, heading_prev, heading_cur;
  int16_t y_prev, y_cur;
  double periods_after;  // window frame time after the newest capture, in frame periods
  bool pair;
  double x4, heading;  // the view's (heading modulo 65536)
};

const camera_case CAMERA_CASES[] = {
    {"delay 100: at the newest frame's time, the previous camera", 100, 1000, 2000, 0, 0, 0, 0, 0, true, 1000, 0},
    {"delay 100: a period later, the newest camera", 100, 1000, 2000, 0, 0, 0, 0, 1, true, 2000, 0},
    {"delay 100: half way", 100, 1000, 2000, 0, 0, 0, 0, 0.5, true, 1500, 0},
    {"delay 0: at the newest frame's time, the newest camera", 0, 1000, 2000, 0, 0, 0, 0, 0, true, 2000, 0},
    {"delay 0: extrapolated up to 1.5 periods", 0, 1000, 2000, 0, 0, 0, 0, 3, true, 3500, 0},
    {"heading 65000 to 200 is a turn of 736", 100, 1000, 1000, 65000, 200, 0, 0, 0.5, true, 1000, 65368},
    {"a height change of 600 breaks the pair", 100, 1000, 2000, 0, 0, 0, 600, 0, false, 2000, 0},
    {"a height change of 511 keeps it", 100, 1000, 2000, 0, 0, 0, 511, 1, true, 2000, 0},
    {"a step of 6144 breaks the pair", 100, 1000, 7144, 0, 0, 0, 0, 0, false, 7144, 0},
};

TEST_F(EnhFrames, CameraBetweenTwoGameFrames) {
  for (const camera_case &c : CAMERA_CASES) {
    SCOPED_TRACE(c.what);
    enh_init(true, 1, 1, c.delay, 70, 0);
    enh_stop();
    enh_settings_reread();
    uint64_t t0 = 1000000000ull, p = uint64_t(frame_period_ns());
    frame(c.x4_prev, c.heading_prev, c.y_prev, t0);
    frame(c.x4_cur, c.heading_cur, c.y_cur, t0 + p);
    EXPECT_EQ(enh_pair_ok(), c.pair);
    view_compute(t0 + p + uint64_t(c.periods_after * double(p)));
    EXPECT_NEAR(enh_view.x4, c.x4, 0.01);
    EXPECT_NEAR(std::fmod(enh_view.heading + 65536.0, 65536.0), c.heading, 0.01);
  }
}

TEST_F(EnhFrames, BlendSpanBelowAVigintileActsAsOne) {
  const std::pair<const char *, double> cases[] = {{"0.01", 0.05}, {"0.5", 0.5}, {"", 1.0}, {"junk", 0.05}};
  for (const auto &[text, span] : cases) {
    setenv("HCD_ENH_BLEND", text, 1);
    enh_settings_reread();
    EXPECT_DOUBLE_EQ(enh_blend_span(), span) << text;
  }
}

TEST_F(EnhFrames, StopEndsThePairAndHidesThePicture) {
  uint64_t p = uint64_t(frame_period_ns());
  frame(1000, 0, 0, p);
  frame(1100, 0, 0, 2 * p);
  enh_view_presented();
  ASSERT_TRUE(enh_pair_ok());
  ASSERT_TRUE(enh_present.shown);
  enh_stop();
  EXPECT_FALSE(enh_pair_ok());
  EXPECT_FALSE(enh_present.shown);
  EXPECT_FALSE(enh_cur->valid);
  EXPECT_FALSE(enh_prev->valid);
  std::vector<uint32_t> out(320 * 200);
  uint32_t palette[256] = {};
  EXPECT_EQ(enh_compose(out.data(), palette), 0);
}

// ---- capture ----------------------------------------------------------------------------

TEST_F(EnhFrames, CaptureTakesTheFramesSceneWithinItsTables) {
  ds_set_u16(ds::vertex_count, 2000);  // above the arrays: 1600 kept
  ds_set_u16(ds::face_count, 3);
  ds_set_u16(uint16_t(ds::parked_counts + 2), 10);
  ds_set_i16(uint16_t(ds::vtx_x + 2 * 12), -5);
  ds_set_i16(uint16_t(ds::vtx_y + 2 * 12), 77);
  ds_set_u16(uint16_t(ds::vtx_z + 2 * 12), 0xFFFF);
  for (int i = 0; i < 3; i++)
    for (int w = 0; w < 5; w++) seg_wr16(FACE_SEG, uint16_t(10 * i + 2 * w), uint16_t(100 * i + w));
  // Draw order: face 2, face 0, then a pointer outside the faces (kept as its position).
  const uint16_t order[3] = {20, 0, 0x500};
  for (int j = 0; j < 3; j++) seg_wr16(FACE_SEG, uint16_t(FACE_ORDER + 2 * j), order[j]);
  // Objects: 0 the player's car (own vertices only in the chase view), 1 a
  // moving car with vertices past the parked ones, 2 one with vertices among
  // the parked ones, 3 one of class 0.
  ds_set_u16(ds::obj_count, 4);
  const uint16_t types[4] = {0x2001, 0x2005, 0x2005, 0x0005};
  const uint16_t starts[4] = {20, 30, 5, 40};
  for (uint16_t i = 0; i < 4; i++) {
    ds_set_u16(uint16_t(ds::obj_type + 2 * i), types[i]);
    ds_set_u16(uint16_t(ds::obj_vstart + 2 * i), starts[i]);
    ds_set_u16(uint16_t(ds::obj_vcount + 2 * i), 8);
  }
  ds_set_u16(ds::sprite_list_count, 200);  // above the list: 152 kept
  ds_set_u16(uint16_t(ds::sprite_list + 2), 2 * 17);
  ds_set_u16(uint16_t(ds::spr_id + 2 * 17), 0x0047);
  ds_set_i16(uint16_t(ds::spr_x + 2 * 17), -300);
  for (int i = 0; i < 64; i++) ds_set_u8(uint16_t(ds::sprite_kind_attr + i), uint8_t(i + 1));
  ds_set_u8(ds::cam_roll, 0xFE);
  ds_set_u8(ds::mirror_on, 1);
  ds_set_u8(ds::outside_layout, 0);
  seg_wr8(VIEW_SEG, 5, 0x33);

  frame(1234, 0x4000, -20, 1);
  const EnhFrame &f = *enh_cur;
  EXPECT_TRUE(f.valid);
  EXPECT_EQ(f.vertex_count, 1600);
  EXPECT_EQ(f.face_count, 3);
  EXPECT_EQ(f.vx[12], -5);
  EXPECT_EQ(f.vy[12], 77);
  EXPECT_EQ(f.vz[12], -1);
  EXPECT_EQ(f.faces[2][4], 204);
  EXPECT_EQ(f.face_order[0], 2);
  EXPECT_EQ(f.face_order[1], 0);
  EXPECT_EQ(f.face_order[2], 2);
  EXPECT_EQ(f.object_count, 4);
  EXPECT_EQ(f.objects[0].vcount, 8);  // the chase view
  EXPECT_EQ(f.objects[1].vstart, 30);
  EXPECT_EQ(f.objects[2].vcount, 0);
  EXPECT_EQ(f.objects[3].vcount, 0);
  EXPECT_EQ(f.objects[2].raw, (8u << 16) | 5u);
  EXPECT_EQ(f.sprite_count, 152);
  EXPECT_EQ(f.sprites[1].slot, 17);
  EXPECT_EQ(f.sprites[1].id, 0x47);
  EXPECT_EQ(f.sprites[1].x, -300);
  EXPECT_EQ(f.sprite_kind_attr[63], 64);  // 64 kind attributes, by the 6-bit kind
  EXPECT_EQ(f.roll, -2);
  EXPECT_TRUE(f.mirror);
  EXPECT_TRUE(f.chase);
  EXPECT_EQ(f.heading, 0x4000);
  EXPECT_EQ(f.view_copy[5], 0x33);
  double cam[ENH_CAM_TERMS];
  enh_camera_vector(&f, cam);
  EXPECT_DOUBLE_EQ(cam[6], 0.25);   // roll -2: shear 2^-2, positive for a negative roll
  EXPECT_DOUBLE_EQ(cam[7], 0.125);  // half 2^-3
}

// ---- the overlay recorder ----------------------------------------------------------------

TEST_F(EnhFrames, OverlayRecorderKeepsChangedPixelsQuadsAndLines) {
  enh_ov_begin();
  seg_wr8(VIEW_SEG, 100, 7);
  seg_wr8(VIEW_SEG, 30719, 9);
  enh_ov_pixels();  // two entries, one run
  seg_wr8(VIEW_SEG, 200, 8);
  enh_ov_skip();    // described otherwise: not recorded
  enh_ov_pixels();  // nothing new: no run
  // A quad by the vertex numbers at DS:BC85.., a line by vertex byte offsets.
  const uint16_t corners[4] = {1591, 1588, 1589, 1590};
  for (int k = 0; k < 4; k++) {
    ds_set_u16(uint16_t(ds::overlay_faces + 8 + 2 * k), corners[k]);
    ds_set_u16(uint16_t(ds::vtx_sx + 2 * corners[k]), uint16_t(32 * (10 + k)));
    ds_set_i16(uint16_t(ds::vtx_sy + 2 * corners[k]), int16_t(50 + k));
  }
  enh_ov_quad(0, 0, 0, 0, uint16_t(ds::overlay_faces + 8), 0x1234, 1);
  enh_ov_line(2 * 1589, 2 * 1590, 0, 0x0505);
  frame(0, 0, 0, 1);

  const EnhFrame &f = *enh_cur;
  ASSERT_EQ(f.ov_prim_count, 3);
  ASSERT_EQ(f.ov_pixel_count, 2);
  EXPECT_EQ(f.ov_prims[0].type, ENH_OV_PIXEL_RUN);
  EXPECT_EQ(f.ov_prims[0].first, 0);
  EXPECT_EQ(f.ov_prims[0].count, 2);
  EXPECT_EQ(f.ov_pixels[0], (100 << 8) | 7);
  EXPECT_EQ(f.ov_pixels[1], (30719 << 8) | 9);
  EXPECT_EQ(f.ov_prims[1].type, ENH_OV_QUAD);
  EXPECT_FLOAT_EQ(f.ov_prims[1].x[0], 10);
  EXPECT_FLOAT_EQ(f.ov_prims[1].y[3], 53);
  EXPECT_EQ(f.ov_prims[1].colour, 0x1234);
  EXPECT_EQ(f.ov_prims[1].flag, 1);
  EXPECT_EQ(f.ov_prims[2].type, ENH_OV_LINE);
  EXPECT_FLOAT_EQ(f.ov_prims[2].x[0], 12);  // vertex 1589
  EXPECT_FLOAT_EQ(f.ov_prims[2].x[1], 13);  // vertex 1590

  frame(0, 0, 0, 2);  // the recorder was emptied by the capture
  EXPECT_EQ(enh_cur->ov_prim_count, 0);
  EXPECT_EQ(enh_cur->ov_pixel_count, 0);
}

TEST_F(EnhFrames, OverlayRecorderStopsAtItsLimits) {
  enh_ov_begin();
  for (int i = 0; i < 70; i++) enh_ov_line(0, 2, 0, 1);
  for (int i = 0; i < 9000; i++) seg_wr8(VIEW_SEG, uint16_t(i), 1);
  enh_ov_pixels();
  frame(0, 0, 0, 1);
  EXPECT_EQ(enh_cur->ov_prim_count, ENH_OV_PRIMS);
  EXPECT_EQ(enh_cur->ov_pixel_count, ENH_OV_PIXELS);
}

// ---- presentation and paste -------------------------------------------------------------------

// A target of w x h game pixels, K = 1, every sample palette index `c`.
struct flat_target {
  std::vector<uint32_t> colour;
  std::vector<uint16_t> light;
  RenderTarget t{};
  flat_target(int w, int h, uint32_t c) : colour(size_t(w * h), c), light(size_t(w * h), 0) {
    t.width = w;
    t.height = h;
    t.k = 1;
    t.colour = colour.data();
    t.light = light.data();
  }
};

struct paste_case {
  const char *what;
  int view_x, view_y;  // a view pixel
  bool box;            // a message box covers it on the screen
  uint8_t msg_box_shown;
  uint8_t outside_layout;
  int compare;
  bool pasted;
};

const paste_case PASTE_CASES[] = {
    {"the game's view shows", 40, 50, false, 0, 1, 0, true},
    {"under a message box the game's picture stays", 40, 50, true, 0, 1, 0, false},
    {"rows above a message box's last row stay", 40, 10, false, 1, 1, 0, false},
    {"rows below it are pasted", 40, 30, false, 1, 1, 0, true},
    {"beside the mirror in the cockpit", 200, 5, false, 0, 0, 0, false},
    {"below the mirror in the cockpit", 200, 20, false, 0, 0, 0, true},
    {"compare mode 1 pastes the left half", 40, 50, false, 0, 1, 1, true},
    {"compare mode 1 not the right half", 200, 50, false, 0, 1, 1, false},
    {"compare mode 2 not the left half", 40, 50, false, 0, 1, 2, false},
};

TEST_F(EnhFrames, PasteCoversOnlyTheGameViewStillShown) {
  uint32_t palette[256] = {};
  palette[3] = 0x112233;
  palette[9] = 0xA0B0C0;
  for (const paste_case &c : PASTE_CASES) {
    SCOPED_TRACE(c.what);
    setenv("HCD_ENH_COMPARE", c.compare ? (c.compare == 1 ? "1" : "2") : "0", 1);
    enh_settings_reread();
    ds_set_u16(ds::view_top_row, 16);
    ds_set_u8(ds::msg_box_shown, c.msg_box_shown);
    ds_set_u8(ds::outside_layout, c.outside_layout);
    mem_fill(seg_lin(VIEW_SEG, 0), 3, ENH_VIEW_BYTES);
    frame(0, 0, 0, 1);
    // The screen shows the view at row 16, column 0; a box is drawn over one pixel.
    mem_fill(seg_lin(GFX_VIDEO_SEG, 0), 0, 64000);
    mem_fill(seg_lin(GFX_VIDEO_SEG, 16 * 320), 3, ENH_VIEW_BYTES);
    if (c.box) seg_wr8(GFX_VIDEO_SEG, uint16_t((16 + c.view_y) * 320 + c.view_x), 15);
    enh_view_presented();
    ASSERT_EQ(enh_present.y0, 16);
    ASSERT_EQ(enh_present.width, 320);

    flat_target target(320, 96, 9);
    std::vector<uint32_t> out(320 * 200, 0xDEAD);
    enh_paste_front(out.data(), &target.t, enh_cur, palette, 0);
    uint32_t got = out[size_t((16 + c.view_y) * 320 + c.view_x)];
    EXPECT_EQ(got, c.pasted ? 0xA0B0C0u : 0xDEADu);
  }
}

// The mirror: rows 11..29, columns 168..255 of the screen, within its
// rounded outline, where the screen still shows the mirror buffer.
struct mirror_case {
  const char *what;
  int k, r;       // a mirror pixel
  bool covered;   // the screen differs from the mirror buffer there
  int compare;
  bool pasted;
};

const mirror_case MIRROR_CASES[] = {
    {"inside the outline", 40, 10, false, 0, true},
    {"row 0 from column 24", 24, 0, false, 0, true},
    {"row 0 not before", 23, 0, false, 0, false},
    {"row 18 up to column 84", 84, 18, false, 0, true},
    {"row 18 not past it", 85, 18, false, 0, false},
    {"covered on the screen", 40, 10, true, 0, false},
    {"compare mode 1 keeps the game's mirror", 40, 10, false, 1, false},
    {"compare mode 2 pastes it", 40, 10, false, 2, true},
};

TEST_F(EnhFrames, MirrorPasteFollowsItsOutlineAndTheScreen) {
  uint32_t palette[256] = {};
  palette[5] = 0x405060;
  for (const mirror_case &c : MIRROR_CASES) {
    SCOPED_TRACE(c.what);
    setenv("HCD_ENH_COMPARE", c.compare ? (c.compare == 1 ? "1" : "2") : "0", 1);
    enh_settings_reread();
    mem_fill(seg_lin(MIRROR_SEG, 0), 4, ENH_MIRROR_BYTES);
    mem_fill(seg_lin(GFX_VIDEO_SEG, 0), 4, 64000);
    if (c.covered) seg_wr8(GFX_VIDEO_SEG, uint16_t((11 + c.r) * 320 + 168 + c.k), 15);
    frame(0, 0, 0, 1);
    enh_view_presented();
    flat_target target(ENH_MIRROR_COLS, ENH_MIRROR_ROWS, 5);
    std::vector<uint32_t> out(320 * 200, 0xDEAD);
    enh_paste_mirror(out.data(), &target.t, palette, 0);
    EXPECT_EQ(out[size_t((11 + c.r) * 320 + 168 + c.k)], c.pasted ? 0x405060u : 0xDEADu);
  }
}

TEST_F(EnhFrames, PasteTakesNoMoreColumnsThanTheTargetHolds) {
  uint32_t palette[256] = {};
  palette[9] = 0x010203;
  mem_fill(seg_lin(VIEW_SEG, 0), 3, ENH_VIEW_BYTES);
  ds_set_u16(ds::view_top_row, 16);
  ds_set_u8(ds::msg_box_shown, 0);
  frame(0, 0, 0, 1);
  mem_fill(seg_lin(GFX_VIDEO_SEG, 16 * 320), 3, ENH_VIEW_BYTES);
  enh_view_presented();
  // The window shrank (F1) after the capture: the target is 240 pixels wide.
  flat_target target(240, 96, 9);
  std::vector<uint32_t> out(320 * 200, 0);
  enh_paste_front(out.data(), &target.t, enh_cur, palette, 0);
  EXPECT_EQ(out[size_t(40 * 320 + 239)], 0x010203u);
  EXPECT_EQ(out[size_t(40 * 320 + 240)], 0u);
}

TEST_F(EnhFrames, PasteBlendsPairsLightAndHazeAndAveragesSamples) {
  uint32_t palette[256] = {};
  palette[1] = 0x000000;
  palette[2] = 0xFF0000;
  palette[0x81] = 0x00FF00;
  palette[0x82] = 0x00FF00;
  enh_init(true, 2, 2, 100, 70, 0);  // a game pixel is 2 x 2 output pixels of 2 x 2 samples
  flat_target t(4, 4, 0);
  t.t.k = 4;
  t.t.width = t.t.height = 4;
  t.t.beam = 1;  // light words count only with a beam
  // Output pixel (0, 0): four samples: the pair 1/2 at half weight, plain 2,
  // plain 1 lit at full strength with mask 0x80, plain 1 fully hazed.
  t.colour[0] = 0x800201;
  t.colour[1] = 0x000202;
  t.colour[4] = 0x000101;
  t.light[4] = 0x80FF;
  t.colour[5] = 0xFF000101;
  std::vector<uint32_t> out(640 * 400, 0);
  paste_block(out.data(), 0, 0, &t.t, 0, 0, palette, 0x0000FF);
  // red: (127 + 255 + 0 + 0) / 4; green: (0 + 0 + 254 + 0) / 4; blue: 254 / 4
  EXPECT_EQ(out[0], (95u << 16) | (63u << 8) | 63u);
}

}  // namespace
