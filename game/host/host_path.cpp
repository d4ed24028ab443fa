// Case-insensitive look-up of game files: the player's copy may come from a
// DOS disk (upper case) or from an archive that lowered every name.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/host.h"

namespace fs = std::filesystem;

namespace {

// False for null, empty, "." or "..", or any name holding '/' or '\\', so every path built from it
// names a direct entry of the folder.
bool name_is_plain(const char *name) {
  if (!name || !*name) return false;
  if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
  return strchr(name, '/') == nullptr && strchr(name, '\\') == nullptr;
}

// Folds only ASCII a..z to upper case; other bytes must match exactly, so "race.dat" equals
// "RACE.DAT" but accented letters differ in case.
bool same_ignoring_case(const std::string &a, const char *b) {
  size_t n = strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; i++) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// A malloc'd copy for host_free; null when malloc fails.
char *dup_path(const fs::path &p) {
  std::string s = p.string();
  char *out = static_cast<char *>(malloc(s.size() + 1));
  if (out) memcpy(out, s.c_str(), s.size() + 1);
  return out;
}

// The error_code form returns false for a missing or unreadable path instead of throwing.
bool is_regular(const fs::path &p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

}  // namespace

char *host_path_lookup(const char *dir, const char *name, bool allow_missing) {
  if (!dir || !name_is_plain(name)) return nullptr;
  fs::path exact = fs::path(dir) / name;
  if (is_regular(exact)) return dup_path(exact);
  std::error_code ec;
  // Any iterator error ends the scan quietly; the first matching regular file in the directory's
  // own order wins.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (same_ignoring_case(entry, name) && is_regular(it->path())) return dup_path(it->path());
  }
  // A same-named directory leaves nothing found, and the exact path is still returned with
  // allow_missing.
  return allow_missing ? dup_path(exact) : nullptr;
}

void host_free(void *p) { free(p); }
