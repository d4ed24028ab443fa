// The instant replay on the sample image: frames recorded into the 4096-byte
// ring and played back as they were, the marker rule, the wrap of the ring,
// the search for a frame, the replay's start, the wreck after a crash and
// the restarts; nothing outside the ring is ever written.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/ds_map.h"
#include "image/mem.h"
#include "image/race_routines.h"
#include "race_fixture.h"
#include "sim/sim_physics.h"
#include "sim/sim_replay.h"

namespace {

constexpr uint32_t RING = IMAGE_LINEAR + img::replay_ring;
constexpr uint32_t RING_BYTES = 4096;
constexpr uint16_t MOVING = 12;  // moving objects of these tests

// The eight words an object record carries after its index word.
constexpr uint16_t OBJECT_TABLES[] = {
    ds::obj_type, ds::obj_x, ds::obj_z, ds::obj_y8, ds::obj_heading, ds::veh_step, ds::veh_cell, ds::veh_lane,
};

uint16_t at(uint16_t table, uint16_t e) { return uint16_t(table + 2 * e); }

uint16_t ring_word(uint32_t pos) {
  return uint16_t(mem_rd8(RING + (pos & 0xFFF)) | (mem_rd8(RING + ((pos + 1) & 0xFFF)) << 8));
}
void ring_set(uint32_t pos, uint16_t v) {
  mem_wr8(RING + (pos & 0xFFF), uint8_t(v));
  mem_wr8(RING + ((pos + 1) & 0xFFF), uint8_t(v >> 8));
}

// What one frame shows: the car's five words and the recorded objects'
// tilt bytes and words.
struct shown_object {
  uint16_t e;
  uint8_t tilt;
  uint16_t words[8];
};
struct shown_frame {
  uint16_t x, z, y, heading, pitch;
  std::vector<shown_object> objects;
};

uint16_t marker_rule(uint16_t v) { return v == 0xFFFF ? 0xFFFE : v; }

class Replay : public RaceImage {
 protected:
  void SetUp() override {
    RaceImage::SetUp();
    ds_set_u16(ds::obj_count, 100);
    ds_set_u16(ds::obj_vehicle_count, 40);
    ds_set_u16(ds::obj_moving_count, MOVING);
    ds_set_u16(ds::eye_height, 20);
    // Recording, from the cockpit, no crash, no key seen.
    for (uint16_t flag : {ds::replay_on, ds::chase_view, ds::replay_paused, ds::replay_exit, ds::replay_request})
      ds_set_u8(flag, 0);
    for (uint16_t e = 0; e < 160; e++) ds_set_u16(at(ds::obj_fcount, e), 0);
    replay_clear();
  }

  // Frame f's car and objects: `drawn` objects of the moving ones carry
  // bit 13 and faces; `odd` puts the marker's value into every word it can.
  static shown_frame frame_state(int f, int drawn, bool odd) {
    shown_frame s;
    s.x = odd ? 0xFFFF : uint16_t(0x1000 + 3 * f);
    s.z = uint16_t(0x0800 + 5 * f);
    s.y = uint16_t(300 + f);
    s.heading = uint16_t(0x4000 + 64 * f);
    s.pitch = odd ? 0xFFFF : uint16_t(f & 7);
    ds_set_u16(ds::spr_x, s.x);
    ds_set_u16(ds::spr_z, s.z);
    ds_set_u16(ds::spr_y, s.y);
    ds_set_u16(ds::car_heading_view, s.heading);
    ds_set_u16(ds::car_pitch, s.pitch);
    for (uint16_t e = 1; e < MOVING; e++) {
      bool shown = e <= drawn;
      ds_set_u16(at(ds::obj_type, e), uint16_t((shown ? 0x2000 : 0x1000) | e));
      ds_set_u16(at(ds::obj_fcount, e), shown ? 4 : 0);
      ds_set_u16(at(ds::obj_tilt, e), uint16_t(((f + e) & 0xFF) << 8 | 0x55));
      for (uint16_t t = 1; t < 8; t++)
        ds_set_u16(at(OBJECT_TABLES[t], e), odd && t == 7 ? 0xFFFF : uint16_t(f * 256 + e * 16 + t));
    }
    // Recorded from the last down to 1.
    for (uint16_t e = MOVING - 1; e >= 1; e--) {
      if (e > drawn) continue;
      shown_object o{e, uint8_t(ds_u16(at(ds::obj_tilt, e)) >> 8), {}};
      for (int t = 0; t < 8; t++) o.words[t] = marker_rule(ds_u16(at(OBJECT_TABLES[t], e)));
      s.objects.push_back(o);
    }
    s.x = marker_rule(s.x);
    s.pitch = marker_rule(s.pitch);
    return s;
  }

