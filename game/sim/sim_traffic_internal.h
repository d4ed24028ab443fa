// What the traffic's two source files share: the object table's bits and
// entries addressed by p = 2 x entry.
#pragma once

#include <cstdint>

#include "image/ds_map.h"
#include "image/mem.h"

namespace traffic {

// obj_type bits.
constexpr uint16_t T_SLOWED = 0x8000, T_PURSUIT = 0x4000, T_MOVING = 0x2000, T_HELD = 0x1000, T_HIT = 0x0800;
constexpr uint16_t T_KIND = 0x0F00, T_CLASS = 0x00C0, T_MODEL = 0x003F;
constexpr uint16_t FRAME_UNIT = 64;  // veh_lane counts frames in units of 64
constexpr uint16_t TICKET_TENTHS = 200;

inline uint16_t entry_word(uint16_t table, uint16_t p) { return ds_u16(uint16_t(table + p)); }
inline void entry_set(uint16_t table, uint16_t p, uint16_t v) { ds_set_u16(uint16_t(table + p), v); }
inline uint16_t type_of(uint16_t p) { return entry_word(ds::obj_type, p); }
inline uint8_t model_of(uint16_t p) { return uint8_t(type_of(p) & T_MODEL); }
inline bool is_police(uint8_t model) { return model == 17 || model == 48; }
inline bool is_train(uint8_t model) { return model >= 18 && model <= 20; }
inline uint8_t heading_shown(uint16_t p) { return uint8_t(entry_word(ds::obj_heading, p) >> 8); }

// The difference of two positions as the map wraps them: X in 15 bits, Z in 14.
inline int32_t wrap_dx(uint16_t a, uint16_t b) { return int32_t(uint32_t(uint16_t(a - b)) << 17) >> 17; }
inline int32_t wrap_dz(uint16_t a, uint16_t b) { return int32_t(uint32_t(uint16_t(a - b)) << 18) >> 18; }
inline int32_t abs32(int32_t v) { return v < 0 ? -v : v; }

// The world direction (0 = +Z, 0x4000 = +X) a vehicle of heading byte b
// drives in: its model's front is its +X.
inline uint16_t travel_direction(uint8_t b) { return uint16_t(uint8_t(b + 64) << 8); }

// The four emission counts of an object that is not drawn.
inline void ranges_zero(uint16_t p) {
  entry_set(ds::obj_vstart, p, 0);
  entry_set(ds::obj_vcount, p, 0);
  entry_set(ds::obj_fstart, p, 0);
  entry_set(ds::obj_fcount, p, 0);
}

}  // namespace traffic
