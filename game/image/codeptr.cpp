// The code-pointer registry: a table filled once at start-up and searched in
// order. Entries are never removed.
#include "image/codeptr.h"

#include "host/host.h"

namespace {

// Maps each 32-bit segment:offset key to a native routine and its kind, in a fixed table of
// CODEPTR_MAX entries whose first `count` are in use and searched linearly in insertion order.
// Registering a key already present overwrites it in place, so each key occurs once. The near
// look-up ends the program on a missing key or a kind mismatch; the other queries only report.
struct entry {
  uint32_t key;
  codeptr_fn routine;
  codeptr_kind kind;
};

entry table[CODEPTR_MAX];
int count;

const entry *find(uint16_t segment, uint16_t offset) {
  // The key joins both halves; 0E12:00D5 becomes 0x0E1200D5.
  uint32_t key = codeptr_key(segment, offset);
  for (int i = 0; i < count; i++)
    if (table[i].key == key) return &table[i];
  return nullptr;
}

}  // namespace

void codeptr_register(uint32_t key, codeptr_fn routine, codeptr_kind kind) {
  for (int i = 0; i < count; i++) {
    if (table[i].key == key) {
      table[i].routine = routine;
      table[i].kind = kind;
      return;
    }
  }
  // Checked only after the search, so replacing a known key still succeeds when the table is full.
  if (count == CODEPTR_MAX) host_fatal("codeptr table full");
  table[count++] = {key, routine, kind};
}

codeptr_fn codeptr_lookup_near(uint16_t segment, uint16_t offset, codeptr_kind kind) {
  const entry *e = find(segment, offset);
  if (!e) host_fatal("call through unregistered near code pointer %04X:%04X", segment, offset);
  if (e->kind != kind)
    host_fatal("call through near code pointer %04X:%04X to a routine of another kind", segment, offset);
  return e->routine;
}

bool codeptr_known(uint16_t segment, uint16_t offset) { return find(segment, offset) != nullptr; }

bool codeptr_holds(uint16_t segment, uint16_t offset, codeptr_fn routine, codeptr_kind kind) {
  const entry *e = find(segment, offset);
  return e && e->routine == routine && e->kind == kind;
}

int codeptr_count() { return count; }
// Old entries stay in memory but are never read again, since every search stops at count.
void codeptr_reset() { count = 0; }
