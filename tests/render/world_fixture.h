// A small frame scene in `mem` for the world-building, projection and
// camera tests: the sample image with its fixed-point tables, the face block
// and its arrays, model directories and the full-window view.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

// Where the fixture puts its blocks (paragraphs, clear of the game image).
constexpr uint16_t FACE_SEG = 0x4000;     // face records, order, keys, colour remap
constexpr uint16_t SCENE_SEG = 0x5000;    // the course's cell models 0..63
constexpr uint16_t STAGE_SEG = 0x6000;    // the stage's cell models 64..
constexpr uint16_t VEHICLE_SEG = 0x7000;  // object models
constexpr uint16_t ORDER_OFF = 16000, KEY_OFF = 19200, REMAP_OFF = 22400;
constexpr uint16_t FULL_VIEW_CENTRE = 0x1400;
constexpr int16_t TEST_HORIZON = 56;

// A model as the course files hold it: vertex arrays, 4-word faces and
// 4-word sprite records (number, dX, dZ, dY).
struct test_model {
  std::vector<int16_t> y, x, z;
  std::vector<std::array<uint16_t, 4>> faces;
  std::vector<std::array<uint16_t, 4>> sprites;
};

// A model of one vertex and one point face.
test_model test_point_model(int16_t y, int16_t x, int16_t z);
// Writes the model at offset `at` of segment `seg`; returns the offset past it.
uint16_t test_model_write(uint16_t seg, uint16_t at, const test_model &m);
// Directory entry `index` of the directory at seg:0.
void test_dir_entry(uint16_t seg, uint16_t index, uint16_t value);
// A face word 0 of a kind (0 point .. 3 quadrilateral) and first vertex.
constexpr uint16_t face_w0(unsigned kind, uint16_t v, bool by_max = false) {
  return uint16_t((kind << 14) | (by_max ? 0x2000 : 0) | v);
}

// Vertex and face access by index.
uint16_t vtx_word(uint16_t table, uint16_t i);
void vtx_word_set(uint16_t table, uint16_t i, uint16_t v);
uint16_t face_word(uint16_t index, unsigned word);
uint8_t face_byte(uint16_t index, unsigned byte);
uint16_t key_word(uint16_t i);
uint16_t order_word(uint16_t i);
void key_order_set(uint16_t i, uint16_t key, uint16_t order);

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};
