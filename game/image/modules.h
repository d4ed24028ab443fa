// Start-up of the game's modules, after the host is up and before the game
// runs: the DOS services' handlers and the code-pointer registry.
#pragma once

void modules_init();
