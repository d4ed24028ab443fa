// The code-pointer registry.
#include "image/codeptr.h"

#include "host/host.h"

namespace {

constexpr int CODEPTR_MAX = 512;

struct codeptr_entry {
  uint32_t key;
  codeptr_fn routine;
};

codeptr_entry table[CODEPTR_MAX];
int count;

int find(uint32_t key) {
  for (int i = 0; i < count; i++)
    if (table[i].key == key) return i;
  return -1;
}

}  // namespace

void codeptr_register(uint32_t key, codeptr_fn routine) {
  int i = find(key);
  if (i >= 0) {
    table[i].routine = routine;
    return;
  }
  if (count == CODEPTR_MAX) host_fatal("codeptr table full");
  table[count++] = {key, routine};
}

codeptr_fn codeptr_lookup_near(uint16_t segment, uint16_t offset) {
  int i = find(codeptr_key(segment, offset));
  if (i < 0)
    host_fatal("call through unregistered near code pointer %04X:%04X", unsigned(segment),
               unsigned(offset));
  return table[i].routine;
}

bool codeptr_known(uint16_t segment, uint16_t offset) {
  return find(codeptr_key(segment, offset)) >= 0;
}

void codeptr_clear() { count = 0; }
