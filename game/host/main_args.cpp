// Reading the command line into portcfg, the enhanced-view settings and the
// host settings.
#include "host/main_args.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "dos/portcfg.h"
#include "enhanced/enh_keys.h"
#include "host/host.h"

namespace {

const char USAGE[] =
    "usage: %s [--game-dir DIR] [--scale N] [--fullscreen] [--frame-ticks N] [--sound "
    "adlib|speaker]\n"
    "          [--car CODE] [--course CODE] [--skill N] [--res-scale N] [--aa N] "
    "[--motion-delay P]\n"
    "          [--haze P] [--draw-distance N] [--fog-start P] [--beam-night P] [--beam-day P]\n"
    "          [--beam-soft N] [--enh-lights 0|1] [--far-lod 0|1] [--keys NAME=CODE,...]\n"
    "          [--random-rivals 0|1] [--finish-marker 0|1] [--weight 1|2|3] [--weather-fix "
    "0|1]\n"
    "          [--classic] [--check]\n";

// Prints the usage text with the program's name; the 2 it returns is passed back by
// main_parse_args as main's exit code.
int usage(const char *prog) {
  fprintf(stderr, USAGE, prog);
  return 2;
}

// Folds only ASCII capitals, by adding 32; the loop stops at the first end, so "AdLib" matches
// "adlib" but "adlibx" does not, because the strings must end together.
bool equals_ignoring_case(const char *a, const char *b) {
  for (; *a && *b; a++, b++) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = char(x + 32);
    if (y >= 'A' && y <= 'Z') y = char(y + 32);
    if (x != y) return false;
  }
  return *a == *b;
}

// Copies at most room - 1 characters and always terminates, so room must be at least 1; with room
// 4, "ABCDEF" becomes "ABC".
void copy_code(char *dst, size_t room, const char *src) {
  size_t n = strnlen(src, room - 1);
  memcpy(dst, src, n);
  dst[n] = 0;
}

// Options that take a number, and where it goes.
struct int_option {
  const char *name;
  // A pointer to member, so one table and one assignment in take_value fill any int setting.
  int main_settings::*field;
};
const int_option INT_OPTIONS[] = {
    {"--scale", &main_settings::scale},
    {"--res-scale", &main_settings::res_scale},
    {"--aa", &main_settings::aa},
    {"--motion-delay", &main_settings::motion_delay},
    {"--haze", &main_settings::haze},
    {"--draw-distance", &main_settings::draw_distance},
    {"--fog-start", &main_settings::fog_start},
    {"--beam-night", &main_settings::beam_night},
    {"--beam-day", &main_settings::beam_day},
    {"--beam-soft", &main_settings::beam_soft},
};

// Options that are on for any value that reads as non-zero.
struct flag_option {
  const char *name;
  // In each entry exactly one of the two targets is set; take_value writes portcfg_field when it
  // is not null, else the settings field.
  uint8_t *portcfg_field;
  int main_settings::*field;
};
const flag_option FLAG_OPTIONS[] = {
    {"--enh-lights", nullptr, &main_settings::enh_lights},
    {"--far-lod", nullptr, &main_settings::far_lod},
    {"--random-rivals", &portcfg.random_rivals, nullptr},
    {"--finish-marker", &portcfg.finish_marker, nullptr},
    {"--weather-fix", &portcfg.weather_fix, nullptr},
};

// Handles one option that takes `value`; returns 0 or the exit code.
int take_value(const char *prog, const char *opt, const char *value, main_settings *s) {
  for (const auto &o : INT_OPTIONS) {
    if (strcmp(opt, o.name) == 0) {
      s->*o.field = main_atoi(value);
      // Only --scale is capped, at MAIN_SCALE_MAX, and only from above; other numbers are stored
      // as main_atoi reads them.
      if (o.field == &main_settings::scale && s->scale > MAIN_SCALE_MAX) s->scale = MAIN_SCALE_MAX;
      return 0;
    }
  }
  for (const auto &o : FLAG_OPTIONS) {
    if (strcmp(opt, o.name) == 0) {
      // Any text that reads as 0, including non-numeric text such as "no", turns the option off.
      int on = main_atoi(value) != 0;
      if (o.portcfg_field) *o.portcfg_field = uint8_t(on);
      else s->*o.field = on;
      return 0;
    }
  }
  if (strcmp(opt, "--game-dir") == 0) {
    // Keeps the argv pointer itself, not a copy of the text.
    s->game_dir = value;
  } else if (strcmp(opt, "--frame-ticks") == 0) {
    int n = main_atoi(value);
    // Capped from above at MAIN_FRAME_TICKS_MAX; 300 becomes 255.
    host_set_frame_ticks(n > MAIN_FRAME_TICKS_MAX ? MAIN_FRAME_TICKS_MAX : n);
  } else if (strcmp(opt, "--sound") == 0) {
    if (equals_ignoring_case(value, "adlib")) portcfg.sound = 4;
    else if (equals_ignoring_case(value, "speaker")) portcfg.sound = 0;
    else return usage(prog);
  } else if (strcmp(opt, "--car") == 0) {
    copy_code(portcfg.car, sizeof portcfg.car, value);
  } else if (strcmp(opt, "--course") == 0) {
    copy_code(portcfg.course, sizeof portcfg.course, value);
  } else if (strcmp(opt, "--skill") == 0) {
    portcfg.skill = main_atoi(value);
  } else if (strcmp(opt, "--weight") == 0) {
    int w = main_atoi(value);
    if (w < 1 || w > 3) {
      fprintf(stderr, "bad --weight: %s (expected 1, 2, or 3)\n", value);
      return usage(prog);
    }
    portcfg.weight = w;
  } else if (strcmp(opt, "--keys") == 0) {
    if (!enh_keys_parse(value)) {
      fprintf(stderr, "bad --keys list: %s\n", value);
      return usage(prog);
    }
  } else {
    // Reached only when takes_value accepts a name that this chain does not handle, so its OTHERS
    // list must name the same options as the branches above.
    return usage(prog);
  }
  return 0;
}

