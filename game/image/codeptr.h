// The code-pointer registry: the DOS program kept the addresses of its own
// routines in its data (key commands, the sound driver's entry points, the
// music and effect opcode handlers) and called through them. Each such
// address is mapped here to the native routine that does the same job.
#pragma once

#include <cstdint>

// A registered routine, stored without its signature; each caller converts
// it back to the type it expects (codeptr_as).
typedef void (*codeptr_fn)();

constexpr int CODEPTR_MAX = 512;

constexpr uint16_t CODESEG_KEYS = 0x0E12;   // the key commands
constexpr uint16_t CODESEG_SOUND = 0x1ACE;  // the sound driver

// A key as the DOS program's own unrelocated code sees the routine:
// segment * 65536 + offset, the segment counted from the load image's start.
constexpr uint32_t codeptr_key(uint16_t segment, uint16_t offset) {
  return (uint32_t(segment) << 16) | offset;
}

// Adds the pair, or replaces the routine of a key already present. A 513th
// distinct key is fatal ("codeptr table full").
void codeptr_register(uint32_t key, codeptr_fn routine);

// The routine registered under segment:offset. An unregistered pointer is
// fatal: it is never called blindly.
codeptr_fn codeptr_lookup_near(uint16_t segment, uint16_t offset);

// Any routine as a registry entry, and back.
template <typename F>
codeptr_fn codeptr_of(F *routine) {
  return reinterpret_cast<codeptr_fn>(routine);
}
template <typename F>
F *codeptr_as(codeptr_fn routine) {
  return reinterpret_cast<F *>(routine);
}

// Registering and looking up a typed routine by segment:offset.
template <typename F>
void codeptr_register_fn(uint16_t segment, uint16_t offset, F *routine) {
  codeptr_register(codeptr_key(segment, offset), codeptr_of(routine));
}
template <typename F>
F *codeptr_lookup_as(uint16_t segment, uint16_t offset) {
  return codeptr_as<F>(codeptr_lookup_near(segment, offset));
}
// True when segment:offset has a routine (for checks that must not end the program).
bool codeptr_known(uint16_t segment, uint16_t offset);

// Entries in use; emptying the table (for tests).
int codeptr_count();
void codeptr_reset();
