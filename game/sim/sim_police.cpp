// The police: a police car that the player passes too fast turns and
// pursues; right behind the player for 30 frames it hands out a ticket (20
// seconds on the clock). Pursuing cars sound the siren and the radar
// detector hears the nearest police car; a pursuing car that catches a rival
// tickets the rival.
#include <algorithm>

#include "render/render_math.h"
#include "render/render_world.h"
#include "sim/sim_traffic.h"
#include "sim/sim_traffic_internal.h"
#include "sound/api.h"

using namespace traffic;

namespace {

constexpr uint8_t SIREN_SFX = 20, SIREN_STOP = 148;
constexpr uint8_t COOLDOWN = 150, CATCH_FRAMES = 30;
constexpr uint8_t PURSUIT_SPEED = 12;  // speedo_val at which a pursuit starts
constexpr uint16_t KEY_NEAR = 80 * 128, KEY_VERY_NEAR = 32 * 128, KEY_BEHIND = 11 * 128;
constexpr int32_t RIVAL_REACH = 215, SIREN_REACH = 2048, HEARD_REACH = 3072;
constexpr uint8_t MSG_TICKET = 33, MSG_RIVAL_TICKET = 44;

struct police_frame {
  bool siren = false, behind = false;
  int loudest = 0;
};

// The offset (dx, dz) has no positive component along the direction `angle`.
bool not_ahead(int32_t dx, int32_t dz, uint16_t angle) {
  polar(angle, 0x4000);
  return dx * ds_i16(ds::work_b) + dz * ds_i16(ds::work_c) <= 0;
}

void flash(uint8_t message) {
  ds_set_u8(ds::flash_frames, 3);
  ds_set_u8(ds::flash_message, message);
  ds_set_u8(ds::police_cooldown, COOLDOWN);
  police_pursuit_clear();
}

// A pursuing police car right behind a rival that drives its way tickets it.
bool rival_caught(uint16_t p) {
  for (uint16_t r = 0; r < 2; r++) {
    uint16_t rp = uint16_t(2 * (r + 1));
    if (!(type_of(rp) & T_MOVING)) continue;
    int32_t dx = wrap_dx(entry_word(ds::obj_x, p), entry_word(ds::obj_x, rp));
    int32_t dz = wrap_dz(entry_word(ds::obj_z, p), entry_word(ds::obj_z, rp));
    if (abs32(dx) + abs32(dz) > RIVAL_REACH) continue;
    if (abs32(int8_t(uint8_t(heading_shown(p) - heading_shown(rp)))) >= 64) continue;
    if (!not_ahead(dx, dz, uint16_t((heading_shown(rp) << 8) + 0x4000))) continue;
    uint16_t at = uint16_t(ds::rival_tickets + r);
    ds_set_u8(at, uint8_t(ds_u8(at) + 1));
    flash(MSG_RIVAL_TICKET);
    return true;
  }
  return false;
}

void player_ticket() {
  flash(MSG_TICKET);
  clock_add_tenths(ds::race_clock, TICKET_TENTHS);
  ds_set_u8(ds::tickets, uint8_t(ds_u8(ds::tickets) + 1));
}

// A police car very near a player going too fast turns to pursue, unless it
// is ahead of the player. False when it counts no further this frame.
bool pursuit_start(uint16_t p) {
  uint8_t speed = ds_u8(ds::speedo_val);
  int32_t dx = wrap_dx(entry_word(ds::obj_x, p), ds_u16(ds::obj_x));
  int32_t dz = wrap_dz(entry_word(ds::obj_z, p), ds_u16(ds::obj_z));
  if (speed < PURSUIT_SPEED || !not_ahead(dx, dz, ds_u16(ds::car_heading_view))) return false;
  entry_set(ds::obj_type, p, uint16_t(type_of(p) | 0x40C0));
  ds_set_u8(ds::ticket_speed, speed);
  uint16_t lane = entry_word(ds::veh_lane, p);
  if (lane < FRAME_UNIT) {
    entry_set(ds::veh_lane, p, uint16_t(lane + FRAME_UNIT));
  } else if (abs32(int8_t(uint8_t(heading_shown(p) - heading_shown(0)))) >= 64) {
    ds_set_u16(ds::police_turn_car, p);
    return false;
  }
  return true;
}

// A police car in the frame's scene: how loud, whether it pursues and
// whether it has caught the player.
void police_drawn(uint16_t p, police_frame *f) {
  if (ds_u8(ds::rivals_on) && (type_of(p) & T_PURSUIT)) rival_caught(p);
  uint16_t key = ds_u16(ds_elem(ds::vtx_key, entry_word(ds::obj_vstart, p), 2));
  int loudness = 111 - (key >> 7);
  if (loudness < 0) return;
  f->loudest = std::max(f->loudest, loudness);
  bool pursuing = type_of(p) & T_PURSUIT;
  if (key < KEY_NEAR && pursuing) f->siren = true;
  if (key < KEY_VERY_NEAR && ds_u8(ds::police_cooldown) == 0 && !pursuing) {
    if (!pursuit_start(p)) return;
    pursuing = true;
  }
  if (!pursuing || key >= KEY_BEHIND) return;
  f->behind = true;
  uint8_t frames = uint8_t(ds_u8(ds::catch_frames) + 1);
  ds_set_u8(ds::catch_frames, frames);
  if (frames >= CATCH_FRAMES) player_ticket();
}

// A police car out of the scene is heard by its distance.
void police_heard(uint16_t p, police_frame *f) {
  int32_t d = abs32(wrap_dx(entry_word(ds::obj_x, p), ds_u16(ds::obj_x))) +
              abs32(wrap_dz(entry_word(ds::obj_z, p), ds_u16(ds::obj_z)));
  if (d < SIREN_REACH) {
    if (type_of(p) & T_PURSUIT) f->siren = true;
    f->loudest = std::max(f->loudest, 33);
  } else if (d < HEARD_REACH) {
    f->loudest = std::max(f->loudest, 17);
  }
}

}  // namespace

void police_update() {
  if (ds_u8(ds::chase_view)) return;
  uint8_t cooldown = ds_u8(ds::police_cooldown);
  if (cooldown) ds_set_u8(ds::police_cooldown, uint8_t(cooldown - 1));
  ds_set_u8(ds::radar_level, 0);
  uint16_t moving = obj_moving_in_use();
  if (moving <= 1) {
    ds_set_u8(ds::catch_frames, 0);
    sfx_play_ax(SIREN_STOP);
    return;
  }
  police_frame f;
  for (uint16_t e = 1; e < moving; e++) {
    uint16_t p = uint16_t(2 * e);
    if (!(type_of(p) & T_MOVING) || !is_police(model_of(p))) continue;
    if (entry_word(ds::obj_fcount, p) != 0) police_drawn(p, &f);
    else police_heard(p, &f);
  }
  ds_set_u8(ds::radar_level, uint8_t(f.loudest));
  if (!f.behind) ds_set_u8(ds::catch_frames, 0);
  sfx_play_ax(f.siren ? SIREN_SFX : SIREN_STOP);
}

void police_pursuit_clear() {
  ds_set_u8(ds::catch_frames, 0);
  uint16_t moving = obj_moving_in_use();
  for (uint16_t e = 1; e < moving; e++) {
    uint16_t p = uint16_t(2 * e);
    if (is_police(model_of(p))) entry_set(ds::obj_type, p, uint16_t(type_of(p) & ~(T_PURSUIT | 0x0040)));
  }
}
