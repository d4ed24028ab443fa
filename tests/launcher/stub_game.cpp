// Stands in for the game program: writes its arguments, each followed by a
// NUL byte, to the file named by HCD_STUB_RECORD, then exits.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv) {
  const char *record = getenv("HCD_STUB_RECORD");
  if (!record) return 1;
  std::string part = std::string(record) + ".part";
  FILE *f = fopen(part.c_str(), "wb");
  if (!f) return 1;
  for (int i = 0; i < argc; i++) fwrite(argv[i], 1, std::string(argv[i]).size() + 1, f);
  if (fclose(f) != 0) return 1;
  // Whole or not at all: the test waits for the name to appear.
  return rename(part.c_str(), record) == 0 ? 0 : 1;
}
