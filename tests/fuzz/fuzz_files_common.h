// Shared by the game-file fuzzers: the sample image and folder, the play
// disk's car and course loaded, and a check that no file stays open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dos/portcfg.h"
#include "flow/flow_files.h"
#include "fuzz_common.h"
#include "image/ds_map.h"
#include "sample/sample_files.h"

// The image loaded over the sample folder, nothing asked on the command
// line; with `loaded`, the sample's play disk, car and course read.
inline void fuzz_files_bench(bool loaded) {
  fuzz_load_sample();
  fuzz_game_dir();
  portcfg_reset();
  if (loaded && playdisk_load() != 0) fuzz_fail("the sample's play disk does not load");
}

// Every stream and handle the loaders opened is closed again (a stream
// holds a handle): the next handle given is the first one.
inline void fuzz_files_all_closed() {
  int handle = dos_open_read(ds::playdisk_path);
  if (handle != DOS_FIRST_HANDLE) fuzz_fail("a file was left open (next handle %d)", handle);
  dos_close(handle);
}
