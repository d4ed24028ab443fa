// Models of the sample courses in the game's formats.
#include "sample/sample_course_model.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Writes w low byte first (0x1234 becomes 0x34, 0x12), the byte order of every word this file
// emits.
void put16(std::vector<uint8_t> &v, uint16_t w) {
  v.push_back(uint8_t(w));
  v.push_back(uint8_t(w >> 8));
}

[[noreturn]] void model_fault(const char *what) {
  fprintf(stderr, "sample model: %s\n", what);
  abort();
}

constexpr int KIND_POINT = 0, KIND_LINE = 1, KIND_TRI = 2, KIND_QUAD = 3;
constexpr int MAX_COUNT = 255;  // counts are bytes

}  // namespace

// Returns the index of an equal vertex if one exists, so faces sharing a corner share one entry;
// otherwise appends it. The check runs before the push, so indices stay within 0..254 and fit a
// byte count. Coordinates are narrowed to int16_t.
uint16_t cell_model::vertex(cm_point p) {
  for (size_t i = 0; i < ys.size(); i++)
    if (xs[i] == p.x && ys[i] == p.y && zs[i] == p.z) return uint16_t(i);
  if (ys.size() >= MAX_COUNT) model_fault("more than 255 vertices");
  xs.push_back(int16_t(p.x));
  ys.push_back(int16_t(p.y));
  zs.push_back(int16_t(p.z));
  return uint16_t(ys.size() - 1);
}

namespace {

// Word 0: first vertex, size code (bits 11-12), depth by maximum (bit 13),
// kind (bits 14-15); words 1 and 2: vertex and colour code; word 3: vertex
// and class.
void put_face(cell_model &m, int kind, bool by_max, int size, uint16_t v0, uint16_t v1, uint16_t v2,
              uint16_t v3, uint8_t a, uint8_t b, uint8_t k) {
  if (m.face_count() >= MAX_COUNT) model_fault("more than 255 faces");
  // Example: v0 = 5, size 2, by_max, a quad gives 5 | 0x1000 | 0x2000 | 0xC000 = 0xF005; vertex
  // indices below 255 never reach bit 11.
  m.faces.push_back(uint16_t(v0 | (size & 3) << 11 | (by_max ? 0x2000 : 0) | kind << 14));
  // The colour code takes bits 11..15, so only codes 0..31 survive the mask.
  m.faces.push_back(uint16_t(v1 | (a & 31) << 11));
  m.faces.push_back(uint16_t(v2 | (b & 31) << 11));
  // The class fills the high byte, the fourth vertex the low one.
  m.faces.push_back(uint16_t(v3 | k << 8));
}

}  // namespace

void cell_model::quad(cm_class k, uint8_t a, uint8_t b, cm_point p0, cm_point p1, cm_point p2, cm_point p3,
                      bool by_max) {
  uint16_t v0 = vertex(p0), v1 = vertex(p1), v2 = vertex(p2), v3 = vertex(p3);
  put_face(*this, KIND_QUAD, by_max, 0, v0, v1, v2, v3, a, b, k);
}

void cell_model::tri(cm_class k, uint8_t a, uint8_t b, cm_point p0, cm_point p1, cm_point p2, bool by_max) {
  uint16_t v0 = vertex(p0), v1 = vertex(p1), v2 = vertex(p2);
  // A triangle repeats v2 as its fourth vertex, so every face keeps four words.
  put_face(*this, KIND_TRI, by_max, 0, v0, v1, v2, v2, a, b, k);
}

void cell_model::line(cm_class k, uint8_t colour, cm_point p0, cm_point p1, int width) {
  uint16_t v0 = vertex(p0), v1 = vertex(p1);
  // Lines pass their width code in the size field; points do the same with their size.
  put_face(*this, KIND_LINE, false, width, v0, v1, v1, v1, colour, colour, k);
}

