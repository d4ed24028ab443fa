// Start-up of the game's modules, after the host is up and before the game
// runs: the DOS services' handlers, then every module's entries.
#pragma once

// The DOS platform (heap, timer, keyboard and focus-lost handlers), then
// modules_install.
void modules_init();
// Every module's entries, the one wiring of the game that the program, the
// tests and the benchmarks share: the code pointers of the sound driver and
// of the driving controls, the race's routine table, the race and result
// routines of the state machine and the live view behind the main menu.
// Installing again puts every entry back as the game has it: a stand-in
// a test set is gone.
void modules_install();
