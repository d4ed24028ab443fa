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
