// The sample game folder.
#include "sample/sample_game.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "image/ds_map.h"
#include "image/mem.h"
#include "sample/sample_exe.h"
#include "sample/sample_files.h"
#include "sample/sample_image.h"

// Rebuilds the whole load image on every call and packs it with the 16-byte EXEPACK header, so
// callers that need the program and its marker to agree must take both from one call's bytes.
std::vector<uint8_t> sample_program_file() {
  sample_image img;
  sample_image_build(&img);
  return sample_exe_build(img.bytes, img.relocs, SAMPLE_EXE_PACKED16);
}

bool sample_write_file(const std::string &path, const std::vector<uint8_t> &data) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose runs even after a short write so the handle is always released, and a failing close
  // (data that could not be flushed) also turns the result false.
  ok = fclose(f) == 0 && ok;
  return ok;
}

const char SAMPLE_MARKER[] = "SAMPLE-GAME.TXT";

namespace {

// 64-bit FNV-1a with its usual offset basis and prime: each byte is XORed in, then the product
// wraps modulo 2^64. Empty input yields the offset basis itself.
uint64_t fnv1a(const std::vector<uint8_t> &bytes) {
  uint64_t h = 14695981039346656037ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// An unopenable file gives an empty vector, the same as an empty file. For the marker this means a
// missing marker reads as an empty string, which never equals a marker line.
std::vector<uint8_t> read_whole(const std::string &path) {
  std::vector<uint8_t> bytes;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  uint8_t buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  fclose(f);
  return bytes;
}

bool same_ignoring_case(const std::string &a, const char *b) {
  if (a.size() != strlen(b)) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (toupper(static_cast<unsigned char>(a[i])) != toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The name of a game program in `dir` that the generator did not write, or
// "" when there is none: any HCD.EXE, and an HDASH.EXE unless the marker
// names exactly its bytes.
std::string foreign_program(const std::string &dir) {
  namespace fs = std::filesystem;
  std::vector<uint8_t> marker_bytes = read_whole(dir + "/" + SAMPLE_MARKER);
  std::string marker(marker_bytes.begin(), marker_bytes.end());
  std::error_code ec;
  // A directory error ends the loop quietly, so an unreadable folder reports no foreign program.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!same_ignoring_case(name, "HDASH.EXE") && !same_ignoring_case(name, "HCD.EXE")) continue;
    // Only a regular file named exactly "HDASH.EXE" in upper case can count as ours; any other
    // spelling, and any HCD.EXE, is returned as foreign. Both the size and the hash in the marker
    // line must match the file's bytes.
    bool ours = name == "HDASH.EXE" && it->is_regular_file(ec) &&
                marker == sample_marker_text(read_whole(it->path().string()));
    if (ours) continue;
    return name;
  }
  return "";
}

}  // namespace

std::string sample_marker_text(const std::vector<uint8_t> &program) {
  char line[128];
  // The hash is printed as 16 zero-padded hex digits, so the line for given bytes is always the
  // same text.
  snprintf(line, sizeof line, "hcdash-sample-game wrote HDASH.EXE: %zu bytes, FNV-1a %016llx\n",
           program.size(), static_cast<unsigned long long>(fnv1a(program)));
  return line;
}

bool sample_write_game(const char *dir, char *err, size_t err_size, bool force) {
  // Checked before the folder is created or scanned, so a directory that is too long leaves the
  // disk untouched.
  uint32_t dir_end = sample_archive_dir_end();
  if (dir_end > ds::car_lst_tail) {
    set_err(err, err_size,
            "the archive directory ends at DS:%04X, past DS:%04X, where the car list's last block goes",
            unsigned(dir_end), unsigned(ds::car_lst_tail));
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    set_err(err, err_size, "cannot create %s: %s", dir, ec.message().c_str());
    return false;
  }
  // With force the scan is skipped, and any program in the folder gets overwritten.
  std::string foreign = force ? "" : foreign_program(dir);
  if (!foreign.empty()) {
    set_err(err, err_size,
            "%s holds %s, which is not the sample game's: it may be your own copy of the game. "
            "Choose an empty folder, or give --force to write the sample game over it.",
            dir, foreign.c_str());
    return false;
  }
  std::string path = std::string(dir) + "/HDASH.EXE";
  std::vector<uint8_t> program = sample_program_file();
  // The marker is made from the very bytes written below, so a later run recognises this program
  // as its own.
  std::string marker = sample_marker_text(program);
  if (!sample_write_file(path, program) ||
      !sample_write_file(std::string(dir) + "/" + SAMPLE_MARKER, std::vector<uint8_t>(marker.begin(), marker.end()))) {
    set_err(err, err_size, "cannot write %s: %s", path.c_str(), strerror(errno));
    return false;
  }
  // The data files come last; a failure here leaves the program and marker already written.
  if (!sample_write_data_files(dir)) {
    set_err(err, err_size, "cannot write the data files into %s: %s", dir, strerror(errno));
    return false;
  }
  return true;
}