void cell_model::point(cm_class k, uint8_t colour, cm_point p, int size) {
  uint16_t v = vertex(p);
  put_face(*this, KIND_POINT, false, size, v, v, v, v, colour, colour, k);
}

void cell_model::sprite(uint16_t id, cm_point p) {
  // sprites holds four words per sprite, so size() / 4 is the sprite count.
  if (sprites.size() / 4 >= MAX_COUNT) model_fault("more than 255 sprites");
  // X and Z are divided by 4 into world units; Y is stored unchanged.
  sprites.insert(sprites.end(), {int16_t(id), int16_t(p.x / 4), int16_t(p.z / 4), int16_t(p.y)});
}

std::vector<uint8_t> cell_model::bytes() const {
  // Four header bytes: faces, vertices, sprites, and a zero.
  std::vector<uint8_t> v = {uint8_t(face_count()), uint8_t(vertex_count()), uint8_t(sprites.size() / 4), 0};
  // The arrays go out as Y, then X, then Z, not in member order.
  for (const std::vector<int16_t> *a : {&ys, &xs, &zs})
    for (int16_t w : *a) put16(v, uint16_t(w));
  for (uint16_t w : faces) put16(v, w);
  for (int16_t w : sprites) put16(v, uint16_t(w));
  return v;
}

// Header: F, V, contact record counts (none), the distant model's F and V
// and the offset of its vertex arrays from byte 8; then the near model's
// vertices and faces, then the distant model's.
std::vector<uint8_t> vehicle_model::bytes() const {
  const cell_model &n = near_model, &f = far_model;
  std::vector<uint8_t> v = {uint8_t(n.face_count()), uint8_t(n.vertex_count()), 0, 0,
                            uint8_t(f.face_count()), uint8_t(f.vertex_count())};
  // Each vertex takes 6 bytes and each face 8, so the distant model starts right after the near
  // one. For example, 10 vertices and 12 faces give 60 + 96 = 156.
  put16(v, uint16_t(6 * n.vertex_count() + 8 * n.face_count()));
  for (const cell_model *m : {&n, &f}) {
    for (const std::vector<int16_t> *a : {&m->ys, &m->xs, &m->zs})
      for (int16_t w : *a) put16(v, uint16_t(w));
    for (uint16_t w : m->faces) put16(v, w);
  }
  return v;
}

int model_directory::add(const std::vector<uint8_t> &model) {
  models.push_back(model);
  // A trim value of 0 marks a real model entry.
  trims.push_back(0);
  return int(models.size() - 1);
}

int model_directory::add_trim(int faces) {
  // A trim must follow some entry and count 1..16 faces.
  if (models.empty() || faces < 1 || faces > 16) model_fault("a trim entry needs a model before it");
  models.push_back({});
  trims.push_back(uint16_t(faces));
  return int(models.size() - 1);
}

std::vector<uint8_t> model_directory::bytes(int entries) const {
  if (int(models.size()) > entries || models.empty()) model_fault("directory size");
  // Offsets of 1..16 would read as trims: a short directory is followed by
  // padding.
  std::vector<uint8_t> body(entries < 9 ? size_t(18 - 2 * entries) : 0, 0);
  std::vector<uint16_t> offsets;
  uint32_t base = uint32_t(2 * entries);
  for (size_t i = 0; i < models.size(); i++) {
    if (trims[i]) {
      offsets.push_back(trims[i]);
      continue;
    }
    // Offsets are 16-bit, so the whole directory must fit in 64 KiB.
    if (base + body.size() > 0xFFFF) model_fault("directory larger than a segment");
    offsets.push_back(uint16_t(base + body.size()));
    body.insert(body.end(), models[i].begin(), models[i].end());
  }
  while (int(offsets.size()) < entries) offsets.push_back(offsets[0]);
  std::vector<uint8_t> v;
  for (uint16_t o : offsets) put16(v, o);
  v.insert(v.end(), body.begin(), body.end());
  return v;
}