// Decides whether the next argv element is taken as this option's value.
bool takes_value(const char *opt) {
  static const char *const OTHERS[] = {"--game-dir", "--frame-ticks", "--sound", "--car",
                                       "--course",   "--skill",       "--weight", "--keys"};
  for (const auto &o : INT_OPTIONS)
    if (strcmp(opt, o.name) == 0) return true;
  for (const auto &o : FLAG_OPTIONS)
    if (strcmp(opt, o.name) == 0) return true;
  for (const char *o : OTHERS)
    if (strcmp(opt, o) == 0) return true;
  return false;
}

}  // namespace

// Skips leading whitespace, takes one optional sign, then reads digits up to the first non-digit;
// empty or non-numeric text gives 0. Saturates: "99999999999" gives INT_MAX, and "-2147483648"
// passes INT_MAX on its last digit, is set to 2147483648 and then negated to exactly INT_MIN.
int main_atoi(const char *text) {
  const char *p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') p++;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; p++) {
    value = value * 10 + (*p - '0');
    if (value > INT_MAX) {
      value = negative ? -(long long)INT_MIN : INT_MAX;
      break;
    }
  }
  return int(negative ? -value : value);
}

void main_settings_default(main_settings *s) {
  *s = main_settings{"Game", 3, false, true, -1, 2, 100, 70, 7, 10, 1, 100, 35, 3, 0, false};
  // portcfg and the frame ticks get their defaults here, so this must run before main_parse_args
  // lets options override them.
  portcfg_reset();
  host_set_frame_ticks(14);
}

int main_parse_args(int argc, char **argv, main_settings *s) {
  const char *prog = argc > 0 ? argv[0] : "hcdash-enhanced";
  for (int i = 1; i < argc; i++) {
    const char *opt = argv[i];
    if (strcmp(opt, "--fullscreen") == 0) {
      s->fullscreen = true;
    } else if (strcmp(opt, "--classic") == 0) {
      s->enhanced = false;
    } else if (strcmp(opt, "--check") == 0) {
      s->check = true;
    } else if (takes_value(opt)) {
      if (i + 1 >= argc) return usage(prog);
      // The pre-increment consumes the value, so "--scale 4" uses two argv entries and the loop
      // resumes after the 4.
      int rc = take_value(prog, opt, argv[++i], s);
      if (rc) return rc;
    } else {
      return usage(prog);
    }
  }
  // An automatic resolution scale: 4 for the enhanced view, 1 for the
  // game's own picture.
  if (s->res_scale < 0) s->res_scale = s->enhanced ? 4 : 1;
  return 0;
}

namespace {

// True when the file opens for reading (without waiting on a pipe).
bool opens_for_reading(const std::string &path) {
  // O_NONBLOCK keeps open from waiting when the path is a FIFO that has no writer.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// The game file `name` in `dir`, or "" when it is not there.
std::string found_in(const char *dir, const char *name) {
  char *found = host_path_lookup(dir, name, false);
  // The looked-up path is copied into the string before host_free releases it; a null result
  // becomes "".
  std::string path = found ? found : "";
  host_free(found);
  return path;
}

}  // namespace

std::string main_program_path(const char *game_dir) {
  std::string hdash = found_in(game_dir, "HDASH.EXE");
  // HDASH.EXE is used only when it is both found and openable; otherwise the search falls back to
  // HCD.EXE.
  if (!hdash.empty() && opens_for_reading(hdash)) return hdash;
  std::string hcd = found_in(game_dir, "HCD.EXE");
  // When HCD.EXE is not found either, the plain dir + "/HCD.EXE" path is returned, so the loader's
  // error message names that file.
  return hcd.empty() ? std::string(game_dir) + "/HCD.EXE" : hcd;
}