  // Every field that playback writes, set to something else.
  static void scramble() {
    for (uint16_t v : {ds::spr_x, ds::spr_z, ds::spr_y, ds::car_heading_view, ds::car_pitch, ds::obj_x, ds::obj_z,
                       ds::obj_y8, ds::obj_heading, ds::obj_tilt})
      ds_set_u16(v, 0x7777);
    for (uint16_t e = 1; e < MOVING; e++) {
      ds_set_u16(at(ds::obj_tilt, e), 0x3355);
      for (uint16_t t : OBJECT_TABLES) ds_set_u16(at(t, e), 0x6666);
    }
  }

  static void expect_shown(const shown_frame &s) {
    EXPECT_EQ(ds_u16(ds::spr_x), s.x);
    EXPECT_EQ(ds_u16(ds::obj_x), s.x);
    EXPECT_EQ(ds_u16(ds::spr_z), s.z);
    EXPECT_EQ(ds_u16(ds::obj_z), s.z);
    EXPECT_EQ(ds_u16(ds::spr_y), s.y);
    EXPECT_EQ(ds_u16(ds::obj_y8), uint16_t((s.y - 20) * 8));
    EXPECT_EQ(ds_u16(ds::car_heading_view), s.heading);
    uint8_t model = uint8_t((s.heading >> 8) - 64);
    EXPECT_EQ(ds_u16(ds::obj_heading), uint16_t(model * 0x0101));
    EXPECT_EQ(ds_u16(ds::car_pitch), s.pitch);
    EXPECT_EQ(ds_u16(ds::obj_tilt), uint16_t(pitch_shear(uint8_t(s.pitch)) * 256));
    for (const shown_object &o : s.objects) {
      SCOPED_TRACE(o.e);
      EXPECT_EQ(ds_u16(at(ds::obj_tilt, o.e)), uint16_t(o.tilt << 8 | 0x55));
      for (int t = 0; t < 8; t++) EXPECT_EQ(ds_u16(at(OBJECT_TABLES[t], o.e)), o.words[t]) << t;
    }
  }
};

// ---- recording and playback ----

struct play_case {
  const char *what;
  uint16_t start;      // replay_pos when the car was put on the road
  int frames;          // recorded
  int drawn_max;       // objects drawn in frame f: f mod (drawn_max + 1)
  bool odd;            // marker values in the words
  int first_played;    // the oldest frame the ring still holds
};

// Frame f holds 12 + 18 x (f mod (drawn_max + 1)) bytes.
const play_case PLAY_CASES[] = {
    {"a few frames", 0, 5, 3, false, 0},
    {"marker values kept off the marker", 100, 6, 4, true, 0},
    {"across the end of the ring", 4000, 8, 2, false, 0},
    {"starting on the ring's last byte", 4095, 4, 2, false, 0},
    {"ending on the ring's last word: the restart wraps", 4040, 3, 1, false, 0},
    {"the oldest frames overwritten", 0, 40, 11, false, 3},
    {"overwritten, with marker values", 2050, 40, 11, true, 3},
};

class ReplayPlay : public Replay, public ::testing::WithParamInterface<play_case> {};

TEST_P(ReplayPlay, FramesComeBackAsRecorded) {
  const play_case &c = GetParam();
  ds_set_u16(ds::replay_pos, c.start);
  std::vector<shown_frame> recorded;
  for (int f = 0; f < c.frames; f++) {
    recorded.push_back(frame_state(f, f % (c.drawn_max + 1), c.odd));
    replay_update();
  }
  // The oldest frame whose bytes the later ones (and the marker the start
  // writes behind them) left whole.
  uint32_t total = 0, first_played = 0;
  std::vector<uint32_t> starts;
  for (const shown_frame &s : recorded) {
    starts.push_back(total);
    total += uint32_t(12 + 18 * s.objects.size());
  }
  while (starts[first_played] + RING_BYTES < total + 2) first_played++;
  EXPECT_EQ(first_played, uint32_t(c.first_played));
  uint16_t end = ds_u16(ds::replay_end);
  EXPECT_EQ(ds_u16(ds::replay_pos), end);
  ds_set_u16(ds::travel_heading, 0x1234);
  replay_start();
  ASSERT_EQ(ds_u8(ds::replay_on), 1);
  EXPECT_EQ(ring_word(end), 0xFFFF);
  for (int f = int(first_played); f < c.frames; f++) {
    SCOPED_TRACE("frame " + std::to_string(f));
    scramble();
    ds_set_u8(ds::gear_changed, 1);
    if (f == c.frames - 1) ds_set_u8(ds::replay_exit, 1);  // then the replay starts again
    replay_update();
    ASSERT_EQ(ds_u8(ds::replay_on), 1);
    expect_shown(recorded[size_t(f)]);
    EXPECT_EQ(ds_u8(ds::gear_changed), 0);
    EXPECT_LT(ds_u16(ds::replay_pos), RING_BYTES);
  }
  // Over, and again from the oldest frame: the position wraps in the ring.
  EXPECT_EQ(ds_u8(ds::replay_exit), 0);
  EXPECT_EQ(ds_u16(ds::replay_pos), (end + 2) & 0xFFF);
  scramble();
  replay_update();
  expect_shown(recorded[first_played]);
}

INSTANTIATE_TEST_SUITE_P(Table, ReplayPlay, ::testing::ValuesIn(PLAY_CASES),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

// A 0xFFFF in a recorded word comes back as 0xFFFE, and the ring never
// holds the marker but where a frame begins.
TEST_F(Replay, MarkersOnlyWhereFramesBegin) {
  ds_set_u16(ds::replay_pos, 0);
  std::vector<uint16_t> starts;
  for (int f = 0; f < 300; f++) {
    starts.push_back(ds_u16(ds::replay_pos));
    frame_state(f, f % MOVING, true);
    replay_update();
  }
  std::vector<bool> begins(RING_BYTES / 2);
  for (uint16_t s : starts) begins[s / 2] = true;
  // Every word the last 300 frames left in the ring.
  for (uint32_t w = 0; w < RING_BYTES / 2; w++)
    if (ring_word(2 * w) == 0xFFFF) {
      EXPECT_TRUE(begins[w]) << 2 * w;
    }
}

// ---- the search for a frame ----

struct search_case {
  const char *what;
  int marker_word;  // words after replay_pos, -1 none
  bool frame_ends;  // a marker behind the frame's car words
};

// A marker on the last word searched is the only one in the ring: its frame
// is shown, but nothing ends it, and the replay is over.
const search_case SEARCH_CASES[] = {
    {"at the first word", 0, true},
    {"half the ring on", 1024, true},
    {"the last of 2048 words", 2047, false},
    {"no marker in the ring", -1, false},
};

class ReplaySearch : public Replay, public ::testing::WithParamInterface<search_case> {};

TEST_P(ReplaySearch, GivesUpAfterOneTurnOfTheRing) {
  const search_case &c = GetParam();
  const uint16_t from = 1000;
  ds_set_u8(ds::replay_on, 1);
  ds_set_u8(ds::replay_request, 1);  // a crash: the end of the replay shows the wreck
  ds_set_u16(ds::replay_pos, from);
  ds_set_u16(ds::replay_end, 3000);
  ds_set_u16(ds::crash_object, 0);
  if (c.marker_word >= 0) {
    uint32_t m = from + 2u * uint32_t(c.marker_word);
    ring_set(m, 0xFFFF);
    ring_set(m + 2, 0x1234);  // the car's X
    if (c.frame_ends) ring_set(m + 12, 0xFFFF);  // the next frame
  }
  ds_set_u8(ds::crash_kind, 0);
  ds_set_u16(ds::spr_x, 0x0100);
  replay_update();
  EXPECT_EQ(ds_u16(ds::spr_x), c.marker_word >= 0 ? 0x1234 : 0x0100);
  if (c.frame_ends) {
    EXPECT_EQ(ds_u8(ds::replay_on), 1);
    EXPECT_EQ(ds_u16(ds::replay_pos), (from + 2 * c.marker_word + 12) & 0xFFF);
  } else {
    EXPECT_EQ(ds_u8(ds::replay_on), 2) << "the replay is over";
    EXPECT_EQ(ds_u8(ds::debris_step), 20);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ReplaySearch, ::testing::ValuesIn(SEARCH_CASES),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

// A frame read from the tail of an overwritten one: records whose index is
// not a moving object are passed over, the others land in their entries,
// and nothing else of the data segment changes.
TEST_F(Replay, RecordsOutsideTheMovingObjectsArePassedOver) {
  const uint16_t indices[] = {200, MOVING, 255, 3};
  uint32_t pos = 500;
  ring_set(pos, 0xFFFF);
  const uint16_t car[5] = {0x1111, 0x0222, 333, 0x4400, 2};
  for (int i = 0; i < 5; i++) ring_set(pos + 2 + 2 * i, car[i]);
  pos += 12;
  for (uint16_t index : indices) {
    ring_set(pos, uint16_t(0x9A00 | index));
    for (int t = 0; t < 8; t++) ring_set(pos + 2 + 2 * t, uint16_t(0x4000 + index * 8 + t));
    pos += 18;
  }
  ring_set(pos, 0xFFFF);
  ds_set_u8(ds::replay_on, 1);
  ds_set_u16(ds::replay_pos, 500);
  ds_set_u16(ds::replay_end, 3000);
  std::vector<uint8_t> before(mem + DS_LINEAR, mem + DS_LINEAR + 0x10000);
  replay_update();
  // What may change: the car's fields, object 3's, the position and the clock's flag.
  std::vector<uint16_t> changed = {ds::spr_x, ds::spr_z, ds::spr_y, ds::car_heading_view, ds::car_pitch,
                                   ds::obj_x, ds::obj_z, ds::obj_y8, ds::obj_heading, ds::obj_tilt,
                                   ds::replay_pos, at(ds::obj_tilt, 3)};
  for (uint16_t t : OBJECT_TABLES) changed.push_back(at(t, 3));
  std::vector<uint8_t> after(mem + DS_LINEAR, mem + DS_LINEAR + 0x10000);
  for (uint16_t v : changed) {
    before[v] = after[v];
    before[uint16_t(v + 1)] = after[uint16_t(v + 1)];
  }
  before[ds::gear_changed] = after[ds::gear_changed];
  for (uint32_t i = 0; i < 0x10000; i++) ASSERT_EQ(after[i], before[i]) << "DS:" << std::hex << i;
  EXPECT_EQ(ds_u16(at(ds::obj_x, 3)), 0x4000 + 3 * 8 + 1);
  EXPECT_EQ(ds_u8(uint16_t(at(ds::obj_tilt, 3) + 1)), 0x9A);
  EXPECT_EQ(ds_u16(ds::spr_x), 0x1111);
  EXPECT_EQ(ds_u16(ds::replay_pos), pos);
}

// Recording, playback and restarts from every kind of start leave the
// memory outside the ring (and the data segment) as it was.
TEST_F(Replay, NothingOutsideTheRingIsWritten) {
  for (uint16_t start : {0, 4094, 4095, 2047}) {
    SCOPED_TRACE(start);
    for (uint32_t i = 0; i < RING_BYTES; i++) mem_wr8(RING + i, uint8_t(i * 7));
    ds_set_u8(ds::replay_on, 0);
    ds_set_u8(ds::chase_view, 0);
    ds_set_u16(ds::replay_pos, start);
    std::vector<uint8_t> before(mem, mem + DS_LINEAR);
    for (int f = 0; f < 50; f++) {
      frame_state(f, (f * 5) % MOVING, f % 3 == 0);
      replay_update();
    }
    replay_start();
    for (int f = 0; f < 120; f++) {
      ds_set_u8(ds::replay_exit, 1);  // each end starts the replay again
      replay_update();
      ASSERT_LT(ds_u16(ds::replay_pos), RING_BYTES);
    }
    for (uint32_t i = 0; i < DS_LINEAR; i++) {
      if (i >= RING && i < RING + RING_BYTES) continue;
      ASSERT_EQ(mem[i], before[i]) << std::hex << i;
    }
  }
}

TEST_F(Replay, ClearEmptiesTheRingAlone) {
  mem_wr8(RING - 1, 0x5A);
  mem_wr8(RING + RING_BYTES, 0xA5);
  for (uint32_t i = 0; i < RING_BYTES; i++) mem_wr8(RING + i, 0xEE);
  replay_clear();
  for (uint32_t i = 0; i < RING_BYTES; i++) ASSERT_EQ(mem_rd8(RING + i), 0) << i;
  EXPECT_EQ(mem_rd8(RING - 1), 0x5A);
  EXPECT_EQ(mem_rd8(RING + RING_BYTES), 0xA5);
}

// ---- the start and the pause ----

TEST_F(Replay, StartFromTheCockpitOnly) {
  struct row {
    uint8_t chase;
    uint16_t pos;
    uint8_t on_after;
  } rows[] = {{0, 200, 1}, {0, 4094, 1}, {1, 200, 0}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.pos);
    ds_set_u8(ds::chase_view, r.chase);
    ds_set_u8(ds::replay_on, 0);
    ds_set_u16(ds::replay_pos, r.pos);
    ds_set_u16(ds::eye_height, 40);
    ds_set_u16(ds::travel_heading, 0xF0FF);
    ds_set_u16(ds::chase_cam_range, 0x1234);
    ds_set_i16(ds::chase_cam_pitch, 8);
    ds_set_u8(ds::faces_dirty, 0);
    ring_set(r.pos, 0);
    replay_start();
    EXPECT_EQ(ds_u8(ds::replay_on), r.on_after);
    if (!r.on_after) {
      EXPECT_EQ(ds_u16(ds::replay_pos), r.pos);
      EXPECT_EQ(ring_word(r.pos), 0);
      EXPECT_EQ(ds_i16(ds::chase_cam_pitch), 8);
      continue;
    }
    EXPECT_EQ(ring_word(r.pos), 0xFFFF);
    EXPECT_EQ(ds_u16(ds::replay_pos), (r.pos + 2) & 0xFFF);
    EXPECT_EQ(ds_u8(ds::chase_view), 1);
    EXPECT_EQ(ds_i16(ds::chase_cam_pitch), -16);
    EXPECT_EQ(ds_u8(ds::faces_dirty), 1);
    EXPECT_EQ(ds_u16(ds::chase_cam_rise), 78);
    EXPECT_EQ(ds_u16(ds::chase_cam_range), 48) << "range 48, roll 0";
    EXPECT_EQ(ds_u8(ds::chase_cam_yaw), 0x00) << "0xF0 + 16";
  }
}

TEST_F(Replay, PausedPlaybackHoldsThePicture) {
  ds_set_u16(ds::replay_pos, 0);
  for (int f = 0; f < 4; f++) {
    frame_state(f, 2, false);
    replay_update();
  }
  replay_start();
  replay_update();
  uint16_t pos = ds_u16(ds::replay_pos);
  ds_set_u8(ds::replay_paused, 1);
  for (int f = 0; f < 5; f++) {
    ds_set_u16(ds::spr_x, 0x7777);
    ds_set_u8(ds::gear_changed, 1);
    replay_update();
    EXPECT_EQ(ds_u16(ds::replay_pos), pos);
    EXPECT_EQ(ds_u16(ds::spr_x), 0x7777);
    EXPECT_EQ(ds_u8(ds::gear_changed), 0) << "the clock and the traffic stay frozen";
  }
  ds_set_u8(ds::replay_paused, 0);
  replay_update();
  EXPECT_NE(ds_u16(ds::replay_pos), pos);
  EXPECT_EQ(ds_u16(ds::spr_x), 0x1000 + 3 * 1);
}

// ---- the wreck after a crash ----

struct wreck_case {
  const char *what;
  uint8_t kind;
  uint16_t crash_object;  // 2 x index
  uint16_t model;         // of the crash object
};

const wreck_case WRECK_CASES[] = {
    {"wall", 0, 0, 0},
    {"a car", 0, 2 * 5, 7},
    {"a train car", 0, 2 * 6, 19},
    {"water", 1, 2 * 5, 7},
};

class ReplayWreck : public Replay, public ::testing::WithParamInterface<wreck_case> {};

TEST_P(ReplayWreck, SceneThenTheCarBouncesBack) {
  const wreck_case &c = GetParam();
  const uint16_t g = 0x2000, e = 0x1000, b = 500;
  // Two recorded frames, then the crash's replay.
  ds_set_u16(ds::replay_pos, 0);
  for (int f = 0; f < 2; f++) {
    frame_state(f, 0, false);
    ds_set_u16(ds::spr_x, g);
    ds_set_u16(ds::spr_z, e);
    ds_set_u16(ds::spr_y, b);
    replay_update();
  }
  replay_start();
  replay_update();
  ds_set_u8(ds::replay_request, 1);
  ds_set_u8(ds::crash_kind, c.kind);
  ds_set_u16(ds::crash_object, c.crash_object);
  uint16_t hit = uint16_t(c.crash_object / 2);
  ds_set_u16(at(ds::obj_type, hit), uint16_t(0x2000 | c.model));
  ds_set_u16(at(ds::obj_x, hit), 0x2100);
  ds_set_u16(at(ds::obj_z, hit), 0x1100);
  ds_set_u16(at(ds::obj_y8, hit), 8 * 470);
  ds_set_u16(ds::random_seed, 0x35A7);  // r1 = 0x53, r2 = 0x35
  for (uint16_t s = 0; s < 8; s++) ds_set_u16(at(ds::spr_id, s), 0);
  replay_update();  // the last frame: the replay is over
  ASSERT_EQ(ds_u8(ds::replay_on), 2);
  EXPECT_EQ(ds_u8(ds::debris_step), 20);
  EXPECT_EQ(ds_u16(ds::spr_y), b - 16);
  if (c.kind == 1) {
    EXPECT_EQ(ds_u16(ds::obj_y8), uint16_t((b - 16 - 20) * 8));
    for (uint16_t s = 0; s < 8; s++) EXPECT_EQ(ds_u16(at(ds::spr_id, s)), 0) << s;
  } else {
    const int r1 = 0x53, r2 = 0x35;
    struct piece {
      uint16_t id;
      int x, z, y;
    } pieces[] = {
        {0x010B, g, e, b - 16},
        {8, g - 2, e - 4, b + 12},
        {7, g + 2, e + 3, b - 8},
        {6, g + 8, e, b},
        {8, g + r1 - 68, e + r2 - 72, b + 28},
        {7, g + r1 - 64, e + r2 - 65, b + 8},
        {6, g + r1 - 58, e + r2 - 68, b + 16},
    };
    for (uint16_t s = 0; s < 7; s++) {
      SCOPED_TRACE(s);
      EXPECT_EQ(ds_u16(at(ds::spr_id, s)), pieces[s].id);
      EXPECT_EQ(ds_u16(at(ds::spr_x, s)), uint16_t(pieces[s].x));
      EXPECT_EQ(ds_u16(at(ds::spr_z, s)), uint16_t(pieces[s].z));
      EXPECT_EQ(ds_u16(at(ds::spr_y, s)), uint16_t(pieces[s].y));
    }
    if (c.crash_object) {
      EXPECT_EQ(ds_u16(at(ds::spr_id, 7)), 0x010B);
      EXPECT_EQ(ds_u16(at(ds::spr_x, 7)), 0x2100);
      EXPECT_EQ(ds_u16(at(ds::spr_z, 7)), 0x1100);
      EXPECT_EQ(ds_u16(at(ds::spr_y, 7)), 470 + 28);
    } else {
      EXPECT_EQ(ds_u16(at(ds::spr_id, 7)), 0);
    }
  }
  // 19 frames of the wreck: the car's last step was 10 units along X and
  // -3 along Z on the map.
  ds_set_i32(ds::car_vel_x, 10 * 128 + 5);
  ds_set_i32(ds::car_vel_z, -3 * 128);
  ds_set_u16(ds::obj_x, g);
  ds_set_u16(ds::obj_z, e);
  ds_set_u8(ds::replay_exit, 1);  // the player asked for the replay again
  for (int f = 0; f < 19; f++) {
    replay_update();
    ASSERT_EQ(ds_u8(ds::replay_on), 2) << f;
    EXPECT_EQ(ds_u8(ds::debris_step), 19 - f);
  }
  bool pushed = c.kind != 1;
  bool object_pushed = pushed && c.crash_object && c.model != 19;
  EXPECT_EQ(ds_u16(ds::spr_x), uint16_t(pushed ? g - 19 * 10 : g));
  EXPECT_EQ(ds_u16(ds::obj_x), ds_u16(ds::spr_x));
  EXPECT_EQ(ds_u16(ds::spr_z), uint16_t(pushed ? e + 19 * 3 : e));
  EXPECT_EQ(ds_u16(ds::obj_z), ds_u16(ds::spr_z));
  if (c.crash_object) {
    EXPECT_EQ(ds_u16(at(ds::obj_x, hit)), uint16_t(object_pushed ? 0x2100 + 19 * 10 : 0x2100));
    EXPECT_EQ(ds_u16(at(ds::obj_z, hit)), uint16_t(object_pushed ? 0x1100 - 19 * 3 : 0x1100));
  }
  if (c.kind == 1) {
    EXPECT_EQ(ds_u16(ds::obj_y8), uint16_t((b - 16 - 20) * 8));
  }
  // The twentieth: over, and with the replay key seen the replay starts
  // again, its sprites cleared.
  replay_update();
  EXPECT_EQ(ds_u8(ds::replay_on), 1);
  EXPECT_EQ(ds_u8(ds::replay_exit), 0);
  for (uint16_t s = 0; s < 8; s++) EXPECT_EQ(ds_u16(at(ds::spr_id, s)), 0) << s;
  EXPECT_EQ(ds_u16(ds::replay_pos), (ds_u16(ds::replay_end) + 2) & 0xFFF);
  replay_update();
  EXPECT_EQ(ds_u16(ds::spr_x), g) << "the crash's frame again";
  EXPECT_EQ(ds_u16(ds::spr_y), b);
}

INSTANTIATE_TEST_SUITE_P(Table, ReplayWreck, ::testing::ValuesIn(WRECK_CASES),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

}  // namespace
