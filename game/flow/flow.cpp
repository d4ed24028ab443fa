// The game flow's state machine and the program's exits.
#include "flow/flow.h"

#include "dos/dos.h"
#include "dos/kbd.h"
#include "dos/text.h"
#include "flow/flow_files.h"
#include "flow/flow_legs.h"
#include "flow/flow_menus.h"
#include "flow/flow_screens.h"
#include "flow/flow_start.h"
#include "gfx/gfx.h"
#include "image/ds_map.h"
#include "image/mem.h"
#include "sound/api.h"

// Every pointer starts out null, and the calls made through this table in this file do not check
// for null, so the entries must be set before the state machine reaches them.
flow_race_routines flow_race = {};

// ---- the state machine -------------------------------------------------------------------

namespace {

// Each pass clears leg_index and menu_choice, so a choice left over from an earlier pass cannot
// run a screen again. Each test reads menu_choice afresh, so a screen that changes the choice is
// followed by the tests after it in the same pass. Only MENU_START moves game_state to RACE here,
// which ends the loop.
void menus() {
  shared_scene_load();
  music_for_state(ds_u8(ds::radio_station));
  while (ds_u16(ds::game_state) == GAME_STATE_MENUS) {
    ds_set_u8(ds::leg_index, 0);
    ds_set_u16(ds::menu_choice, 0);
    main_menu();
    if (ds_u16(ds::menu_choice) == MENU_PLAYDISK) playdisk_prompt();
    if (ds_u16(ds::menu_choice) == MENU_COURSE) scene_select();
    if (ds_u16(ds::menu_choice) == MENU_CAR) car_select();
    if (ds_u16(ds::menu_choice) == MENU_OPTIONS) options_screen();
    if (ds_u16(ds::menu_choice) == MENU_START) ds_set_u16(ds::game_state, GAME_STATE_RACE);
  }
}

}  // namespace

// A nonzero return from playdisk_load means the play disk was not read, so the prompt is shown.
// The scores screen runs only when the top_scores dword is nonzero. RACE_OVER and any unknown
// value fall back to MENUS.
void game_state_step() {
  switch (ds_u16(ds::game_state)) {
    case GAME_STATE_TITLE:
      title_sequence();
      shared_scene_load();
      if (playdisk_load() != 0) playdisk_prompt();
      ds_set_u16(ds::game_state, GAME_STATE_MENUS);
      menus();
      break;
    case GAME_STATE_SCORES:
      if (ds_u32(ds::top_scores) != 0) flow_race.top_scores_screen(0);
      ds_set_u16(ds::game_state, GAME_STATE_MENUS);
      break;
    case GAME_STATE_RACE_OVER:
      ds_set_u16(ds::game_state, GAME_STATE_MENUS);
      break;
    case GAME_STATE_MENUS:
      menus();
      break;
    case GAME_STATE_RACE:
      race_game();
      break;
    default:
      ds_set_u16(ds::game_state, GAME_STATE_MENUS);
      break;
  }
}

void game_main() {
  game_start();
  for (;;) game_state_step();
}

// ---- the exits ---------------------------------------------------------------------------

namespace {

// Puts back the BIOS video mode saved at start-up, then clears the text screen and hands the
// keyboard back.
void restore_screen_and_keyboard() {
  gfx_set_mode(int16_t(ds_u16(ds::bios_mode_saved)));
  text_exit_clear();
  kbd_restore();
}

}  // namespace

// Sound is shut down first, then the memory blocks and page 1 are freed before the screen and
// keyboard are restored.
void exit_to_dos() {
  snd_shutdown();
  mem_free_all();
  gfx_free_page(1);
  restore_screen_and_keyboard();
  crt_exit(0);
}

// Code 4 frees nothing, and code 1 frees memory but not page 1. Any code other than 2, 3 or 5
// prints msg_fatal_4's text, but the process still exits with the given code: fatal_exit(7) prints
// msg_fatal_4 and exits with 7.
void fatal_exit(int code) {
  snd_shutdown();
  switch (code) {
    case 4:
      restore_screen_and_keyboard();
      print_text_bios(ds::msg_fatal_4, 0, 0);
      break;
    case 1:
      mem_free_all();
      restore_screen_and_keyboard();
      print_text_bios(ds::msg_no_memory, 0, 0);
      print_text_bios(ds::ident_ram_text, 0, 1);
      break;
    default:
      mem_free_all();
      gfx_free_page(1);
      restore_screen_and_keyboard();
      print_text_bios(code == 2   ? ds::msg_fatal_2
                      : code == 3 ? ds::msg_fatal_3
                      : code == 5 ? ds::msg_fatal_5
                                  : ds::msg_fatal_4,
                      0, 0);
      break;
  }
  crt_exit(code);
}
