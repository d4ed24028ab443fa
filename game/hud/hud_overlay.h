// What replaces or covers the cockpit: the chase view (the replay panel in
// place of the dashboard, the top bar cleared), the replay panel itself, and
// the two crash pictures over the 3D window, water rolling over the
// windscreen and the broken windscreen. The pictures are the resident ones
// the game loads at start.
#pragma once

// The chase view begins: the music stops, the top bar is kept on page 1
// and cleared on page 0, and the replay panel takes the dashboard's place.
void chase_view_enter();
// The chase view ends: the top bar, the compass strip and the dashboard
// come back and every instrument is drawn again on the next frame.
void chase_view_exit();
// The replay panel under the 3D window with its texts for the chase view,
// a replay, or a crash's replay; message 23 while a replay plays.
void replay_panel_draw();
// The water picture on page 1 across the window's full width, its splash,
// and the first step of the water rolling over the windscreen.
void water_overlay_start();
// One step of the rolling water: the window shows the water, which moves
// down two rows; then one BIOS tick's wait.
void water_roll_step();
// The broken windscreen painted over the 3D view and shown at once.
void broken_glass_overlay();

// Sets the overlays' entries of the race's routine table.
void hud_overlay_install();
