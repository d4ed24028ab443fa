// The menus between races: the main menu with its five boxes, the options
// (skill and players), the car choice and the course choice.
#pragma once

#include <cstdint>

// menu_choice values: what the main menu chose.
constexpr uint16_t MENU_START = 0, MENU_OPTIONS = 1, MENU_CAR = 2, MENU_COURSE = 3,
                   MENU_PLAYDISK = 4;
constexpr uint16_t MENU_CHOSEN = 0x80;  // added by Return

constexpr uint8_t KEY_UP = 146, KEY_LEFT = 148, KEY_RIGHT = 150, KEY_DOWN = 152;

// The frames of box 0 (the top box) and boxes 1..4 below it; both colours
// 15 highlight a box.
void menu_box_draw(uint16_t box, uint8_t inner_colour, uint8_t outer_colour);

uint16_t main_menu();
void options_screen();
void car_select();
void car_select_draw();
// One step of the car screen's strip (x 112..319): page 1's 200 rows and
// page 0's rows 112..184 form one ring of rows that turns by one row.
void car_strip_scroll(bool downwards);
void scene_select();
void scene_select_draw();

// The neighbouring car or course whose .LST file loads (see flow_menus.cpp).
uint16_t car_next(uint16_t i);
uint16_t car_prev(uint16_t i);
uint16_t scene_next(uint16_t i);
uint16_t scene_prev(uint16_t i);

// The live 3D view in the main menu's top box comes from the renderer: the
// set-up (the stage's objects, the car's reset, the top bar) before the menu
// sets the chase camera, and one frame (update, draw, present) after it and
// on every pass.
#define MENU_VIEW_LIST(X) \
  X(setup, ()) \
  X(frame, ())
struct menu_view_routines {
#define MENU_VIEW_FIELD(name, params) void(*name) params;
  MENU_VIEW_LIST(MENU_VIEW_FIELD)
#undef MENU_VIEW_FIELD
};
extern menu_view_routines menu_view_hooks;

// The live view's camera, set after the set-up: the chase camera looking at
// the car from the front, in the menu's top box.
void menu_view_camera();
