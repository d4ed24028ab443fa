// Driving-key remapping.
#include "enhanced/enh_keys.h"

#include <cstring>

namespace {

// The bits a CODE may carry: the 7-bit scancode, bit 8 for the E0 prefix and the three modifier
// flags. Bit 7, the release bit, is never accepted.
constexpr uint16_t KEY_BITS = 0x717F;
constexpr uint16_t MOD_SHIFT = 0x1000, MOD_CTRL = 0x2000, MOD_ALT = 0x4000;
constexpr uint16_t SENT_PASS = 0xFFFE;  // press passed on unchanged
constexpr uint16_t SENT_NONE = 0xFFFF;  // no press recorded
// Zero can serve as a marker because no default code in the table below is 0.
constexpr uint16_t SENT_DEAD = 0;       // press swallowed

// A code with a modifier flag matches only while that modifier is held. For example, pause 0x2019
// is Ctrl with scancode 0x19.
enh_action actions[ENH_ACTION_COUNT] = {
    {"accelerate", 0x148, 0},   {"brake", 0x150, 0},         {"steer_left", 0x14B, 0},
    {"steer_right", 0x14D, 0},  {"handbrake", 0x39, 0},      {"gear_up", 0x1E, 0},
    {"gear_down", 0x2C, 0},     {"mirror", 0x13, 0},         {"headlights", 0x23, 0},
    {"wipers", 0x11, 0},        {"centring", 0x2E, 0},       {"radio", 0x32, 0},
    {"knob", 0x20, 0},          {"chase_view", 0x3F, 0},     {"return_road", 0x40, 0},
    {"mouse", 0x41, 0},         {"replay", 0x44, 0},         {"replay_pause", 0x43, 0},
    {"window_size", 0x3B, 0},   {"detail", 0x3C, 0},         {"sensitivity", 0x3D, 0},
    {"pause", 0x2019, 0},       {"sound", 0x201F, 0},        {"music", 0x2010, 0},
    {"engine_sound", 0x2012, 0}, {"joystick", 0x2024, 0},    {"keyboard", 0x2025, 0},
};

struct modifier {
  uint16_t flag;
  uint16_t left;
  uint16_t right;
};
// Right Ctrl and right Alt are the E0-prefixed codes; right Shift has no prefix.
const modifier M[3] = {
    {MOD_SHIFT, 0x2A, 0x36},
    {MOD_CTRL, 0x1D, 0x11D},
    {MOD_ALT, 0x38, 0x138},
};

uint8_t held[3];  // per modifier: bit 0 left side down, bit 1 right side down
uint16_t mods;
// Indexed by scancode plus E0 bit, this records what the key's current press became: a SENT_
// marker or the default code sent. A release then matches its press even if the modifiers changed
// in between.
uint16_t sent[512];
uint8_t racing;
uint8_t suspended;
uint8_t done;

// Runs once until enh_keys_reset clears done. Every public entry calls it first, so the table is
// ready whichever is called first.
void table_init() {
  if (done) return;
  for (auto &a : actions) a.code = a.default_code;
  for (auto &s : sent) s = SENT_NONE;
  done = 1;
}

// Reads CODE: decimal, 0x hexadecimal or 0 octal, ending at the comma or the
// end of the item. Returns false when malformed or out of range.
bool parse_code(const char *s, size_t len, uint16_t *out) {
  if (len == 0) return false;
  unsigned base = 10;
  size_t i = 0;
  if (len >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    i = 2;
    if (len == 2) return false;
  } else if (s[0] == '0') {
    base = 8;
  }
  uint32_t value = 0;
  for (; i < len; i++) {
    char c = s[i];
    unsigned d;
    if (c >= '0' && c <= '9') d = unsigned(c - '0');
    else if (c >= 'a' && c <= 'f') d = unsigned(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = unsigned(c - 'A' + 10);
    else return false;
    if (d >= base) return false;
    value = value * base + d;
    // Checked after each digit, so value stays below 0xFFFF * 16 + 16 and the uint32_t never
    // wraps.
    if (value > 0xFFFF) return false;
  }
  if (value & ~uint32_t(KEY_BITS)) return false;
  *out = uint16_t(value);
  return true;
}

enh_action *action_named(const char *s, size_t len) {
  for (auto &a : actions)
    if (strlen(a.name) == len && memcmp(a.name, s, len) == 0) return &a;
  return nullptr;
}

bool parse_item(const char *s, size_t len) {
  const char *eq = static_cast<const char *>(memchr(s, '=', len));
  if (!eq) return false;
  enh_action *a = action_named(s, size_t(eq - s));
  uint16_t code;
  // Everything after the first '=' is the code, and an empty code fails. A later item for the same
  // name overrides an earlier one.
  if (!a || !parse_code(eq + 1, len - size_t(eq + 1 - s), &code)) return false;
  a->code = code;
  return true;
}

int modifier_index(uint16_t code) {
  for (int i = 0; i < 3; i++) {
    if (code == M[i].left) return i;
    if (code == M[i].right) return i;
  }
  return -1;
}

void update_mods() {
  mods = 0;
  for (int i = 0; i < 3; i++)
    if (held[i]) mods |= M[i].flag;
}

// Keeps the scancode and E0 bit, drops the modifier flags and sets bit 7.
uint16_t release_of(uint16_t code) { return uint16_t((code & 0x17F) | 0x80); }

// The default code d as the game would see it typed, whatever the player holds.
int press(uint16_t d, uint16_t *out) {
  int n = 0;
  for (int i = 0; i < 3; i++) {
    // Before the key, each modifier is made to match d: pressed if d needs it and no side is down,
    // each held side released if d lacks it. Afterwards the same changes are undone. Example:
    // pause mapped to 0x19, nothing held, gives 0x1D, 0x19, 0x9D.
    if (d & M[i].flag) {
      if (!held[i]) out[n++] = M[i].left;
    } else {
      if (held[i] & 1) out[n++] = release_of(M[i].left);
      if (held[i] & 2) out[n++] = release_of(M[i].right);
    }
  }
  out[n++] = uint16_t(d & 0x17F);
  for (int i = 0; i < 3; i++) {
    if (d & M[i].flag) {
      if (!held[i]) out[n++] = release_of(M[i].left);
    } else {
      if (held[i] & 1) out[n++] = uint16_t(M[i].left & 0x17F);
      if (held[i] & 2) out[n++] = uint16_t(M[i].right & 0x17F);
    }
  }
  return n;
}

int key_press(uint16_t code, uint16_t *out) {
  uint16_t &s = sent[code & 0x1FF];
  // A key once passed on keeps passing, auto-repeats included, until released.
  if (s == SENT_PASS) return -1;
  // A swallowed key is looked up again on each repeat, so a repeat under other modifiers can still
  // map.
  if (s == SENT_DEAD || s == SENT_NONE) {
    // Racing and suspension gate only the lookup; a key already mapped still repeats and releases
    // as its default.
    if (!racing || suspended) return -1;
    uint16_t wanted = uint16_t(code | mods);
    for (const auto &a : actions) {
      if (a.code == wanted) {
        s = a.default_code;
        return press(s, out);
      }
    }
    // An action's default key that was reassigned elsewhere is swallowed; any other key passes.
    for (const auto &a : actions) {
      if (a.default_code == wanted && a.code != wanted) {
        s = SENT_DEAD;
        return 0;
      }
    }
    s = SENT_PASS;
    return -1;
  }
  return press(s, out);
}

int key_release(uint16_t code, uint16_t *out) {
  uint16_t &entry = sent[code & 0x1FF];
  uint16_t s = entry;
  // Cleared first, so the next press is looked up afresh.
  entry = SENT_NONE;
  if (s == SENT_PASS || s == SENT_NONE) return -1;
  if (s == SENT_DEAD) return 0;
  // Only the default's key is released; press already restored the modifiers.
  out[0] = uint16_t((s & 0x7F) | 0x80 | (s & 0x100));
  return 1;
}

}  // namespace

int enh_keys_parse(const char *text) {
  table_init();
  size_t len = strlen(text);  // read whole: a long list is never cut mid-code
  size_t start = 0;
  // `<=` reads the item after the last comma. Empty items are skipped, and items before a bad one
  // stay applied.
  while (start <= len) {
    const char *comma = static_cast<const char *>(memchr(text + start, ',', len - start));
    size_t end = comma ? size_t(comma - text) : len;
    if (end > start && !parse_item(text + start, end - start)) return 0;
    start = end + 1;
  }
  return 1;
}

int enh_key_map(uint16_t code, bool down, uint16_t *out) {
  table_init();
  int m = modifier_index(code);
  if (m >= 0) {
    // Modifier keys always pass through; only held and mods change.
    uint8_t side = code == M[m].left ? 1 : 2;
    if (down) held[m] |= side;
    else held[m] &= uint8_t(~side);
    update_mods();
    return -1;
  }
  return down ? key_press(code, out) : key_release(code, out);
}

void enh_keys_race(int on) { racing = uint8_t(on); }
void enh_keys_suspend(int on) { suspended = uint8_t(on); }

// Releases arriving after this find SENT_NONE and pass on unchanged.
void enh_keys_focus_lost() {
  table_init();
  held[0] = held[1] = held[2] = 0;
  mods = 0;
  for (auto &s : sent) s = SENT_NONE;
}

const enh_action *enh_keys_actions() {
  table_init();
  return actions;
}

void enh_keys_reset() {
  done = 0;
  racing = suspended = 0;
  held[0] = held[1] = held[2] = 0;
  mods = 0;
  table_init();
}
