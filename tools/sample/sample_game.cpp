// The sample game folder.
#include "sample/sample_game.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "image/mem.h"
#include "sample/sample_exe.h"
#include "sample/sample_files.h"
#include "sample/sample_image.h"
#include "sample/sample_pic.h"

std::vector<uint8_t> sample_program_file() {
  sample_image img;
  sample_image_build(&img);
  return sample_exe_build(img.bytes, img.relocs, SAMPLE_EXE_PACKED16);
}

bool sample_write_file(const std::string &path, const std::vector<uint8_t> &data) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
  ok = fclose(f) == 0 && ok;
  return ok;
}

bool sample_write_game(const char *dir, char *err, size_t err_size) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    set_err(err, err_size, "cannot create %s: %s", dir, ec.message().c_str());
    return false;
  }
  std::string path = std::string(dir) + "/HDASH.EXE";
  if (!sample_write_file(path, sample_program_file())) {
    set_err(err, err_size, "cannot write %s: %s", path.c_str(), strerror(errno));
    return false;
  }
  if (!sample_write_data_files(dir)) {
    set_err(err, err_size, "cannot write the data files into %s: %s", dir, strerror(errno));
    return false;
  }
  return true;
}

bool sample_write_fuzz_seeds(const char *dir, char *err, size_t err_size) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    set_err(err, err_size, "cannot create %s: %s", dir, ec.message().c_str());
    return false;
  }
  std::vector<uint8_t> card_pairs = sample_test_card_pairs();
  sample_picture card = sample_test_card();
  std::vector<uint8_t> small(card.pixels.begin(), card.pixels.begin() + 320 * 8);
  std::vector<uint8_t> small_pairs = sample_rle_encode(small, 320, 8, 0);

  auto with_header = [](std::vector<uint8_t> head, const std::vector<uint8_t> &body) {
    head.insert(head.end(), body.begin(), body.end());
    return head;
  };
  // Output at pic_buf; the painters' header: width 320, x 0, y 199, view row 95.
  const std::vector<uint8_t> lzw_head = {0, 0}, rle_head = {0x3F, 0x01, 0, 0, 199, 0, 95};
  const struct {
    const char *name;
    std::vector<uint8_t> bytes;
  } seeds[] = {
      {"lzw_card.bin", with_header(lzw_head, sample_lzw_encode(card_pairs))},
      {"lzw_small_dict.bin", with_header(lzw_head, sample_lzw_encode(small_pairs, 300))},
      {"rle_card.bin", with_header(rle_head, card_pairs)},
      {"rle_rows.bin", with_header(rle_head, small_pairs)},
  };
  for (const auto &seed : seeds) {
    std::string path = std::string(dir) + "/" + seed.name;
    if (!sample_write_file(path, seed.bytes)) {
      set_err(err, err_size, "cannot write %s: %s", path.c_str(), strerror(errno));
      return false;
    }
  }
  return true;
}
