// The code-pointer registry: a table filled once at start-up and searched in
// order. Entries are never removed.
#include "image/codeptr.h"

#include "host/host.h"

namespace {

struct entry {
  uint32_t key;
  codeptr_fn routine;
};

entry table[CODEPTR_MAX];
int count;

}  // namespace

void codeptr_register(uint32_t key, codeptr_fn routine) {
  for (int i = 0; i < count; i++) {
    if (table[i].key == key) {
      table[i].routine = routine;
      return;
    }
  }
  if (count == CODEPTR_MAX) host_fatal("codeptr table full");
  table[count++] = {key, routine};
}

codeptr_fn codeptr_lookup_near(uint16_t segment, uint16_t offset) {
  uint32_t key = codeptr_key(segment, offset);
  for (int i = 0; i < count; i++)
    if (table[i].key == key) return table[i].routine;
  host_fatal("call through unregistered near code pointer %04X:%04X", segment, offset);
}

int codeptr_count() { return count; }
void codeptr_reset() { count = 0; }

bool codeptr_known(uint16_t segment, uint16_t offset) {
  uint32_t key = codeptr_key(segment, offset);
  for (int i = 0; i < count; i++)
    if (table[i].key == key) return true;
  return false;
}
