// Seed inputs of the fuzz targets (tests/fuzz): well-formed files and
// pictures of the sample game, each in the format its target reads.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "image/ds_map.h"
#include "image/mem.h"
#include "sample/sample_cars.h"
#include "sample/sample_course.h"
#include "sample/sample_files.h"
#include "sample/sample_game.h"
#include "sample/sample_menus.h"
#include "sample/sample_pic.h"
#include "sample/sample_sound.h"

namespace {

struct seed {
  std::string target, name;
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> with_head(std::vector<uint8_t> head, const std::vector<uint8_t> &body) {
  head.insert(head.end(), body.begin(), body.end());
  return head;
}

void put16(std::vector<uint8_t> &v, uint16_t w) {
  v.push_back(uint8_t(w));
  v.push_back(uint8_t(w >> 8));
}

// fuzz_lzw: the output offset (u16), then a stream; fuzz_rle: width, x, y,
// view row (u16 each), work page (u8), then pairs.
void picture_seeds(std::vector<seed> &out) {
  std::vector<uint8_t> card_pairs = sample_test_card_pairs();
  sample_picture card = sample_test_card();
  std::vector<uint8_t> small(card.pixels.begin(), card.pixels.begin() + 320 * 8);
  std::vector<uint8_t> small_pairs = sample_rle_encode(small, 320, 8, 0);
  std::vector<uint8_t> at_pic_buf;
  put16(at_pic_buf, ds::pic_buf);
  out.push_back({"fuzz_lzw", "card.bin", with_head(at_pic_buf, sample_lzw_encode(card_pairs))});
  out.push_back({"fuzz_lzw", "small_dict.bin", with_head(at_pic_buf, sample_lzw_encode(small_pairs, 300))});
  auto rle_head = [](uint16_t width, uint16_t x, uint16_t y, uint16_t view_row, uint8_t page) {
    std::vector<uint8_t> h;
    for (uint16_t w : {width, x, y, view_row}) put16(h, w);
    h.push_back(page);
    return h;
  };
  out.push_back({"fuzz_rle", "card.bin", with_head(rle_head(320, 0, 199, 95, 0), card_pairs)});
  out.push_back({"fuzz_rle", "rows_page1.bin", with_head(rle_head(320, 0, 199, 95, 1), small_pairs)});
}

// fuzz_music: the device (0 AdLib, 1 the speaker), then a music block;
// fuzz_sfx: the priority, then the program's words.
void sound_seeds(std::vector<seed> &out) {
  out.push_back({"fuzz_instr", "INSTR.DAT", sample_instr_dat()});
  const std::pair<const char *, std::vector<uint8_t>> music[] = {
      {"theme", sample_theme_music()}, {"menu", sample_menu_music()},
      {"radio0", sample_radio_music(0)}, {"radio1", sample_radio_music(1)},
      {"radio2", sample_radio_music(2)},
  };
  for (const auto &[name, block] : music) {
    out.push_back({"fuzz_music", std::string(name) + "_adlib.bin", with_head({0}, block)});
    out.push_back({"fuzz_music", std::string(name) + "_speaker.bin", with_head({1}, block)});
  }
  sample_sound_layout layout = sample_sound_places();
  std::vector<uint16_t> done;
  for (int n = 0; n < 24; n++) {
    if (std::find(done.begin(), done.end(), layout.effect_program[n]) != done.end()) continue;
    done.push_back(layout.effect_program[n]);
    std::vector<uint8_t> bytes = {layout.effect_priority[n]};
    for (uint16_t w : sample_effect_program(n)) put16(bytes, w);
    out.push_back({"fuzz_sfx", "effect" + std::to_string(n) + ".bin", bytes});
  }
}

// fuzz_lst: 0 for the car's file, 1 for the course's, then the file.
void file_seeds(std::vector<seed> &out) {
  out.push_back({"fuzz_loader", "HDASH.EXE", sample_program_file()});
  out.push_back({"fuzz_playdisk", "PLAYDISK.DAT", sample_playdisk_file()});
  for (const sample_file &f : sample_game_files()) {
    std::string car = std::string(SAMPLE_CAR_CODE) + ".LST", course = std::string(SAMPLE_COURSE_CODE) + ".LST";
    if (f.name == car) out.push_back({"fuzz_lst", "car.bin", with_head({0}, f.data)});
    if (f.name == course) out.push_back({"fuzz_lst", "course.bin", with_head({1}, f.data)});
  }
  out.push_back({"fuzz_score", "score.bin", sample_score_file()});
}

// fuzz_leg: seven u16 lengths, then the leg's files: the course's stage,
// vehicle models and lanes, the leg's map and sprites, the play disk's first
// car's model and its rival's (the second car's) data. One per leg.
void leg_seeds(std::vector<seed> &out) {
  auto file = [](const std::string &name) {
    for (const sample_file &f : sample_game_files())
      if (f.name == name) return f.data;
    return std::vector<uint8_t>();
  };
  for (const sample_leg_info &leg : sample_course_legs()) {
    std::string course = leg.course_code, stem = course + char('A' + leg.leg);
    const std::string names[] = {
        course + SAMPLE_STAGE_TAIL, course + SAMPLE_VEHICLES_TAIL, course + SAMPLE_LANES_TAIL,
        stem + SAMPLE_LEG_MAP_TAIL, stem + SAMPLE_SPRITES_TAIL,
        std::string(SAMPLE_CARS[0].code) + SAMPLE_MODEL_TAIL,
        std::string(SAMPLE_CARS[1].code) + SAMPLE_MODEL_TAIL,
    };
    std::vector<uint8_t> head, body;
    for (const std::string &name : names) {
      std::vector<uint8_t> data = file(name);
      put16(head, uint16_t(data.size()));
      body.insert(body.end(), data.begin(), data.end());
    }
    out.push_back({"fuzz_leg", stem + ".bin", with_head(head, body)});
  }
}

}  // namespace

bool sample_write_fuzz_seeds(const char *dir, char *err, size_t err_size) {
  std::vector<seed> seeds;
  picture_seeds(seeds);
  sound_seeds(seeds);
  file_seeds(seeds);
  leg_seeds(seeds);
  for (const seed &s : seeds) {
    std::string folder = std::string(dir) + "/" + s.target;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      set_err(err, err_size, "cannot create %s: %s", folder.c_str(), ec.message().c_str());
      return false;
    }
    std::string path = folder + "/" + s.name;
    if (!sample_write_file(path, s.bytes)) {
      set_err(err, err_size, "cannot write %s: %s", path.c_str(), strerror(errno));
      return false;
    }
  }
  return true;
}
