// The enhanced view over a sample race on the driven clock: it draws the
// classic view's geometry, and composing window frames between the game's
// frames leaves the game as it is with the view off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "enhanced/enh_compose.h"
#include "enhanced/enh_frame.h"
#include "enhanced/enh_raster.h"
#include "enhanced/enh_scene.h"
#include "enhanced/enhanced.h"
#include "gfx/vga.h"
#include "race/race_pictures.h"
#include "sim/sim_controls.h"

namespace {

constexpr int LAST_FRAME = 8;

class EnhRace : public CourseView {
 protected:
  void TearDown() override {
    unsetenv("HCD_ENH_COMPARE");
    enh_settings_reread();
    enh_stop();
    CourseView::TearDown();
  }
  // A leg of COAST ROAD at the farthest detail, the mirror on from frame 1.
  void leg() {
    course("SCOAST1", 0);
    ds_set_u8(ds::detail_level, 2);
  }
};

// ---- the classic view's geometry ---------------------------------------------------------

double agreement;

// Share of the view's pixels whose game colour is one of the two colours of
// the enhanced sample there (scale 1, aa 1: one sample a pixel).
double share_agreeing() {
  std::vector<uint8_t> view = buffer_pixels(ds::view_buf_seg, VIEW_W, ds_u16(ds::view_rows));
  int rows = ds_u16(ds::view_rows), same = 0;
  for (int r = 0; r < rows; r++)
    for (int x = 0; x < VIEW_W; x++) {
      uint32_t w = enh_front.colour[size_t(r) * size_t(enh_front.width) + size_t(x)];
      uint8_t p = view[size_t(r * VIEW_W + x)];
      same += (p == (w & 0xFF) || p == ((w >> 8) & 0xFF)) ? 1 : 0;
    }
  return double(same) / (rows * VIEW_W);
}

TEST_F(EnhRace, AtOneSampleAPixelTheSceneIsTheClassicViewsGeometry) {
  enh_init(true, vga_scale(), 1, 100, 0, 0);
  setenv("HCD_ENH_COMPARE", "1", 1);  // the newest frame's camera, unsmoothed
  enh_settings_reread();
  leg();
  agreement = 0;
  frame_script = [](int n) {
    if (n != 3) return;
    ASSERT_TRUE(enh_cur->valid);
    view_compute(enh_cur->time_ns);
    enh_scene_build(enh_cur, &enh_view);
    enh_target_raster(&enh_front, enh_cur->ov_pixels, enh_cur->ov_pixel_count);
    ASSERT_EQ(enh_front.width, VIEW_W);
    agreement = share_agreeing();
    ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
  };
  race_run();
  EXPECT_GT(agreement, 0.9);
}

// ---- the game is left as it is -----------------------------------------------------------

std::vector<std::vector<uint8_t>> segments;
std::vector<uint32_t> window;
int composed;

void record_segment() {
  std::vector<uint8_t> d(0x10000);
  mem_read_block(DS_LINEAR, d.data(), 0x10000);
  segments.push_back(d);
}

// A window frame composed as the host would, on a clock of its own: the
// driven clock is set back afterwards, so the game's ticks run as without.
void compose_between() {
  uint64_t now = host_fixture::now;
  uint32_t palette[256];
  for (int i = 0; i < 256; i++) palette[i] = uint32_t(i * 0x010101);
  composed += enh_compose(window.data(), palette);
  host_fixture::now = now;
}

void frames_with_view(int n) {
  record_segment();
  if (n == 1) key_mirror();
  if (enh_enabled()) compose_between();
  if (n == LAST_FRAME) ds_set_u16(ds::race_phase, RACE_PHASE_LEG_END);
}

TEST_F(EnhRace, WindowFramesBetweenGameFramesLeaveTheDataSegmentAsWithTheViewOff) {
  std::vector<std::vector<uint8_t>> off;
  for (bool view : {false, true}) {
    if (view) {
      TearDown();
      SetUp();
    }
    enh_init(view, vga_scale(), 2, 100, 70, 7);
    window.assign(size_t(320 * vga_scale()) * size_t(200 * vga_scale()), 0);
    segments.clear();
    composed = 0;
    leg();
    frame_script = frames_with_view;
    race_run();
    if (!view) off = segments;
  }
  EXPECT_GE(composed, LAST_FRAME);
  ASSERT_EQ(segments.size(), off.size());
  for (size_t n = 0; n < off.size(); n++) {
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < off[n].size(); i++)
      if (off[n][i] != segments[n][i] && !differ++) first = i;
    EXPECT_EQ(differ, 0u) << "frame " << n << ": first at DS:" << std::hex << first;
  }
}

}  // namespace
