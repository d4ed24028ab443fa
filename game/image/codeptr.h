// The code-pointer registry: the DOS program stored addresses of its own
// routines in its data and called through them; each such address maps to
// the native routine that does the same job.
#pragma once

#include <cstdint>

// Routines are stored untyped; each caller casts back to the signature its
// table's routines have.
typedef void (*codeptr_fn)();

constexpr uint16_t CODESEG_KEYS = 0x0E12;   // the key commands
constexpr uint16_t CODESEG_SOUND = 0x1ACE;  // the sound driver

// A key as the DOS program's own unrelocated code saw it: segment:offset.
constexpr uint32_t codeptr_key(uint16_t segment, uint16_t offset) {
  return uint32_t(segment) << 16 | offset;
}

// Adds the pair, or replaces the routine of a key already registered.
void codeptr_register(uint32_t key, codeptr_fn routine);
// The routine registered under segment:offset; an unregistered one is fatal.
codeptr_fn codeptr_lookup_near(uint16_t segment, uint16_t offset);
// True when segment:offset has a routine (for checks that must not end the program).
bool codeptr_known(uint16_t segment, uint16_t offset);
// Forgets every entry (for tests).
void codeptr_clear();

template <typename F>
inline void codeptr_register_fn(uint16_t segment, uint16_t offset, F *routine) {
  codeptr_register(codeptr_key(segment, offset), reinterpret_cast<codeptr_fn>(routine));
}
template <typename F>
inline F *codeptr_lookup_as(uint16_t segment, uint16_t offset) {
  return reinterpret_cast<F *>(codeptr_lookup_near(segment, offset));
}
