// The code-pointer registry: the DOS program kept the addresses of its own
// routines in its data (key commands, the sound driver's entry points, the
// music and effect opcode handlers) and called through them. Each such
// address is mapped here to the native routine that does the same job.
//
// Every entry also keeps the routine's kind, its signature. A look-up names
// the kind its caller will call, and gets the routine only when the kinds
// agree: a pointer in a damaged table that names a routine of another kind
// ends the program, it is never called through the wrong function type.
#pragma once

#include <cstdint>
#include <type_traits>

// A registered routine, stored without its signature; only the typed
// look-ups below turn it back into something callable.
typedef void (*codeptr_fn)();

// The kind of a routine: one distinct value per function type, with no list
// to extend. codeptr_kind_of<void()>() names the key commands' kind,
// codeptr_kind_of<snd_backend_fn>() that of the sound back-ends (a pointer
// type names the type it points to). The value is the address of a variable
// of its own per type (writable, so that no linker folds two of them).
typedef const void *codeptr_kind;
template <typename F>
inline char codeptr_kind_tag = 0;
template <typename F>
constexpr codeptr_kind codeptr_kind_of() {
  return &codeptr_kind_tag<std::remove_cv_t<std::remove_pointer_t<F>>>;
}

constexpr int CODEPTR_MAX = 512;

constexpr uint16_t CODESEG_KEYS = 0x0E12;   // the key commands
constexpr uint16_t CODESEG_SOUND = 0x1ACE;  // the sound driver

// A key as the DOS program's own unrelocated code sees the routine:
// segment * 65536 + offset, the segment counted from the load image's start.
constexpr uint32_t codeptr_key(uint16_t segment, uint16_t offset) {
  return (uint32_t(segment) << 16) | offset;
}

// Adds the pair, or replaces the routine (and kind) of a key already present.
// A 513th distinct key is fatal ("codeptr table full").
void codeptr_register(uint32_t key, codeptr_fn routine, codeptr_kind kind);

// The routine registered under segment:offset, when it is of `kind`. An
// unregistered pointer is fatal, and so is one whose routine is of another
// kind: neither is ever called blindly.
codeptr_fn codeptr_lookup_near(uint16_t segment, uint16_t offset, codeptr_kind kind);

// Registering and looking up a typed routine by segment:offset; the kind is
// F's. codeptr_lookup_as<void()>(CODESEG_KEYS, 0x00D5)() calls key_none.
template <typename F>
void codeptr_register_fn(uint16_t segment, uint16_t offset, F *routine) {
  codeptr_register(codeptr_key(segment, offset), reinterpret_cast<codeptr_fn>(routine),
                   codeptr_kind_of<F>());
}
template <typename F>
F *codeptr_lookup_as(uint16_t segment, uint16_t offset) {
  return reinterpret_cast<F *>(codeptr_lookup_near(segment, offset, codeptr_kind_of<F>()));
}

// True when segment:offset has a routine (for checks that must not end the program).
bool codeptr_known(uint16_t segment, uint16_t offset);
// True when segment:offset holds exactly `routine` of `kind` (compared, never
// called); codeptr_is takes both from a typed routine.
bool codeptr_holds(uint16_t segment, uint16_t offset, codeptr_fn routine, codeptr_kind kind);
template <typename F>
bool codeptr_is(uint16_t segment, uint16_t offset, F *routine) {
  return codeptr_holds(segment, offset, reinterpret_cast<codeptr_fn>(routine), codeptr_kind_of<F>());
}

// Entries in use; emptying the table (for tests).
int codeptr_count();
void codeptr_reset();
