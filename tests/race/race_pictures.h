// Pictures of the race tests: the view and mirror buffers read back, shown
// through the DAC palette as 8-bit BMPs in HCD_TEST_SNAPSHOT_DIR (or a
// temporary folder) for a person to look at, and a fixture that runs the
// race loop on a sample leg with a script called after every frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "flow/flow_files.h"
#include "flow/flow_race.h"
#include "gfx/vga.h"
#include "hcd_test_support.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "race_fixture.h"

constexpr int VIEW_W = 320, MIRROR_W = 88, MIRROR_H = 19;

// ---- pictures -------------------------------------------------------------------------------

inline void put_le(std::vector<unsigned char> &v, uint32_t x, int bytes) {
  for (int i = 0; i < bytes; i++) v.push_back((unsigned char)(x >> (8 * i)));
}

// The DAC's 256 colours (6 bits each) as they are shown now.
inline std::vector<uint8_t> dac_colours() {
  std::vector<uint8_t> dac(768);
  for (int i = 0; i < 256; i++) vga_dac_read(uint8_t(i), &dac[size_t(3 * i)], &dac[size_t(3 * i + 1)], &dac[size_t(3 * i + 2)]);
  return dac;
}

// An 8-bit BMP of `rows` rows of `w` palette indices, with the DAC's colours.
inline std::vector<unsigned char> bmp_of(const std::vector<uint8_t> &pixels, const std::vector<uint8_t> &dac, int w, int rows) {
  int stride = (w + 3) & ~3;
  uint32_t data_at = 14 + 40 + 256 * 4, size = data_at + uint32_t(stride * rows);
  std::vector<unsigned char> v = {'B', 'M'};
  put_le(v, size, 4);
  put_le(v, 0, 4);
  put_le(v, data_at, 4);
  put_le(v, 40, 4);
  put_le(v, uint32_t(w), 4);
  put_le(v, uint32_t(rows), 4);
  put_le(v, 1, 2);
  put_le(v, 8, 2);
  for (int i = 0; i < 6; i++) put_le(v, i == 3 || i == 4 ? 256 : 0, 4);
  for (int i = 0; i < 256; i++) {
    uint8_t r = dac[size_t(3 * i)], g = dac[size_t(3 * i + 1)], b = dac[size_t(3 * i + 2)];
    auto eight = [](uint8_t c) { return (unsigned char)(c << 2 | c >> 4); };
    v.insert(v.end(), {eight(b), eight(g), eight(r), 0});
  }
  for (int y = rows - 1; y >= 0; y--) {
    for (int x = 0; x < stride; x++) v.push_back(x < w ? pixels[size_t(y * w + x)] : 0);
  }
  return v;
}

// The folder the pictures go to: HCD_TEST_SNAPSHOT_DIR when set, else a
// temporary one removed at the end of the program.
struct snapshot_folder : ::testing::Environment {
  std::string dir;
  bool temporary = false;
  const std::string &get() {
    if (dir.empty()) {
      const char *named = getenv("HCD_TEST_SNAPSHOT_DIR");
      temporary = !named || !*named;
      dir = temporary ? test_temp_dir("views") : named;
    }
    return dir;
  }
  void TearDown() override {
    if (temporary && !dir.empty()) test_remove_tree(dir);
  }
};
inline snapshot_folder *const SNAPSHOTS =
    static_cast<snapshot_folder *>(::testing::AddGlobalTestEnvironment(new snapshot_folder));

inline std::vector<uint8_t> buffer_pixels(uint16_t seg_var, int w, int rows) {
  std::vector<uint8_t> px(size_t(w * rows));
  uint32_t at = uint32_t(ds_u16(seg_var)) * 16;
  for (size_t i = 0; i < px.size(); i++) px[i] = mem_rd8(at + uint32_t(i));
  return px;
}

struct picture {
  std::vector<uint8_t> px;
  int w, rows;
  std::vector<uint8_t> dac = dac_colours();
  uint8_t at(int x, int y) const { return px[size_t(y * w + x)]; }
  // Share of the pixels of a rectangle whose colour is in `colours`.
  double share(int x0, int x1, int y0, int y1, const std::set<uint8_t> &colours) const {
    int in = 0, all = 0;
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++, all++) in += colours.count(at(x, y)) ? 1 : 0;
    return all ? double(in) / all : 0;
  }
};

inline void save(const std::string &name, const picture &p) {
  std::string path = SNAPSHOTS->get() + "/" + name + ".bmp";
  EXPECT_TRUE(test_write_file(path, bmp_of(p.px, p.dac, p.w, p.rows))) << path;
}

// The frame hook (after each frame is drawn): what the test does at frame n.
inline void (*frame_script)(int n);
inline int frames_drawn;

inline void frame_drawn(uint32_t) {
  if (frame_script) frame_script(frames_drawn);
  frames_drawn++;
}

class CourseView : public RaceCar {
 protected:
  void SetUp() override {
    race_log_name();
    RaceCar::SetUp();
    shared_scene_load();  // the scene behind the menus: cell models 0..63 among it
    ds_set_u8(ds::rivals_on, 0);
    ds_set_u8(ds::player_count, 1);
    ds_set_u8(ds::cars_left, 3);
    ds_set_u8(ds::auto_gearbox, 1);
    ds_set_u8(ds::menu_view, 0);
    race_frame_watch(frame_drawn);
    frames_drawn = 0;
    frame_script = nullptr;
  }
};
