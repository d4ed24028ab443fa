// Named offsets of the game data segment (DGROUP, paragraph 2BE4).
//
// The offsets are those of the player's DOS program, fixed facts of the
// game, not choices. Every module names the variables it reads or writes
// through this header: ds_u16(ds::game_state), never ds_u16(0x0086).
// Each entry gives the width the variable is accessed with.
#pragma once

#include <cstdint>

namespace ds {

constexpr uint16_t resident_file_names = 0x0042;  // char[9][5]: five 9-byte file names of the four resident pictures: DS:0042, DS:004D or DS:0056, DS:0062, DS:006B or DS:0074 (the second of a pair when the graphics mode is not 19)
constexpr uint16_t last_leg_score = 0x0080;  // u32: score of the leg just finished (copy of leg_score)
constexpr uint16_t scene_loaded = 0x0084;  // u8: 1 after shared_scene_load, 0 after a stage was loaded
constexpr uint16_t game_state = 0x0086;  // u16: state of the game flow machine: 1 title, 3 score table, 4 menus, 5 race, 6 race over (back to the menus); 0 and 255 during start-up
constexpr uint16_t race_phase = 0x008A;  // u16: phase of the race loop: 1 driving, 2 restart the car (life lost or F6), 3 end of the leg
constexpr uint16_t key_hit = 0x008C;  // u8: set by key_poll when a key (or the joystick button) was read; picture steps that may be skipped stop when it is set
constexpr uint16_t input_off = 0x008D;  // u8: when non-zero key_poll returns no key
constexpr uint16_t music_off = 0x008E;  // u8: 1 = music switched off (Ctrl-Q toggles it)
constexpr uint16_t sfx_off = 0x008F;  // u8: 1 = sound effects switched off (Ctrl-S toggles it)
constexpr uint16_t joystick_on = 0x0092;  // u16: non-zero when the joystick drives the car (Ctrl-J sets, Ctrl-K clears)
constexpr uint16_t joystick_analog = 0x0094;  // u8: 1 = proportional joystick steering from the X axis (messages 47/48 toggle)
constexpr uint16_t auto_gearbox = 0x0095;  // u8: 1 = automatic gearbox (set at race start when skill < 3), 0 = manual
constexpr uint16_t sound_device = 0x0096;  // i16: sound device number from HCD.CFG or --sound (4 AdLib, 0 PC speaker); after start-up the device actually in use
constexpr uint16_t cfg_word3 = 0x0098;  // u16: third word of HCD.CFG (0 when the file is missing)
constexpr uint16_t work_page = 0x009A;  // u16: index (0 or 1) into the paragraph table at DS:90CC of the page that frame drawing and the page helpers of the view module work on
constexpr uint16_t sound_on = 0x009C;  // u8: 1 after the sound driver was started (snd_init); 0 = no music or effects at all
constexpr uint16_t kbd_installed = 0x009D;  // u16: 1 after kbd_install (written as a word, so it also clears DS:009E)
constexpr uint16_t playdisk_loaded = 0x009E;  // u8: 1 once PLAYDISK.DAT and the car and course it names were read (playdisk_load)
constexpr uint16_t key_skip = 0x009F;  // u8: non-zero: dissolves and title steps poll the keyboard after each step and stop on a key; zero: key_hit is cleared instead (menus clear it)
constexpr uint16_t tick_count = 0x00A0;  // u16: incremented by the timer tick handler (timer module) on every emulated tick while the sound driver is installed; picture steps wait for it to change
constexpr uint16_t joy_mark_cols = 0x00A2;  // u8[4]: joystick centring dialogue (message 5): screen x of the direction mark by direction / 4
constexpr uint16_t joy_mark_rows = 0x00A6;  // u8[4]: joystick centring dialogue (message 5): screen y of the direction mark by direction mod 4
constexpr uint16_t joy_key_table = 0x00AA;  // u8[16]: key character for each combination of the four joystick direction bits
constexpr uint16_t joy_x_min = 0x00BC;  // u16: joystick X calibration: leftmost reading
constexpr uint16_t joy_x_centre = 0x00BE;  // u16: joystick X calibration: centre reading
constexpr uint16_t joy_x_max = 0x00C0;  // u16: joystick X calibration: rightmost reading
constexpr uint16_t joy_x = 0x00C2;  // u16: joystick X reading of this frame
constexpr uint16_t joy_x_prev = 0x00C4;  // u16: joystick X reading of the previous poll
constexpr uint16_t joy_y_min = 0x00C6;  // u16: joystick Y calibration: topmost reading
constexpr uint16_t joy_y_centre = 0x00C8;  // u16: joystick Y calibration: centre reading
constexpr uint16_t joy_y_max = 0x00CA;  // u16: joystick Y calibration: bottom reading
constexpr uint16_t joy_y = 0x00CC;  // u16: joystick Y reading of this poll
constexpr uint16_t joy_y_prev = 0x00CE;  // u16: joystick Y reading of the previous poll
constexpr uint16_t random_seed = 0x00D2;  // u32: state of hcd_random
constexpr uint16_t random_seed2 = 0x00D4;  // u16: second random word of the frame (used with random_seed for weather positions)
constexpr uint16_t path_00da = 0x00DA;  // char[]: path string with a drive letter (opened by dos_open_read); first byte = drive letter
constexpr uint16_t default_gfx_mode = 0x00EA;  // u8: graphics mode the game uses (copied to gfx_mode_chosen)
constexpr uint16_t mouse_buttons = 0x0104;  // u16: mouse buttons of the last poll (bit 0 left, bit 1 right)
constexpr uint16_t msg_no_memory = 0x0106;  // char[]: first line of the out-of-memory text (second line: ident_ram_text)
constexpr uint16_t ident_ram_text = 0x0137;  // char[35]: the game's low-memory message text "free RAM needed for HILLCREST DASH." (the loader compares it to recognise the game program)
constexpr uint16_t msg_fatal_2 = 0x015B;  // char[]: text printed by fatal_exit(2) (a game file cannot be opened)
constexpr uint16_t msg_fatal_3 = 0x0189;  // char[]: text printed by fatal_exit(3)
constexpr uint16_t msg_fatal_5 = 0x01BB;  // char[]: text printed by fatal_exit(5)
constexpr uint16_t msg_fatal_4 = 0x01E9;  // char[]: text printed by fatal_exit(4) and other codes
constexpr uint16_t cfg_open_mode = 0x01FF;  // char[3]: open mode string for HCD.CFG
constexpr uint16_t cfg_file_name = 0x0202;  // char[8]: file name "HCD.CFG" of the game's configuration file (compared by the loader, opened by config_load)
constexpr uint16_t archive_name_template = 0x0446;  // char[]: archive file name behind the drive prefix (position 6 of the path gets the archive letter)
constexpr uint16_t archive_dir = 0x049E;  // u8[][14]: archive directory: 14-byte entries (hash low word, hash high word, archive letter, pad, offset u32, size u32), ended by an entry whose two hash words are 0; from car_lst_tail on the car list overwrites the image at run time
constexpr uint16_t car_lst_tail = 0x074C;  // u8[210]: the last block of the car's .LST file (car_lst_load writes it at every car load)
constexpr uint16_t steer_sensitivity = 0x09C2;  // u8: steering sensitivity 1..9 (message 49 edits it); scales the yaw rate by (3*value+16)/36
constexpr uint16_t menu_view = 0x09C4;  // u8: 1 while the main menu runs the 3D view behind it (no clock, no mouse toggle)
constexpr uint16_t current_player = 0x09C5;  // u8: player (1..player_count) whose record is in the current-player block
constexpr uint16_t leg_time = 0x09C6;  // u8[3]: current player's time of the last leg: minutes, seconds, tenths
constexpr uint16_t leg_avg_speed = 0x09C9;  // u8: current player's average speed in the last leg
constexpr uint16_t leg_score = 0x09CA;  // u32: current player's score of the last leg (at most 1000000)
constexpr uint16_t leg_distance = 0x09CE;  // u8[2]: current player's distance of the last leg: whole units, sixtieths
constexpr uint16_t total_time = 0x09D0;  // u8[3]: current player's total time: minutes (at most 255), seconds, tenths
constexpr uint16_t total_avg_speed = 0x09D3;  // u8: current player's average speed over all legs
constexpr uint16_t total_score_shown = 0x09D4;  // u32: copy of total_score after the last leg
constexpr uint16_t total_distance = 0x09D8;  // u8[2]: current player's total distance: whole units, sixtieths
constexpr uint16_t total_score = 0x09DA;  // u32: current player's running total score
constexpr uint16_t cars_left = 0x09DE;  // u8: cars (lives) left in the race; 1 = last car
constexpr uint16_t car_table = 0x09E0;  // char[14][6]: car codes of the play disk, 6 bytes each (first character C for a car, NUL-padded)
constexpr uint16_t course_table = 0x0A34;  // char[8][8]: course codes of the play disk, 8 bytes each (first character S)
constexpr uint16_t cam_cell_mark = 0x0A74;  // u8: 0, 1 or 2 when the model of the camera cell equals mark_models[0], [1] or [2] (set by world_build_visible on frames without a rebuild; unchanged otherwise); read by leg_results
constexpr uint16_t playdisk_title = 0x0A78;  // char[18]: title of the play disk (first 18 bytes of PLAYDISK.DAT)
constexpr uint16_t path_0a8a = 0x0A8A;  // char[16]: path buffer "C:" + file name (picture/palette files, pal_load)
constexpr uint16_t path_0a9a = 0x0A9A;  // char[16]: path buffer "C:" + file name for files inside the archives (archive_open, file_load_far)
constexpr uint16_t path_0a9a_name = 0x0A9C;  // char[14]: file-name part of path_0a9a behind the drive prefix
constexpr uint16_t playdisk_path = 0x0AAA;  // char[16]: path "C:PLAYDISK.DAT"
constexpr uint16_t car_path = 0x0ABA;  // char[16]: path buffer "C:" + car file name (car_lst_load, file_load_far)
constexpr uint16_t path_0aca = 0x0ACA;  // char[16]: path buffer "C:" + file name (file_load_near)
constexpr uint16_t scene_path = 0x0ADA;  // char[16]: path buffer "C:" + course/leg file name (scene_lst_load, leg_map_load, file_load_near/far)
constexpr uint16_t scene_path_letter = 0x0AE3;  // u8: scene_path character behind the 7-character course code (leg letter, radio station letter)
constexpr uint16_t scene_path_tail = 0x0AE4;  // char[]: scene_path from the character behind the letter (file-name tails)
constexpr uint16_t course_name = 0x0AEA;  // char[19]: first block of the course's .LST file (the course's name text)
constexpr uint16_t car_choice = 0x0AFE;  // u16: index of the player's car in car_table
constexpr uint16_t course_choice = 0x0B02;  // u16: index of the chosen course in course_table
constexpr uint16_t skill = 0x0B04;  // u16: skill level minus 1 (0..8 for levels 1..9); 0..2 give the automatic gearbox, 3 and above mechanical damage
constexpr uint16_t car_count = 0x0B06;  // u8: number of entries of car_table in use (from PLAYDISK.DAT)
constexpr uint16_t course_count = 0x0B07;  // u8: number of entries of course_table in use (from PLAYDISK.DAT)
constexpr uint16_t player_count = 0x0B08;  // u8: number of players taking turns (1..4)
constexpr uint16_t rivals_on = 0x0B09;  // u8: 1 when the two computer rival cars race too (P in the options); 0 for a race against the clock (C)
constexpr uint16_t leg_index = 0x0B0A;  // u8: index (0-based) of the race leg being driven; set to leg_count to end a race early
constexpr uint16_t leg_count = 0x0B0B;  // u8: number of legs of the chosen course
constexpr uint16_t leg_letters = 0x0B0C;  // u8[10]: file-name letter of each leg of the course (from the course .LST file)
constexpr uint16_t course_no_models = 0x0B15;  // u8: when non-zero the course loads no vehicle-model and lane files of its own
constexpr uint16_t course_words = 0x0B16;  // u16[29]: 29 words of the course's .LST file
constexpr uint16_t car_words = 0x0B50;  // u16[13]: thirteen words of the car .LST file (picture parameters of the car screens)
constexpr uint16_t game_palette = 0x0B6A;  // u8[768]: the source palette: 256 entries of three 6-bit DAC values (red, green, blue) in DAC order; pal_set copies all 768 bytes to the work palette and the DAC; pal_load writes 112 entries from entry pic_colour_base + 16 (DS:0B9A + 3 x pic_colour_base), pal_load_32 32 entries from entry pic_colour_base + 64 (DS:0C2A + 3 x pic_colour_base)
constexpr uint16_t ega_palette = 0x0E6A;  // u16[16]: the game's 16 EGA palette register values (used outside mode 19 by ega_pal_restore and ega_pal_init; mode 9 folds them first)
constexpr uint16_t title_file_names = 0x0E8A;  // char[]: file names of the title pictures and palettes, at offsets 0, 13, 21, 34, 44, 54, 67, 79, 91, 102, 114, 127, 138, 149 (zero-terminated)
constexpr uint16_t theme_probe_name = 0x0FAC;  // char[13]: file name whose presence lets the title theme play (copied into path_0a9a_name)
// The name entry's and the top-score page's file names and texts.
constexpr uint16_t name_entry_pal_tail = 0x0F2A;  // char[]: behind the car code in car_path: the name entry's palette
constexpr uint16_t name_entry_pic1_tail = 0x0F31;  // char[]: behind the car code in car_path: the name entry's left picture
constexpr uint16_t name_entry_pic2_tail = 0x0F36;  // char[]: behind the car code in car_path: the name entry's right picture
constexpr uint16_t name_known = 0x0F3B;  // char[15]: a name that the name entry greets with the record at DS:2204
constexpr uint16_t top_page_palette = 0x0F4B;  // char[]: file name of the top-score page's palette (into path_0a9a_name)
constexpr uint16_t top_page_pic_low = 0x0F57;  // char[]: file name of the top-score page's bottom picture
constexpr uint16_t top_page_pic_mid = 0x0F63;  // char[]: file name of the top-score page's middle picture
constexpr uint16_t top_page_pic_high = 0x0F6F;  // char[]: file name of the top-score page's top picture
constexpr uint16_t car_name_tail = 0x0F7B;  // char[]: behind a car code in car_path: the file whose first 19 bytes are the car's name
constexpr uint16_t car_name_mode = 0x0F80;  // char[]: open mode of the car name file
constexpr uint16_t radio_file_tail = 0x0FB9;  // char[5]: tail of the radio-station music files, put behind the station letter of scene_path
constexpr uint16_t theme_file_name = 0x0FBE;  // char[13]: file name of the title theme music block
constexpr uint16_t banner_pal_tail = 0x10F3;  // char[]: behind the leg's letter in scene_path (from DS:0AE4): the leg banner's palette
constexpr uint16_t banner_pic_tail = 0x10F8;  // char[]: from DS:0AE5 in scene_path: the leg banner's first picture (the second has A at DS:0AE5)
constexpr uint16_t result_frame_metric = 0x10FC;  // char[]: file name of the result frame's picture in kilometres
constexpr uint16_t result_frame_miles = 0x1107;  // char[]: file name of the result frame's picture in miles
constexpr uint16_t odometer_acc = 0x1186;  // u32: odometer accumulator, cleared when the car is reset
constexpr uint16_t car_record = 0x118A;  // bytes: the loaded car's record: file-name strings first, then i16 parameter words; word n lies at DS:118A+2n; the car physics reads its handling words from here
// The names of a leg's files, tails inside the car record's strings: each is
// put behind a course or car code in a path buffer by the leg's loads.
constexpr uint16_t tail_sprites = 0x11AE;  // char[]: behind the leg's letter in scene_path: the leg's sprite file, loaded to DS:2500
constexpr uint16_t tail_stage = 0x11B3;  // char[]: in place of the leg's letter: the course's stage file (into stage_buf_ptr)
constexpr uint16_t tail_vehicles = 0x11B9;  // char[]: in place of the leg's letter: the vehicle models (into vehicle_models_ptr)
constexpr uint16_t tail_lanes = 0x11BF;  // char[]: in place of the leg's letter: the traffic lanes (into lane_buf_ptr)
constexpr uint16_t tail_car_model = 0x11C5;  // char[]: behind the car code in car_path: the car's model (into object_models_ptr)
constexpr uint16_t tail_rival_name = 0x11CA;  // char[]: behind a rival's car code: the file whose first 19 bytes are the rival's name
constexpr uint16_t rival1_name_mode = 0x11CF;  // char[]: open mode of the first rival's name file
constexpr uint16_t tail_rival1_data = 0x11D2;  // char[]: behind the first rival's car code: its data (to rival1_data)
constexpr uint16_t rival2_name_mode = 0x11DC;  // char[]: open mode of the second rival's name file
constexpr uint16_t tail_rival2_data = 0x11DF;  // char[]: behind the second rival's car code: its data (to rival2_data)
constexpr uint16_t tail_leg_map = 0x11E4;  // char[]: behind the leg's letter in scene_path: the leg map (to leg_map)
constexpr uint16_t car_shift_throttle = 0x1232;  // u16: car word 84: throttle given after an up-shift (doubled for N->1st)
constexpr uint16_t car_down_throttle = 0x1234;  // u16: car word 85: throttle given after a down-shift (doubled for ->R)
constexpr uint16_t overrev_count = 0x1246;  // i16: car word 94: over-rev accumulator 0..15
constexpr uint16_t offroad_frames = 0x1248;  // u16: 9-bit frame counter since the car last stood on a road surface; message 12 at 64
constexpr uint16_t travel_heading = 0x124A;  // u16: direction of motion, 65536 = full turn
constexpr uint16_t car_heading = 0x124C;  // u16: direction the car points (yaw), 65536 = full turn
constexpr uint16_t car_speed = 0x124E;  // i32: signed speed along travel_heading (negative = reversing); 32 units = 1 position unit per step
constexpr uint16_t car_vel_x = 0x1252;  // i32: X displacement of the last physics step
constexpr uint16_t car_vel_z = 0x1256;  // i32: Z displacement of the last physics step
constexpr uint16_t car_vel_y = 0x125A;  // i32: vertical speed (positive = up), position units per frame
constexpr uint16_t car_x = 0x125E;  // i32: world X position; 128 units = 1 unit of the world map (heading 0x4000 points to +X)
constexpr uint16_t car_z = 0x1262;  // i32: world Z position; 128 units = 1 world unit (heading 0 points to +Z)
constexpr uint16_t car_y = 0x1266;  // i32: height of the car (128 units per map height unit)
constexpr uint16_t car_pos_prev = 0x126A;  // i32[3]: car_x, car_z, car_y at the start of this step
constexpr uint16_t car_pos_prev2 = 0x1276;  // i32[3]: car_x, car_z, car_y one step earlier
constexpr uint16_t car_pos_prev3 = 0x1282;  // i32[3]: car_x, car_z, car_y two steps earlier (bounce_back restores it)
constexpr uint16_t net_force = 0x128E;  // i16: engine force minus resistances of the last step
constexpr uint16_t pitch_rate = 0x1290;  // i16: smoothed pitch change (half-way filter of pitch_target)
constexpr uint16_t pitch_target = 0x1292;  // i16: pitch impulse of this step (net force / 512)
constexpr uint16_t ground_speed_fine = 0x1294;  // u16: same estimate / 12 (32 x ground_speed)
constexpr uint16_t ground_speed = 0x1296;  // u16: ground speed magnitude (octagonal estimate of the step length / 384)
constexpr uint16_t speed_sq = 0x1298;  // u16: ground_speed squared (16-bit)
constexpr uint16_t speed_sq_high = 0x129A;  // u16: word above speed_sq; car_physics clears it every step
constexpr uint16_t engine_rpm = 0x129C;  // u16: engine speed; gauge = rpm/32
constexpr uint16_t engine_rpm_prev = 0x129E;  // u16: engine_rpm of the previous step
constexpr uint16_t on_ground = 0x12A0;  // u8: 1 while the wheels touch the ground
constexpr uint16_t slide_yaw = 0x12A1;  // u8: 1 while the car slides sideways (yaw grip exceeded)
constexpr uint16_t slide_wheelspin = 0x12A2;  // u8: 1 while the tyres slip (traction exceeded)
constexpr uint16_t rpm_inertia = 0x12A4;  // i32: engine inertia term: previous/4 + 6*(rpm drop)
constexpr uint16_t lzw_src = 0x12AC;  // u16[2]: picture decoder: offset and paragraph of the next compressed byte to fetch (offset advances, wraps at 64 KiB)
constexpr uint16_t lzw_dst = 0x12B0;  // u16[2]: picture decoder: offset and paragraph of the next output byte
constexpr uint16_t lzw_inbuf = 0x12B4;  // u8[1024]: picture decoder: 1024-byte window of compressed input
constexpr uint16_t lzw_inbuf_ptr = 0x16B4;  // u16[2]: picture decoder: far pointer (offset, paragraph) to lzw_inbuf, as the game image holds it
constexpr uint16_t lzw_dict_seg = 0x16B8;  // u16: picture decoder: paragraph of the 12288-byte dictionary block (4096 entries of 3 bytes); the mirror buffer lies in the same block
constexpr uint16_t lzw_cur_code = 0x16BA;  // u16: picture decoder: code being expanded
constexpr uint16_t lzw_old_code = 0x16BC;  // u16: picture decoder: previous code
constexpr uint16_t lzw_in_code = 0x16BE;  // u16: picture decoder: code as read
constexpr uint16_t lzw_next_code = 0x16C0;  // u16: picture decoder: next free dictionary code (258 after a reset)
constexpr uint16_t lzw_stack_count = 0x16C2;  // u16: picture decoder: bytes on the expansion stack
constexpr uint16_t lzw_width = 0x16C4;  // u16: picture decoder: current code width in bits (9-12)
constexpr uint16_t lzw_max_code = 0x16C6;  // u16: picture decoder: 2 to the power lzw_width
constexpr uint16_t lzw_first_char = 0x16C8;  // u8: picture decoder: first byte of the last expanded string
constexpr uint16_t lzw_suffix = 0x16C9;  // u8: picture decoder: suffix byte of the next dictionary entry (same value as lzw_first_char)
constexpr uint16_t lzw_masks = 0x16CA;  // u16[4]: picture decoder: bit masks for code widths 9 to 12 (image values 0x1FF, 0x3FF, 0x7FF, 0xFFF expected)
constexpr uint16_t lzw_bitpos = 0x16D2;  // u16: picture decoder: bit position of the next code inside lzw_inbuf
constexpr uint16_t replay_pos = 0x16D4;  // u16: replay buffer position (byte offset 0..4095): next frame to write while recording, next frame to read while replaying
constexpr uint16_t replay_end = 0x16D6;  // u16: replay buffer position where the last recorded frame ended
constexpr uint16_t chase_cam_manual = 0x16D8;  // u8: 1 after the player moved the chase camera
constexpr uint16_t msg_table = 0x16DA;  // u16[52]: DS offset of the text record of each message number 0-51 (message_box)
constexpr uint16_t msg9_player_digit = 0x17E9;  // u8: the player digit inside the text of message 9 ("0" + current_player)
constexpr uint16_t msg22_cars_left = 0x194B;  // char[2]: cars left inside the text of message 22: tens digit (a blank below 10), units digit
constexpr uint16_t msg49_digit = 0x1C18;  // u8: the digit of steer_sensitivity inside the text of message 49
constexpr uint16_t replay_paused_text = 0x1ECC;  // text record printed on the replay panel when F9 pauses the replay
constexpr uint16_t replay_running_text = 0x1ED5;  // text record printed on the replay panel when F9 lets the replay run again
constexpr uint16_t replay_texts_driving = 0x1EDE;  // two text records the replay panel prints in its left field when no replay plays (the chase view): the first in 12, the second in 0 (over a key cap)
constexpr uint16_t replay_texts_replay = 0x1EF8;  // two text records the replay panel prints in its right field while a replay plays or a crash replays, coloured as above
constexpr uint16_t replay_texts_keys = 0x1F23;  // two text records the replay panel always prints: the first in 0 on the panel, the second in 0 (over key caps)
constexpr uint16_t path_1900 = 0x1900;  // char[]: string whose first byte is the drive letter (set at start)
constexpr uint16_t playdisk_title_shown = 0x190C;  // char[18]: copy of playdisk_title for the screens, its 18th byte a space
constexpr uint16_t path_1921 = 0x1921;  // char[]: string whose first byte is the drive letter (set at start)
constexpr uint16_t path_1a01 = 0x1A01;  // char[]: string whose first byte is the drive letter (set at start)
constexpr uint16_t path_1fb8 = 0x1FB8;  // char[]: string whose first byte is the drive letter (set at start)
constexpr uint16_t score_block = 0x1FBB;  // u8[449]: the course's score table as stored in its score file (top_scores lies inside it)
constexpr uint16_t top_cars = 0x1FBB;  // u8[7]: inside score_block: the car index (into car_table) of each top-score entry
constexpr uint16_t top_scores = 0x1FC2;  // u32[7]: top-score values, best first (DS:1FDA is the last)
constexpr uint16_t top_names = 0x1FDE;  // u8[7][18]: inside score_block: one text line per top-score entry (column, row, 15 name characters, end byte; the seventh end byte is 170)
constexpr uint16_t leg_bests = 0x205C;  // u8[9][3][8]: inside score_block: per leg and end point, the best leg result record (time, speed, score kept independently)
constexpr uint16_t total_bests = 0x2134;  // u8[9][8]: inside score_block: per leg, the best totals after that leg; the last leg's entry is the course record
constexpr uint16_t top_page_text = 0x217D;  // text: the top-score page's heading record, then the record shown with the player's own score
constexpr uint16_t name_entry_text = 0x21AA;  // text: the name entry's heading record, then its one-player record
constexpr uint16_t name_entry_players_text = 0x21F3;  // text: the name entry's record with several players
constexpr uint16_t name_entry_player_digit = 0x21FC;  // char: inside name_entry_players_text: the player's digit
constexpr uint16_t name_known_text = 0x2204;  // text: the record shown when the typed name is name_known
constexpr uint16_t result_player_line = 0x2251;  // text: the leg result page's player record
constexpr uint16_t result_player_digit = 0x225A;  // char: inside result_player_line: the player's digit
constexpr uint16_t status_rivals_text = 0x225C;  // text: the status page's record with rivals: lines holding car_name, rival1_name and rival2_name
constexpr uint16_t car_name = 0x2264;  // char[19]: first block of the car's .LST file (the car's name text)
constexpr uint16_t rival1_name = 0x2286;  // char[19]: first 19 bytes of the first rival's car .LST file
constexpr uint16_t rival2_name = 0x229B;  // char[19]: first 19 bytes of the second rival's car .LST file
constexpr uint16_t car_name_end = 0x2276;  // u8: 19th byte of car_name: 128 while the name prints as a line
constexpr uint16_t rival1_name_end = 0x2298;  // u8: 19th byte of rival1_name: 128 while it prints
constexpr uint16_t rival2_name_end = 0x22AD;  // u8: 19th byte of rival2_name: 128 while it prints
constexpr uint16_t status_texts = 0x22BB;  // text: the status page's leg-name field (12 characters, end byte 170 at DS:22C7), then its labels and its player records
constexpr uint16_t result_texts = 0x230C;  // text: the leg result page's chain: record 0, three labels, the record of the leg's fields, the record of the next leg's fields
constexpr uint16_t result_leg_name = 0x235A;  // char[12]: inside result_texts: the leg's name
constexpr uint16_t result_end_point = 0x2369;  // char[12]: inside result_texts: the end point reached
constexpr uint16_t result_course_name = 0x2378;  // char[19]: inside result_texts: the course's name
constexpr uint16_t result_next_leg = 0x23AF;  // char[4][15]: inside result_texts: the next leg's name and its three end points, 12 characters every 15 bytes
constexpr uint16_t new_record_text = 0x2400;  // text: the new-record record, blinking with record 0 of result_texts
constexpr uint16_t verdict_rivals_win = 0x2426;  // text: verdict with rivals: the rivals won (or no cars left)
constexpr uint16_t verdict_player_wins = 0x244A;  // text: verdict with rivals after the last leg: the player won
constexpr uint16_t verdict_player_leads = 0x2469;  // text: verdict with rivals while legs remain: the player leads
constexpr uint16_t verdict_rivals_lead = 0x2488;  // text: verdict with rivals while legs remain: the rivals lead
constexpr uint16_t verdict_leader = 0x24A5;  // text: verdict of several players while legs remain: the leading player
constexpr uint16_t verdict_leader_digit = 0x24AE;  // char: inside verdict_leader: the leader's digit
constexpr uint16_t verdict_winner = 0x24C8;  // text: verdict of several players at the end: the winner
constexpr uint16_t verdict_winner_digit = 0x24D1;  // char: inside verdict_winner: the winner's digit
constexpr uint16_t verdict_tie = 0x24DC;  // text: verdict of several players: a tie at the top
constexpr uint16_t pic_buf = 0x2500;  // u8[]: output buffer of the picture decoder (DS:2500 onwards): the decoded run-length pairs that pic_draw draws
constexpr uint16_t sprite_file = 0x2500;  // u8[]: the stage's sprite file as loaded, before pre-scaling (the same bytes as pic_buf): sprite n's 8-byte record (size word, row table, row-size table) at 8n; offsets relative to DS:2500
constexpr uint16_t sprite_file_pixels = 0x2502;  // u16: sprite file: start of the pixel data
constexpr uint16_t sprite_file_end = 0x2504;  // u16: sprite file: end of the pixel data, where the remap table of pixel values 16 and above begins
constexpr uint16_t sprite_file_count = 0x2506;  // u16: sprite file: number of sprites (sprite 0 has no picture)
constexpr uint16_t vtx_y = 0x2502;  // i16[1600]: vertex heights of the frame's scene
constexpr uint16_t vtx_x = 0x3182;  // i16[1600]: vertex X (world units x 4, modulo 65536)
constexpr uint16_t vtx_z = 0x3E02;  // i16[1600]: vertex Z (world units x 4, modulo 65536)
constexpr uint16_t vtx_sx = 0x4A82;  // u16[1600]: projected screen x of each vertex (angle units, 32 per column, from the left view edge)
constexpr uint16_t vtx_sy = 0x5702;  // i16[1600]: projected screen row of each vertex; 0x8000 = not yet projected
constexpr uint16_t vtx_key = 0x6382;  // u16[1600]: depth key of each vertex: vtx_dist + abs(vtx_y - cam_y)
constexpr uint16_t vtx_dist = 0x7002;  // u16[1600]: horizontal distance of each vertex from the camera (vertex scale, 0xFFFF = undetermined or too far)
constexpr uint16_t vtx_my = 0x7C82;  // i16[1600]: projected row of each vertex in the rear-view mirror; 0x8000 = not yet projected
constexpr uint16_t sprite_key = 0x8902;  // u16[152]: sprite list: depth key (distance + abs height difference), 0xFFFF for an empty entry; sorted descending
constexpr uint16_t sprite_dist = 0x8A32;  // u16[152]: sprite list: distance used for the size (at least sprite_proj_word for sprite numbers above 8)
constexpr uint16_t sprite_list = 0x8B62;  // u16[152]: sprites of the frame: each word is twice the sprite-table entry index
constexpr uint16_t sprite_sx = 0x8C92;  // u16[152]: sprite list: screen x in angle units
constexpr uint16_t page0_seg = 0x90CC;  // u16: paragraph of graphics page 0, the shown page (video memory A000); first of a four-word paragraph table (page 0, page 1, view buffer, mirror buffer); set by config_load
constexpr uint16_t page1_seg = 0x90CE;  // u16: paragraph of graphics page 1 (the 64000-byte back page allocated at start); set by config_load
constexpr uint16_t view_buf_seg = 0x90D0;  // u16: paragraph of the 3D view buffer (320 bytes a row, 96 rows, 30720 bytes) in which the classic renderer draws; set by frame_buffers_init
constexpr uint16_t mirror_buf_seg = 0x90D2;  // u16: paragraph of the rear-view mirror buffer (88 bytes a row, 19 rows, 1672 bytes); set by frame_buffers_init
constexpr uint16_t view_top_row = 0x90DC;  // u16: screen row of the first 3D-view row on page 0 (16 in the cockpit, 22 behind the main menu)
constexpr uint16_t skid_playing = 0x90DE;  // u8: 1 while a skid effect (15 or 16) was started and not yet stopped
constexpr uint16_t text_no_background = 0x90E0;  // u8: 1 = text characters are drawn without their background box
constexpr uint16_t text_colours = 0x90E1;  // u8[4]: text colours: byte DS:90E2 background, byte DS:90E4 foreground (the other two bytes 0)
constexpr uint16_t text_x = 0x90E5;  // i16: text position: x in pixels
constexpr uint16_t text_y = 0x90E7;  // u8: text position: y in pixels of the cell's top row
constexpr uint16_t text_glyph = 0x90E8;  // u8[8]: the glyph being drawn (8 rows of 8 pixels)
constexpr uint16_t pic_colour_base = 0x90F0;  // u8: palette entry that picture colour 0 maps to: rle_draw_page adds it to every colour byte; pal_load loads its 112 palette entries from there
constexpr uint16_t dissolve_cols = 0x90F1;  // u8[64]: column (0-7) inside each 8x8 cell of each of the 64 dissolve steps
constexpr uint16_t dissolve_rows = 0x913B;  // u16[8]: row offset inside an 8x8 cell (in units of 8 bytes) for dissolve steps with i mod 8 = index
constexpr uint16_t kbd_ctrl_down = 0x9153;  // u8: keyboard handler: 1 while a Ctrl key is held
constexpr uint16_t kbd_prefix = 0x9158;  // u8: keyboard handler: pending prefix byte (0, 0xE0 or 0xE1)
constexpr uint16_t kbd_last_make = 0x9159;  // u8: keyboard handler: last key byte seen (make, or its break once released); a make equal to it is a typematic repeat
constexpr uint16_t kbd_last_scan = 0x915A;  // u8: keyboard handler: last scan byte processed, after prefix translation
constexpr uint16_t last_char = 0x915B;  // u8: character of the last key typed (keyboard interrupt); 0 = none
constexpr uint16_t kbd_drive_bits = 0x915C;  // u8: driving bits from the keyboard: 0 accelerate, 1 brake, 2 steer left, 3 steer right, 4 shift modifier (Enter), 5 handbrake (Space)
constexpr uint16_t timer_phase = 0x915D;  // u8: 3-bit count of timer ticks; every eighth tick advances the BIOS tick count
constexpr uint16_t sfx_prio = 0x915E;  // u8[24]: priority of effect 0..23 (game data); 0x7F stops all other effects first
constexpr uint16_t sfx_voice = 0x9176;  // u8[24]: voice on which effect 0..23 sounds, 0xFF = not sounding
constexpr uint16_t sfx_program = 0x918E;  // u16[24]: DS offset of the effect program of effect 0..23 (game data)
constexpr uint16_t work_a = 0x945E;  // u16: shared work word of the renderer (vertex base of the model being emitted; plane interpolation)
constexpr uint16_t work_b = 0x9460;  // u16: shared work word: polar() X result; interpolation and span-edge scratch
constexpr uint16_t work_c = 0x9462;  // u16: shared work word: polar() Z result; interpolation and span-edge scratch
constexpr uint16_t work_d = 0x9464;  // u16: shared work word of plane_height_at_camera
constexpr uint16_t place_angle = 0x946A;  // u8: heading byte of the model being placed: bits 6-7 quarter turns, bits 0-5 fine steps of 1/256 turn
constexpr uint16_t place_count = 0x946B;  // u8: countdown of vertices or sprites being emitted
constexpr uint16_t lane_exit_code = 0x946C;  // u8: scratch: waypoint code of the last cell exit
constexpr uint16_t lane_count = 0x946D;  // u8: scratch: number of waypoints in the lane list just looked up
constexpr uint16_t lane_choice = 0x946E;  // u8: scratch: branch choice of the vehicle being updated (0, 1 or 2)
constexpr uint16_t veh_kind = 0x946F;  // u8: scratch: behaviour kind of the vehicle being updated
constexpr uint16_t joy_drive_bits = 0x947B;  // u8: driving bits from the joystick: 0..3 as kbd_drive_bits, +16 fire button
constexpr uint16_t shake_frames = 0x947C;  // u8: frames of screen shake left
constexpr uint16_t sprite_near = 0x947D;  // u8: 4 when the sprite being drawn is nearer than its own size, else 0 (first byte of a small work area that the sprite blitter shares)
constexpr uint16_t chase_quadrant = 0x947D;  // u8: the same byte as sprite_near: camera_pos_update stores the chase camera's quadrant (chase_cam_yaw >> 6) here
constexpr uint16_t update_count = 0x9484;  // u8: incremented once per frame_update (wraps)
constexpr uint16_t car_damage = 0x9486;  // u16: damage bits: 0/1 steering pulls one way, 2 body follows the slope unfiltered and shakes harder, 3/4 brake circuits, 5 engine (force /4), 8+n gear position n broken (force /4), 14 marker of a silent random damage
constexpr uint16_t pending_message = 0x9488;  // u16: message number that the race loop shows at the start of the next frame (0 = none)
constexpr uint16_t phase_hold = 0x948A;  // u8: when non-zero, the race loop keeps race_phase_seen for one pass and clears this flag
constexpr uint16_t chase_view = 0x948B;  // u8: 1 while the outside chase camera replaces the cockpit
constexpr uint16_t sim_freeze = 0x948C;  // u8: cleared at every race start, never set (freeze switch of the debug tools)
constexpr uint16_t pitch_rate_base = 0x948D;  // i16: pitch change from the road slope this step
constexpr uint16_t car_pitch = 0x948F;  // u16: pitch of the car body, low byte signed
constexpr uint16_t car_heading_view = 0x9491;  // u16: car_heading rounded down to a multiple of 64
constexpr uint16_t car_roll = 0x9493;  // i8: roll code of the car body (written by car_physics)
constexpr uint16_t car_frac = 0x9494;  // u8[2]: fraction of car_x and car_z inside a world unit, times 2 (low 7 bits shifted left)
constexpr uint16_t horizon_row = 0x9496;  // i16: screen row of the horizon: camera pitch plus view_horizon
constexpr uint16_t cam_heading = 0x9498;  // u16: camera heading, 65536 = full turn, 0 = +Z, 0x4000 = +X
constexpr uint16_t cam_x = 0x949A;  // u16: camera X in world units (0..0x7FFF; 1024 units = one map cell); written by camera_pos_update
constexpr uint16_t cam_z = 0x949C;  // u16: camera Z in world units (0..0x3FFF); written by camera_pos_update
constexpr uint16_t cam_y = 0x949E;  // u16: camera height, in the units of vertex heights
constexpr uint16_t cam_roll = 0x94A0;  // i8: roll code of the camera (0 = level; sign = direction, magnitude = shift of the roll shear)
constexpr uint16_t cam_x4 = 0x94A1;  // u16: camera X times 4 plus two fraction bits (the vertex coordinate scale)
constexpr uint16_t cam_z4 = 0x94A3;  // u16: camera Z times 4 plus two fraction bits
constexpr uint16_t chase_cam_pitch = 0x94A5;  // i16: chase camera pitch (-24..55, steps of 8); in the cockpit view camera_pos_update keeps a copy of car_pitch here
constexpr uint16_t chase_cam_y = 0x94A7;  // u16: camera height in the chase view (frame_draw sets it to chase_cam_rise + ground_y)
constexpr uint16_t chase_cam_rise = 0x94A9;  // u16: chase camera height above the ground (47..323, steps of 4); frame_draw adds ground_y to give chase_cam_y
constexpr uint16_t chase_cam_yaw = 0x94AB;  // u8: chase camera yaw offset (steps of 4)
constexpr uint16_t chase_cam_range = 0x94AC;  // u8: chase camera orbit distance from the car (16..248, steps of 8); read as a word with the byte above when set to 64
constexpr uint16_t chase_cam_roll = 0x94AD;  // i8: roll code used in the chase view
constexpr uint16_t sprite_list_count = 0x94AE;  // u16: number of entries in sprite_list (sprites of the frame, before sorting)
constexpr uint16_t sprite_first = 0x94B0;  // u16: first sprite-list entry that the drawing pass takes
constexpr uint16_t replay_on = 0x94B2;  // u8: 1 while the instant replay plays
constexpr uint16_t debris_step = 0x94B3;  // u8: counter counted down by replay_update; while it is 9 or more the crash pieces (sprites 6-8) fly
constexpr uint16_t car_anchor = 0x94B4;  // u32: spr_x[0] and spr_z[0] of the car, saved by camera_pos_update
constexpr uint16_t units_metric = 0x94B8;  // u8: 0 = results in miles (odometer scaled by 5/8)
constexpr uint16_t odo_step = 0x94B9;  // u32: car file: distance (in car_speed units summed per frame) per odometer drum step
constexpr uint16_t landing_scale = 0x94BD;  // i16: landing thresholds are multiples of landing_scale/16 (set by the game data, never written by the code)
constexpr uint16_t eye_height = 0x94BF;  // u16: height of the cockpit camera above the wheels: spr_y[0] - eye_height is the wheel height compared with road heights
constexpr uint16_t near_hit_dist = 0x94C1;  // u16: depth-key limit of the faces tested for contact with the car
constexpr uint16_t car_half_height = 0x94C3;  // u16: half the height band of the car used in the wall test
constexpr uint16_t dash_edge_colour = 0x94CB;  // u16: car file: colour word of the dashboard edge quadrilaterals
constexpr uint16_t dash_line_colour = 0x94CD;  // u16: car file: colour word of the two dashboard edge lines
constexpr uint16_t beam_points = 0x94CF;  // i16[12]: car file: six points (row, x) of the two headlight beam quadrilaterals (points 0-3 and 2-5)
constexpr uint16_t wiper_offset = 0x94E7;  // u16: car file: x offset (angle units) of the right wiper blade from the left one
constexpr uint16_t wiper_reach = 0x94E9;  // u16: car file: largest distance from a wiper pivot that the wipers reach
constexpr uint16_t wiper_blade_points = 0x94EB;  // u16[30]: car file: six points (row << 8 / column) of the left wiper blade for each blade position 0..4 (its last word is also the first word of wiper_sweep)
constexpr uint16_t wiper_sweep = 0x9525;  // i16[8]: car file: sweep positions T[0..]: wipe step k removes the drops whose drop_key lies between T[k+1] and T[k]
constexpr uint16_t dash_edge_replay = 0x9531;  // i16[24]: car file: twelve points (x column, row) of the dashboard edge shown in the replay
constexpr uint16_t dash_edge_points = 0x9561;  // i16[24]: car file: twelve points (x column, row) of the dashboard edge outline above the 3D view
constexpr uint16_t leg_map = 0x9592;  // u8[]: leg map file of the current leg (loaded by leg_map_load); its second word is gravity
constexpr uint16_t gravity = 0x9594;  // i16: course gravity word (times the weight option); also scales grip
constexpr uint16_t siren_variant = 0x9596;  // u8: leg data: non-zero plays effect 23 in place of the police siren 20
constexpr uint16_t rival_route_a = 0x9597;  // u8[10]: leg data: turn codes of rival model 2 at successive branch waypoints (0 = finish)
constexpr uint16_t rival_route_b = 0x95A1;  // u8[10]: leg data: turn codes of rival model 3 at successive branch waypoints (0 = finish)
constexpr uint16_t rival_leg_distance = 0x95AB;  // u16[2]: leg data: the leg distance of rival 1 and rival 2, whole units in the high byte, sixtieths in the low (written byte-swapped into the rivals' result records)
constexpr uint16_t speed_class = 0x95AF;  // u16[4]: leg data: base speed of the four vehicle speed classes (type bits 6-7)
constexpr uint16_t drift_x = 0x95B7;  // i16: X step per frame of drifting sprites (spr_id bit 7); frame_update makes it negative for headings 0xC000..0x3FFF, positive otherwise
constexpr uint16_t drift_z = 0x95B9;  // i16: Z step per frame of drifting sprites (spr_id bit 6); frame_update makes it negative for headings 0x8000..0xFFFF, positive otherwise
constexpr uint16_t leg_par = 0x95BB;  // u16: par value of the leg used in the score
constexpr uint16_t sun_dir = 0x95BD;  // u8: direction 0..7 of the sun or moon sprite from the camera (0 = +Z, 2 = +X)
constexpr uint16_t compass_offset = 0x95BE;  // u8: course value added to the high byte of cam_heading to find the compass strip position
constexpr uint16_t sprite_scale_count = 0x95BF;  // u8: number of pre-scaled versions per sprite
constexpr uint16_t sky_colours = 0x95C0;  // u8[4]: four colour indices that build_colour_remap uses: 09 08 72 13 by day, 0B 07 79 19 with the night debug key
constexpr uint16_t ground_codes = 0x95C4;  // u16: two colour codes of the ground (low byte first code, high byte second); sky_ground_draw looks them up in pair_colours
constexpr uint16_t debug_night = 0x95C7;  // u8: 1 = night colours forced by the debug key
constexpr uint16_t weather_on = 0x95C8;  // u8: 1 while rain or snow is set by the debug keys
constexpr uint16_t mark_models = 0x95C9;  // u8[3]: three cell model numbers that cam_cell_mark looks for
constexpr uint16_t uturn_wait = 0x95CC;  // u8: leg data: frames/256 a vehicle waits before turning back at a dead end
constexpr uint16_t sprite_proj_word = 0x95CD;  // u16: parameter word of the classic renderer's sprite projection, captured for the enhanced sprites
constexpr uint16_t sprite_hit_dist = 0x95CF;  // u16: depth-key limit of the sprites tested for contact with the car
constexpr uint16_t veh_hit_radius = 0x95D1;  // u16: leg data: distance within which vehicles test contact
constexpr uint16_t overhead_clearance = 0x95D3;  // i16: course value added to the eye height when testing faces of class 160..191 (overhead faces)
constexpr uint16_t beam_length = 0x95D5;  // u8: lighthouse beam length / 16 (0 = no lighthouse beam)
constexpr uint16_t gate_arm_length = 0x95D6;  // u8: length of a crossing-gate arm (0 = no gates)
constexpr uint16_t wind_dir = 0x95D7;  // u16: wind direction, 65536 = full turn
constexpr uint16_t point_sizes = 0x95D9;  // u8[4]: size of a point face (a lamp) by the 2-bit code in bits 11-12 of face word 0; the lamp's angular radius is the arctangent of size / distance (both renderers)
constexpr uint16_t line_widths = 0x95DD;  // u8[4]: width of a line face by the 2-bit code in bits 11-12 of face word 0 (0 = thin); the half-width's angle is the arctangent of width / distance (both renderers)
constexpr uint16_t sprite_kind_attr = 0x95E1;  // u8[32]: attribute byte of each sprite kind (bits 0-2 scale class; other bits flags)
constexpr uint16_t sprite_successor = 0x9611;  // u16[]: animation successor of each sprite number: the new spr_id bits when an animation countdown ends
constexpr uint16_t cell_map = 0x9671;  // u16[512]: the course map: one word per cell (row x 32 + column; row 0 = north, Z high); low byte = cell model number, bits 8-13 = base height / 256, bits 14-15 = quarter turns
constexpr uint16_t spr_fixed_count = 0x9A71;  // u16: number of fixed entries at the start of the sprite table (player car first); world sprites follow
constexpr uint16_t spr_id = 0x9A73;  // u16[320]: sprite table: sprite number word of each entry (0 = none)
constexpr uint16_t spr_x = 0x9CF3;  // i16[320]: sprite table: X in world units; entry 0 is the player car
constexpr uint16_t spr_z = 0x9F73;  // i16[320]: sprite table: Z in world units
constexpr uint16_t spr_y = 0xA1F3;  // i16[320]: sprite table: height; entry 0 is the player car (the cockpit camera height)
constexpr uint16_t obj_count = 0xA473;  // u16: number of object entries in use; world_build_visible considers entries obj_count-1 down to obj_vehicle_count-1 for placement with their cells
constexpr uint16_t obj_moving_count = 0xA475;  // u16: number of leading object entries that move (vehicles); detail_apply thins them
constexpr uint16_t obj_vehicle_count = 0xA477;  // u16: number of vehicle entries at the start of the object table (moving and parked); parked_vehicles_emit walks entries obj_vehicle_count-1 down to 0
constexpr uint16_t obj_type = 0xA479;  // u16[160]: object table (160 entries, parallel word arrays 0x140 bytes apart): bits 0-5 model number (0 = none); bits 12-13 class: 0 = scenery placed with its cell, 1 = parked vehicle, others = vehicles moved by objects_update; the other bits belong to the traffic, police and rivals logic; the whole word 15 marks the lighthouse, 16 a crossing gate
constexpr uint16_t rival_state = 0xA47B;  // u32: rival set-up word; 0x22AF002F when no rivals race (or in the menu view)
constexpr uint16_t obj_x = 0xA5B9;  // i16[160]: object table: X in world units (high byte & 0x7C = cell column x 4)
constexpr uint16_t obj_z = 0xA6F9;  // i16[160]: object table: Z in world units
constexpr uint16_t obj_y8 = 0xA839;  // u16[160]: object table: height times 8
constexpr uint16_t obj_heading = 0xA979;  // u16[160]: object table: heading; high byte is the byte angle (only bits 6-7 are used when placing)
constexpr uint16_t obj_tilt = 0xAAB9;  // u16[160]: object table: high byte = tilt code of the model (shear of heights by X)
constexpr uint16_t veh_step = 0xABF9;  // u16[160]: object table: per-frame displacement of a vehicle, low byte X step, high byte Z step (signed)
constexpr uint16_t veh_cell = 0xAD39;  // u16[160]: object table: map cell whose lane list the vehicle follows
constexpr uint16_t veh_lane = 0xAE79;  // u16[160]: object table: bits 0-5 waypoint index in the cell's lane list, bits 6-15 frames (units of 64) left to reach it
constexpr uint16_t obj_vstart = 0xAFB9;  // u16[160]: per object: first vertex of its model in the vertex arrays (0 when not emitted)
constexpr uint16_t obj_vcount = 0xB0F9;  // u16[160]: per object: number of vertices emitted
constexpr uint16_t obj_fstart = 0xB239;  // u16[160]: per object: first face record emitted for it
constexpr uint16_t obj_fcount = 0xB379;  // u16[160]: per object: number of face records emitted
constexpr uint16_t pair_colours = 0xB4B9;  // u16[256]: colour word (two drawing colours) for a pair of colour codes below 16, indexed by first + 16 x second; used by model_emit_faces in mode 19 and by sky_ground_draw
constexpr uint16_t snow_ground_colour = 0xB6B7;  // u16: colour word of the ground while snow_level is not 0
constexpr uint16_t vga_solid_colours = 0xB6B9;  // u8[16]: 256-colour mode: drawing colour of colour codes 16..31
constexpr uint16_t mouse_steering = 0xB6CA;  // u8: 1 = mouse drives the car (F7)
constexpr uint16_t mouse_divisor = 0xB6CB;  // u8: mouse offset divisor = 59 - msg_answer
constexpr uint16_t radio_station = 0xB6CC;  // u8: 0..2, cycled by the radio key
constexpr uint16_t debug_cam = 0xB6CD;  // u8: debug camera switch: while non-zero the pedals only move debug_cam_word by 8 (nothing sets it)
constexpr uint16_t debug_cam_word = 0xB6CE;  // i16: the word the pedals move while debug_cam is set
constexpr uint16_t debug_flip = 0xB6D0;  // u8: toggled by the debug flip key while sim_freeze is set
constexpr uint16_t mirror_redraw = 0xB6D1;  // u8: set when the mirror must be copied to the screen once more although mirror_on is clear (mirror just switched off); view_present clears it
constexpr uint16_t mirror_on = 0xB6D2;  // u8: rear-view mirror shown
constexpr uint16_t return_road_ok = 0xB6D3;  // u8: 1 after message 12 (64 frames off road); enables F6
constexpr uint16_t replay_paused = 0xB6D4;  // u8: 1 while the replay is paused (F9)
constexpr uint16_t replay_exit = 0xB6D5;  // u8: 1 when the player asked to leave the replay (F10 or message key)
constexpr uint16_t throttle = 0xB6D6;  // u8: throttle 0..30 (even steps from the keys)
constexpr uint16_t gear_pos = 0xB6D7;  // u8: gear position: 0 reverse, 1 neutral, 2.. forward gears 1..
constexpr uint16_t headlights_on = 0xB6D8;  // u8: headlights on (H)
constexpr uint16_t brake_bits = 0xB6D9;  // u8: bit 0 foot brake, bit 2 handbrake (this frame)
constexpr uint16_t wheel_centring = 0xB6DA;  // u8: steering wheel returns to centre by itself (C)
constexpr uint16_t knob_toggle = 0xB6DB;  // u8: second view of the gear-lever knob (D)
constexpr uint16_t window_size = 0xB6DC;  // u8: 0/1 small or large 3D window (F1)
constexpr uint16_t detail_level = 0xB6DD;  // u8: 0..2 scenery detail (F2)
constexpr uint16_t near_dist = 0xB6DE;  // u16: detail distance 1 (1792 / 1088 / 768 at detail 2 / 1 / 0)
constexpr uint16_t mid_dist = 0xB6E0;  // u16: detail distance 2 (3584 / 2176 / 1536)
constexpr uint16_t far_dist = 0xB6E2;  // u16: detail distance 3 (7168 / 4352 / 3072)
constexpr uint16_t chase_saved_ground_y = 0xB6E4;  // u16: ground_y saved on entering the chase view, restored on leaving it
constexpr uint16_t chase_saved_slope_pitch = 0xB6E6;  // i16: slope_pitch saved with chase_saved_ground_y
constexpr uint16_t chase_saved_slope_roll = 0xB6E8;  // i8: slope_roll saved on entering the chase view
constexpr uint16_t chase_saved_surface = 0xB6E9;  // u8: surface saved on entering the chase view
constexpr uint16_t debug_keys = 0xB6EA;  // u8: 1 when the debug keys are allowed (HCD_DEBUG_KEYS set)
constexpr uint16_t sprite_mask_base = 0xB6ED;  // u16: random 16-bit mask (10..12 bits set) drawn by leg_state_reset
constexpr uint16_t fkey_commands = 0xB6EF;  // u16[10]: near code pointers (segment 0x0E12) of the commands for characters 0x81..0x8A (F1..F10)
constexpr uint16_t steer_key_held = 0xB704;  // u8: 1 while a steering direction is held
constexpr uint16_t drive_bits = 0xB705;  // u8: combined driving bits of the last poll
constexpr uint16_t throttle_settle = 0xB706;  // u8: 1 after the accelerator was released: physics lowers the throttle to hold speed
constexpr uint16_t gear_changed = 0xB707;  // u8: set by every gear change and by the race loop at a restart; while set the race clock runs, traffic moves and crash grace counts down; cleared by life_reset and while the replay plays
constexpr uint16_t clock_phase = 0xB708;  // u8: phase byte of the race clock on the top bar; message_box sets it to the low byte of tick_count when it closes
constexpr uint16_t clock_drawn = 0xB709;  // u8: last clock value drawn in the top bar (255 forces a redraw)
constexpr uint16_t race_clock = 0xB70A;  // u8[3]: race clock of the leg: tenths, seconds, minutes
constexpr uint16_t frame_ticks_delta = 0xB70E;  // u8: timer ticks since the previous race frame
constexpr uint16_t radar_shown = 0xB70F;  // u8: number of radar-detector bars now shown (255 = display blank)
constexpr uint16_t radar_level = 0xB710;  // u8: loudness of the nearest police car this frame (radar detector)
constexpr uint16_t radar_tick = 0xB711;  // u8: frame counter of the radar detector: bit 3 set = blank half of its 16-frame blink cycle
constexpr uint16_t compass_last = 0xB712;  // u8: last compass value drawn (255 = redraw)
constexpr uint16_t odo_glyphs = 0xB719;  // u8[66]: the odometer drum: digit glyphs 0..9 and 0 again, 6 rows of one byte each, 5 rows drawn
constexpr uint16_t clock_glyphs = 0xB75B;  // u8[50]: clock digit glyphs 0..9, 5 rows of one byte each
constexpr uint16_t replay_request = 0xB78D;  // u8: non-zero: frame_draw starts the instant replay after the overlays
constexpr uint16_t overrev_phase = 0xB78E;  // u8: 2-bit counter: over-rev damage on every 4th overflow
constexpr uint16_t vert_row_base = 0xB78F;  // i16[8]: per octant entry (parallel to octant_tab_offset) the base row of the vertical projection; entries 0, 1, 4, 5 are read: 0 and 1 for |dy| below the distance, 4 and 5 (DS:B797, DS:B799) plus and minus a quarter turn in rows (game image)
constexpr uint16_t octant_tab_offset = 0xB79F;  // u16[8]: per octant of a direction: byte offset added to the arctangent table index (game image)
constexpr uint16_t octant_angle = 0xB7AF;  // u16[8]: base screen angle of each of the eight octants of a direction, including half the view width (written by view_setup)
constexpr uint16_t octant_base = 0xB7BF;  // u16[8]: per octant of a direction: base heading angle (game image)
constexpr uint16_t fine_sin = 0xB7CF;  // i16[64]: sine of 0..64 fine steps, 32768 = 1
constexpr uint16_t fine_cos = 0xB851;  // i16[64]: cosine of 0..64 fine steps (1/256 turn each), 32768 = 1
constexpr uint16_t view_row_offsets = 0xB8D3;  // u16[96]: byte offset of each view-buffer row (row x 320), rows 0..95
constexpr uint16_t mirror_row_offsets = 0xB993;  // u16[19]: byte offset of each mirror-buffer row (row x 88), rows 0..18
constexpr uint16_t road_pos_hist = 0xB9BB;  // u16[12]: last three on-road positions, newest first, each map X, map Z, height, car_heading_view; saved every other frame while on a road surface
constexpr uint16_t return_road_req = 0xB9D3;  // u8: 1 after F6: the car is put back at the oldest saved road position
constexpr uint16_t sprite_side = 0xB9D5;  // u8: high byte of the drawn sprite screen x plus 8; bit 7 set = the sprite is drawn in the mirror
constexpr uint16_t sprite_step = 0xB9D6;  // u8: scale step chosen for the sprite being drawn
constexpr uint16_t scale_up = 0xB9D7;  // u8: 0 for shrinking scale steps; enlarging steps set the repeat factor of marked rows and columns
constexpr uint16_t sprite_block_seg = 0xB9EB;  // u16: paragraph of the block of pre-scaled sprite versions (segment of sprite_buf_ptr + offset/16 + 1)
constexpr uint16_t scale_column_mask = 0xB9EF;  // u8[26]: column mask of the sprite scaling step being built: seven pattern bytes repeated (bit set = keep or double the column)
constexpr uint16_t scale_row_pattern = 0xBA0A;  // u8[3]: 24-bit row pattern of the sprite scaling step being built (DS:BA0C most significant); rotated left once per source row
constexpr uint16_t sprite_scale_sel = 0xBA0D;  // u8: scale selection of the classic renderer's sprite pre-scaling for this frame
constexpr uint16_t sprite_version_map = 0xBA0E;  // u8[]: version index for each wanted scale step
constexpr uint16_t sprite_scale_steps = 0xBA3F;  // u8[]: scale step (0..47) of each pre-scaled version
constexpr uint16_t faces_dirty = 0xBA55;  // u8: 1 after the face list changed: the next face sort starts from scratch
constexpr uint16_t sprite_mask = 0xBA56;  // u16: mask of optional scenery sprites in force: sprite_mask_base, its even bits, or 0 by detail level
constexpr uint16_t debris_dx = 0xBA58;  // i8[3]: X step per frame of the crash pieces (sprites 6, 7, 8)
constexpr uint16_t debris_dz = 0xBA5B;  // i8[3]: Z step per frame of the crash pieces (sprites 6, 7, 8)
constexpr uint16_t debris_y = 0xBA5E;  // u8[36]: height above the wheels of the crash pieces: 12 steps of three bytes (sprites 6, 7, 8), step 20 - debris_step
constexpr uint16_t msg_box_shown = 0xBA82;  // u8: set by message_box while a message box covers the top of the 3D view (top_row and view_age are set to 21); cleared when the next frame draws the sky
constexpr uint16_t ceiling_y = 0xBA83;  // u16: height of an overhead face (class 160..191) that lies above the car; 0 each frame
constexpr uint16_t ground_y = 0xBA85;  // u16: height of the road plane under the camera, set when the face under the camera is drawn (0 = not determined)
constexpr uint16_t ground_y_prev = 0xBA87;  // u16: ground_y of the previous frame
constexpr uint16_t ground_v0 = 0xBA89;  // u16: first vertex (offset into the vertex arrays) of the face under the camera
constexpr uint16_t ground_v1 = 0xBA8B;  // u16: second vertex of the face under the camera
constexpr uint16_t ground_v2 = 0xBA8D;  // u16: third vertex of the face under the camera
constexpr uint16_t view_horizon = 0xBA8F;  // i16: rows from the top of the view buffer to the horizon at zero pitch (56, 40 in the small window)
constexpr uint16_t view_rows = 0xBA91;  // u16: rows of the 3D view (96 full, 86 menu, 64 small window)
constexpr uint16_t view_bytes = 0xBA93;  // u16: bytes of the 3D view in the view buffer (view_rows x 320)
constexpr uint16_t view_last_col = 0xBA95;  // u16: screen x of the last view column in angle units (view width x 32 - 32)
constexpr uint16_t view_centre_col = 0xBA97;  // u16: screen x of the view centre in angle units (view width x 16)
constexpr uint16_t view_width16 = 0xBA99;  // u8: view width in units of 16 pixels (20, 16, 15)
constexpr uint16_t face_class = 0xBA9A;  // u8: colour class of the face being drawn (high byte of face word 3 AND 0xF8)
constexpr uint16_t surface = 0xBA9B;  // u8: surface code under the car (world builder); 16, 17, 19, 20 count as road; 14, 15, 17, 18, 255 change grip, drag and shaking in the car physics; 28..31 are the weather and finish triggers
constexpr uint16_t span_row = 0xBA9C;  // i16: first row of the polygon being filled (signed)
constexpr uint16_t sky_colour = 0xBAA2;  // u16: colour word of the sky fill of the frame (low byte the colour)
constexpr uint16_t ground_colour = 0xBAA4;  // u16: colour word of the ground fill of the frame
constexpr uint16_t flash_frames = 0xBAA6;  // u8: frames of a lightning flash left (set to 2 when the lightning object is present; the sky is drawn lit while it runs)
constexpr uint16_t bump_frames = 0xBAA7;  // u8: frames of a road bump left: the car height jumps by a random amount while non-zero
constexpr uint16_t crash_pending = 0xBAA8;  // u8: cleared at the start of every frame_update; set during the frame when the car hits scenery or leaves the road plane; frame_draw turns it into a crash
constexpr uint16_t near_hit = 0xBAA9;  // u16: set to 0xFFFF at the start of every frame_update; the collision routines near_face_hits and crash_start set and read it (index of the face hit)
constexpr uint16_t crash_object = 0xBAAB;  // u16: 2 x index of the object whose face the car crashed into (0 = none found)
constexpr uint16_t crash_grace = 0xBAAD;  // u8: frames in which a pending crash is ignored (50 after life_reset; debug keys keep it at 1 or 2)
constexpr uint16_t wall_hit = 0xBAAE;  // u8: set to 1 when the car hits a wall face (class 8..15) at speed
constexpr uint16_t span_switch = 0xBAAF;  // u8: which edge starts anew at the next part: bit 0 left, bit 1 right
constexpr uint16_t span_switch2 = 0xBAB0;  // u8: span_switch for the part after the next
constexpr uint16_t span_colour = 0xBAB1;  // u16: colour word of the polygon being filled: low byte = face byte 8, high byte = face byte 9 (checkerboard)
constexpr uint16_t span_step_l = 0xBAB3;  // i16: left-edge step, subtracted from the left x after every row
constexpr uint16_t span_step_r = 0xBAB5;  // i16: right-edge step, subtracted from the right x after every row
constexpr uint16_t span_step3_l = 0xBABD;  // i16: left-edge step at the part after the next
constexpr uint16_t span_step3_r = 0xBABF;  // i16: right-edge step at the part after the next
constexpr uint16_t span_rows = 0xBAC1;  // i16: rows of the current part of the polygon being filled
constexpr uint16_t span_rows2 = 0xBAC3;  // i16: rows of the next part (0 = none)
constexpr uint16_t span_rows3 = 0xBAC5;  // i16: rows of the part after the next (quadrilaterals)
constexpr uint16_t span_x2_l = 0xBAC7;  // u16: start x of the new left edge at the next part
constexpr uint16_t span_x2_r = 0xBAC9;  // u16: start x of the new right edge at the next part
constexpr uint16_t span_x3_l = 0xBACB;  // u16: start x of the new left edge at the part after the next
constexpr uint16_t span_x3_r = 0xBACD;  // u16: start x of the new right edge at the part after the next
constexpr uint16_t below_plane = 0xBACF;  // u8: 1 when cam_y is below plane_y
constexpr uint16_t face_record = 0xBAD0;  // u16: offset of the face record being drawn
constexpr uint16_t top_row = 0xBAD4;  // i16: smallest projected row of the frame (starts at 96)
constexpr uint16_t view_age = 0xBAD6;  // u16: top_row of the previous frame (view_present copies top_row here); the sky is refilled from the smaller of it and the horizon; 0 forces a redraw from row 0: cleared whenever the 3D window's layout changes (F1, F5, message boxes) and when the face order is rebuilt
constexpr uint16_t face_count = 0xBAD8;  // u16: number of face records of the frame (limit 1600)
constexpr uint16_t vertex_count = 0xBADA;  // u16: number of vertices of the frame (limit 1584)
constexpr uint16_t static_counts = 0xBADC;  // u16[2]: face_count and vertex_count after the cells and their objects (start point of the per-frame objects)
constexpr uint16_t parked_counts = 0xBAE0;  // u16[2]: face_count and vertex_count after the parked vehicles
constexpr uint16_t view_patch_sites = 0xBAE4;  // u16[24]: offsets in segment 1E12 of the 24 clip operands that view_setup rewrites (DS:BAE4..DS:BB13)
constexpr uint16_t flake_offsets = 0xBB14;  // u16[]: offsets of the rain streaks and snow flakes (two words per intensity step), added to the frame random seeds
constexpr uint16_t drop_next = 0xBB34;  // u8: index (0..63) of the windscreen drop written last (ring of 64)
constexpr uint16_t screen_drops = 0xBB35;  // u8[64]: windscreen drop table of the rain and snow overlay; cleared by life_reset
constexpr uint16_t drop_pos = 0xBB75;  // u16[64]: windscreen drops: view-buffer offset of each drop, halved
constexpr uint16_t drop_key = 0xBBF5;  // i16[64]: windscreen drops: position of each drop along the wiper sweep (0x8000 = out of reach of the wipers)
constexpr uint16_t rain_level = 0xBC75;  // u16: rain intensity 0..8
constexpr uint16_t snow_level = 0xBC77;  // u16: snow intensity 0..8
constexpr uint16_t wind_level = 0xBC79;  // i16: wind strength of the weather (0 = calm); the wind force wanders between 512 and 1024 times it
constexpr uint16_t wipers_on = 0xBC7B;  // u8: windscreen wipers running (W)
constexpr uint16_t wiper_phase = 0xBC7C;  // u8: wiper sweep state of the windscreen overlay; cleared by life_reset
constexpr uint16_t overlay_faces = 0xBC7D;  // u8[40]: five 8-byte face records (DS:BC7D, BC85, BC8D, BC95, BC9D) giving the vertex rings of the overlay quadrilaterals (headlight beam, dashboard edge, wiper blades); the overlay lines take their word 0 from DS:BC89 and DS:BC99
constexpr uint16_t ticket_speed = 0xBCA5;  // u8: speed recorded when the police stopped the car; the ticket message prints 7 x value minus 0-7
constexpr uint16_t tickets = 0xBCA6;  // u8: speeding tickets of the player in this leg
constexpr uint16_t rival_tickets = 0xBCA7;  // u8[2]: tickets of rival 1 and rival 2
constexpr uint16_t rival_wait_count = 0xBCA9;  // u8[2]: frame counters of the two rivals while held at the start
constexpr uint16_t rival_hold = 0xBCAB;  // u8[2]: frames the two rivals may still move while held (counts down)
constexpr uint16_t rival_boost = 0xBCAD;  // u8[2]: frames of 1.25x speed left for the two rivals (counts down)
constexpr uint16_t police_boost = 0xBCAF;  // u8: frames of chase offset left for traffic police (counts down)
constexpr uint16_t flash_message = 0xBCB0;  // u8: message number shown when a lightning flash ends (0 = none)
constexpr uint16_t police_turn_car = 0xBCB1;  // u16: 2 x index of a police car that turns back at its next cell exit (0 = none)
constexpr uint16_t strobe_colour = 0xBCB3;  // u16: last colour of the cycling light bar (3, 6, 9, 12, 15, then 9, 12, 15 ...)
constexpr uint16_t police_cooldown = 0xBCB5;  // u8: frames in which no pursuit starts (150 after a ticket)
constexpr uint16_t catch_frames = 0xBCB6;  // i8: frames a police car has been right behind the player; 30 gives a ticket
constexpr uint16_t lane_count_byte = 0xBCB8;  // u8: count byte of the lane list just looked up (bit 7 a flag, bits 0-6 the waypoints)
constexpr uint16_t rival_route_pos = 0xBCB9;  // u8[2]: route step of rival models 2 and 3
constexpr uint16_t rival1_time = 0xBCBB;  // u8[3]: finish time of rival 1: tenths, seconds, minutes (all 0 = not finished)
constexpr uint16_t rival2_time = 0xBCBE;  // u8[3]: finish time of rival 2: tenths, seconds, minutes
constexpr uint16_t colour_tick = 0xBCC1;  // u8: incremented once per frame by obj_runtime_colours_all; beacons flash when its low 3 bits are 0
constexpr uint16_t veh_branching = 0xBCC2;  // u8: 1 while the vehicle being updated takes a branch (half speed)
constexpr uint16_t veh_turned = 0xBCC3;  // u8: 1 while the vehicle being emitted changed its heading this frame (its vertices must all be transformed again)
constexpr uint16_t veh_dx = 0xBCC4;  // i16: X movement of the vehicle being emitted this frame (world units)
constexpr uint16_t veh_dz = 0xBCC6;  // i16: Z movement of the vehicle being emitted this frame (world units)
constexpr uint16_t veh_dy8 = 0xBCC8;  // u16: height movement of the vehicle being emitted this frame, times 8
constexpr uint16_t veh_prev_range = 0xBCCA;  // u16[2]: obj_vstart and obj_vcount of the vehicle being emitted, as they were before the call
constexpr uint16_t light_timer = 0xBCCE;  // u8: frames left in the current traffic-light phase
constexpr uint16_t light_phase = 0xBCCF;  // u8: traffic-light phase 0..3 (0 and 2 last 90 frames, 1 and 3 last 9)
constexpr uint16_t light_lamp = 0xBCD0;  // u8: position (0..5) of the next traffic-light lamp face met in this frame; reset to 0 every frame
constexpr uint16_t wiper_tick = 0xBCD1;  // u8: incremented once per frame by obj_runtime_colours_all; its low 3 bits pick the animation step of animated vehicle parts in rain or snow
constexpr uint16_t lighthouse_obj = 0xBCD2;  // u16: place_slot - 2 of the lighthouse object (0xFFFF = none)
constexpr uint16_t gate_objs = 0xBCD4;  // u16[2]: place_slot - 2 of up to two crossing-gate objects (0xFFFF = none)
constexpr uint16_t gate_angle = 0xBCD8;  // u8: crossing-gate arm angle step (0 = open; the warning lights flash while it is not 0); driven by crossing_gate_update
constexpr uint16_t gate_train_dist = 0xBCDA;  // u16: distance of the nearest train car to the crossing gate (0xFFFF = none)
constexpr uint16_t slope_roll = 0xBCDC;  // i8: roll code of the ground slope across the car
constexpr uint16_t slope_pitch = 0xBCDD;  // i16: change of pitch towards the ground slope along the car, limited to -24..24
constexpr uint16_t plane_y = 0xBCDF;  // u16: height of the face plane at the camera position (plane_height_at_camera)
constexpr uint16_t tilt_table = 0xBCE1;  // u8[32]: tilt code of the car model for each step of 4 in the pitch size
constexpr uint16_t roll_codes = 0xBD01;  // u8[32]: roll code by slope magnitude / 4
constexpr uint16_t world_sprite_count = 0xBD21;  // u8: scenery sprites placed with the cells (limit 240)
constexpr uint16_t emit_overflow = 0xBD22;  // u8: 1 when the vertex arrays were full while emitting a model
constexpr uint16_t full_sort = 0xBD23;  // u8: 1 after a rebuild of the cell list: the next face sort starts from scratch
constexpr uint16_t face_trim = 0xBD24;  // u16: number of trailing faces of a cell model to leave out (map entries of value 1..16)
constexpr uint16_t place_slot = 0xBD26;  // u16: 2 x (object entry + 1) of the object being placed; 0 for a cell model
constexpr uint16_t model_ptr = 0xBD28;  // u16: offset of the model being placed
constexpr uint16_t place_x = 0xBD2A;  // u16: X of the model being placed, world units
constexpr uint16_t place_z = 0xBD2C;  // u16: Z of the model being placed, world units
constexpr uint16_t place_y = 0xBD2E;  // u16: base height of the model being placed
constexpr uint16_t place_x4 = 0xBD30;  // u16: place_x times 4
constexpr uint16_t place_z4 = 0xBD32;  // u16: place_z times 4
constexpr uint16_t built_cell = 0xBD34;  // i16: map cell (times 2) of the last visible-world build; -1 forces a rebuild
constexpr uint16_t view_dir = 0xBD36;  // u16: direction row (0, 10, ..., 70) of the last rebuild
constexpr uint16_t place_tilt = 0xBD38;  // i8: tilt code of the model being placed: heights are sheared by X
constexpr uint16_t frame_count = 0xBD39;  // u16: counts frame_update calls (wraps); animation phases (blinking lights, lighthouse, sprite frames) read it
constexpr uint16_t crash_kind = 0xBD3B;  // u16: word given to crash_start: 0x0101 for a fall on surface 14, low byte 0 otherwise
constexpr uint16_t water_roll_pending = 0xBD3C;  // u8: 1 when a water crash must run the rolling-water picture (set together with crash_kind)
constexpr uint16_t mirror_x_base = 0xBD3D;  // u16: 0x8900, 0x8500 or 0x8400 by view mode; the mirror's horizontal flip is taken about mirror_x_base + 0x1600
constexpr uint16_t mirror_clobbered = 0xBD3F;  // u8: set by lzw_decode: the picture decoder has overwritten the mirror buffer (it shares the dictionary block); view_present then skips the mirror copy and the mirror drawing repaints the buffer and clears it
constexpr uint16_t gfx_draw_page = 0xBD40;  // u8: graphics library: number (0-15) of the page that drawing goes to
constexpr uint16_t gfx_colour = 0xBD41;  // u8: graphics library: colour value written by drawing operations
constexpr uint16_t gfx_colour_raw = 0xBD42;  // u8: graphics library: colour as last given to gfx_set_colour
constexpr uint16_t gfx_copy_page = 0xBD43;  // u8: graphics library: number of the copy page (source/target of the copy-page rectangle copies)
constexpr uint16_t gfx_mode_x2 = 0xBD44;  // u16: graphics library: current mode number times two (38 = mode 19, the only mode in which drawing happens)
constexpr uint16_t mouse_present = 0xBD46;  // u16: set to 1 by mouse_init
constexpr uint16_t mouse_cursor_on = 0xBD47;  // u8: mouse cursor shown (mouse_show)
constexpr uint16_t gfx_mode = 0xBD49;  // u8: graphics library: current mode number (bit 7 set: keep the BIOS mode)
constexpr uint16_t gfx_visible_page = 0xBD4A;  // u8: graphics library: number of the page that is shown
constexpr uint16_t gfx_pen_x = 0xBD4B;  // i16: graphics library: pen x (start of gfx_line_to, origin of bitmaps)
constexpr uint16_t gfx_pen_y = 0xBD4D;  // i16: graphics library: pen y
constexpr uint16_t mouse_x_shift = 0xBD4F;  // u8: shift from the mouse's virtual x to screen x
constexpr uint16_t mouse_y_shift = 0xBD50;  // u8: shift from the mouse's virtual y to screen y
constexpr uint16_t gfx_clip_xmax = 0xBD51;  // i16: graphics library: clip rectangle right edge (inclusive)
constexpr uint16_t gfx_clip_xmin = 0xBD53;  // i16: graphics library: clip rectangle left edge
constexpr uint16_t gfx_clip_ymax = 0xBD55;  // i16: graphics library: clip rectangle bottom edge (inclusive)
constexpr uint16_t gfx_clip_ymin = 0xBD57;  // i16: graphics library: clip rectangle top edge
constexpr uint16_t gfx_window = 0xBD59;  // i16[4]: graphics library: second rectangle (xmax, xmin, ymax, ymin), set equal to the clip rectangle by gfx_set_mode
constexpr uint16_t gfx_copy_seg = 0xBD86;  // u16: graphics library: paragraph of the copy page
constexpr uint16_t gfx_draw_seg = 0xBD88;  // u16: graphics library: paragraph of the draw page (gfx_get_draw_seg returns it)
constexpr uint16_t gfx_page_seg = 0xBD8C;  // u16[16]: graphics library: paragraph of each of the 16 pages (initially the video paragraph)
constexpr uint16_t gfx_colour_map = 0xBDAC;  // u8[256]: graphics library: colour value by colour number, used in modes other than 19 and 20
constexpr uint16_t gfx_mode_params = 0xC128;  // u16[198]: graphics library: nine 44-byte blocks (current value word + 21 per-mode words): pattern table, -, colours, page size, row bytes, -, video paragraph, width, height
constexpr uint16_t gfx_page_size = 0xC1AC;  // u16: graphics library: bytes per page of the current mode (64000 in mode 19)
constexpr uint16_t gfx_row_bytes = 0xC1D8;  // u16: graphics library: bytes per row of the current mode (320 in mode 19)
constexpr uint16_t gfx_mode_word_c204 = 0xC204;  // u16: unnamed word of the mode parameter blocks (the mouse driver reads it outside graphics modes)
constexpr uint16_t gfx_video_seg = 0xC230;  // u16: graphics library: paragraph of video memory of the current mode (A000 in mode 19)
constexpr uint16_t gfx_width = 0xC25C;  // u16: graphics library: screen width of the current mode
constexpr uint16_t gfx_height = 0xC288;  // u16: graphics library: screen height of the current mode
constexpr uint16_t gfx_ega_levels = 0xC380;  // u8[4]: graphics library: the four 6-bit DAC levels of an EGA palette component, indexed by secondary bit x 2 + primary bit
constexpr uint16_t gfx_text_rows = 0xC3D6;  // u8: graphics library: text rows of the mode (30 in modes 17 and 18, else 25)
constexpr uint16_t iob_table = 0xC490;  // u8[][8]: the DOS program's stream table: 8-byte entries (word, word, word, flag byte, handle byte) from DS:C490 up to iob_last
constexpr uint16_t iob_last = 0xC5A8;  // u16: DS offset of the last entry of iob_table
constexpr uint16_t music_volume = 0xC5DE;  // i8: volume offset added to every music note; a fade lowers it to -127
constexpr uint16_t drv_enable = 0xC5E0;  // u8: sound driver: bit 0 music enabled, bit 2 effects enabled
constexpr uint16_t drv_active = 0xC5E1;  // u8: sound driver: bit 0 music playing, bit 2 effects playing
constexpr uint16_t music_mode = 0xC5E2;  // u8: 0x10 playing, 0x40+n fading out, 0x80 stop at next stop/loop event, 0 stopped
constexpr uint16_t device_id = 0xC5E3;  // u8: id of the chosen sound back-end (4 AdLib, 0 PC speaker)
constexpr uint16_t bd_shadow = 0xC5E6;  // u8: AdLib: last value written to register 0xBD
constexpr uint16_t bank_map = 0xC638;  // u8[128]: bank instrument for each program number (INSTR.DAT header)
constexpr uint16_t bank_volume = 0xC6B8;  // i8[128]: volume correction per program (INSTR.DAT header)
constexpr uint16_t chan_voice = 0xC748;  // u8[16]: voice of each music channel
constexpr uint16_t drum_pitch = 0xC758;  // u8[64]: pitch of each percussion note (note - 36)
constexpr uint16_t bank_count = 0xC798;  // i8: records in the instrument bank
constexpr uint16_t bank_size = 0xC799;  // i8: bytes per instrument record
constexpr uint16_t snd_defaults = 0xC79A;  // u8[160]: defaults copied over DS:C6B8..C757 (volume corrections, DS:C738..C747, chan_voice) by snd_reset_tables
constexpr uint16_t music_wait = 0xC83B;  // i16: ticks until the next music event group
constexpr uint16_t music_pos = 0xC83D;  // u16: offset of the next music event
constexpr uint16_t music_seg = 0xC83F;  // u16: paragraph of the music block
constexpr uint16_t music_status = 0xC841;  // u8: status byte of the music event being handled
constexpr uint16_t music_stop_req = 0xC842;  // u8: bit 0: a music event stopped the music
constexpr uint16_t voice_program = 0xC843;  // u8[16]: program number last set on each voice
constexpr uint16_t loop_count = 0xC853;  // i16[3]: the DOS driver's music loop counters of voices 0..2 (the sequencer keeps loop state for all 16 voices in tables of its own)
constexpr uint16_t loop_exit = 0xC859;  // u16[3]: the DOS driver's music loop exit offsets of voices 0..2 (see loop_count)
constexpr uint16_t loop_start = 0xC85F;  // u16[3]: the DOS driver's music loop start offsets of voices 0..2 (see loop_count)
constexpr uint16_t loop_status = 0xC865;  // u16[3]: the DOS driver's status byte saved at each loop start of voices 0..2 (see loop_count)
constexpr uint16_t fade_count = 0xC86B;  // i8: ticks to the next music fade step
constexpr uint16_t note_word = 0xC86D;  // u16[16]: note word of each voice: high byte note, low byte 1/256 semitone
constexpr uint16_t voice_velocity = 0xC88D;  // u8[16]: velocity of the last effect note per voice
constexpr uint16_t voice_owner = 0xC8AD;  // u8[16]: 0 free, 1 music, 2 effect slot 1, 3 effect slot 2
constexpr uint16_t voice_note = 0xC8BD;  // u8[16]: semitone sounding on each voice (0 none)
constexpr uint16_t voice_prio = 0xC8CD;  // u8[16]: priority of the note on each voice
constexpr uint16_t voice_hit = 0xC8DD;  // u8[16]: voice got a note during this tick
constexpr uint16_t b_shadow = 0xC8ED;  // u8[16]: AdLib: last value written to register 0xB0+voice
constexpr uint16_t cur_voice = 0xC8FD;  // u16: voice of the music event being handled
constexpr uint16_t cur_owner = 0xC8FF;  // u8: owner id of the note being started (1 music, 2/3 effect slots)
constexpr uint16_t engine_sound_off = 0xC900;  // u8: the engine-sound switch: non-zero silences the engine note; toggled by character 0x16 (message 41 or 42)
constexpr uint16_t set_device_ids = 0xC901;  // u8[5]: device id of sound routine sets 0..4
constexpr uint16_t rt_note_on = 0xC906;  // u16: near pointer of the back-end note-on routine
constexpr uint16_t rt_note_off = 0xC908;  // u16: near pointer of the back-end note-off routine
constexpr uint16_t rt_program = 0xC90A;  // u16: near pointer of the back-end program routine
constexpr uint16_t rt_all_off = 0xC90C;  // u16: near pointer of the back-end all-off routine
constexpr uint16_t rt_set_freq = 0xC90E;  // u16: near pointer of the back-end set-frequency routine
constexpr uint16_t rt_sfx_step = 0xC910;  // u16: near pointer of the per-tick effect step routine (sfx_step)
constexpr uint16_t rt_sfx_modulate = 0xC912;  // u16: near pointer of the per-tick modulation routine (sfx_modulate)
constexpr uint16_t rt_hook = 0xC914;  // u16: near pointer called by the music hook event
constexpr uint16_t freq_table = 0xC916;  // u16: DS offset of the back-end's 12-word frequency table
constexpr uint16_t freq_step = 0xC918;  // u16: DS offset of the back-end's 12-word step table
constexpr uint16_t set_freq_tables = 0xC91A;  // u16[5]: DS offset of the frequency table of sound routine sets 0..4
constexpr uint16_t set_step_tables = 0xC924;  // u16[5]: DS offset of the frequency step table of sets 0..4
constexpr uint16_t set_note_on = 0xC92E;  // u16[5]: near pointer of the note-on routine of sets 0..4
constexpr uint16_t set_note_off = 0xC938;  // u16[5]: near pointer of the note-off routine of sets 0..4
constexpr uint16_t set_program = 0xC942;  // u16[5]: near pointer of the program routine of sets 0..4
constexpr uint16_t set_all_off = 0xC94C;  // u16[5]: near pointer of the all-off routine of sets 0..4
constexpr uint16_t set_set_freq = 0xC956;  // u16[5]: near pointer of the set-frequency routine of sets 0..4
constexpr uint16_t instr_file_name = 0xC960;  // char[10]: file name "INSTR.DAT" of the instrument bank (compared by the loader)
constexpr uint16_t bank_ptr = 0xC96A;  // u32: far pointer (offset, paragraph) of the instrument records
constexpr uint16_t mpu_bank_flag = 0xC974;  // u8: cleared by the MIDI back-end's bank loader (never selected)
constexpr uint16_t ev_handlers = 0xC975;  // u16[8]: near pointers of the music event handlers by type
constexpr uint16_t ev_length = 0xC985;  // u8[8]: length in bytes of each music event type
constexpr uint16_t force_off = 0xC98D;  // u8: 1 while a note-off must act whatever note it names
constexpr uint16_t cur_handler = 0xC98E;  // u16: near pointer of the music/effect handler being called
constexpr uint16_t drum_bits = 0xC9BC;  // u8[11]: AdLib: bit of register 0xBD of each percussion instrument
constexpr uint16_t op_reg = 0xC9C7;  // u8[]: AdLib: register offset of each operator number
constexpr uint16_t voice_ops = 0xC9D9;  // u8[22]: AdLib: modulator and carrier operator numbers of voices 0..10 (carrier 0xFF = single operator)
constexpr uint16_t op_carrier = 0xC9EF;  // u8[]: AdLib: 1 for operators whose level always follows the velocity
constexpr uint16_t op_regs4 = 0xCA01;  // u8[4]: AdLib: the four per-operator register bases written from an instrument record
constexpr uint16_t op_level = 0xCA05;  // u8[]: AdLib: instrument level byte (register 0x40 value) per operator
constexpr uint16_t op_additive = 0xCA15;  // u8[]: AdLib: connection bit of the instrument on a voice (stored at the voice number, read at the operator number)
constexpr uint16_t voice_instr = 0xCA25;  // u8[11]: AdLib: bank record loaded on voices 0..10 at start
constexpr uint16_t drum_instr = 0xCA30;  // u8[]: AdLib: percussion instrument of each percussion note - 36 (above 10 = none)
constexpr uint16_t voice_sfx = 0xCAF5;  // u8[16]: effect number sounding on each voice
constexpr uint16_t vib_delta = 0xCB05;  // i16[3]: effect slots 0..2: vibrato step added to the note (sign flips every vib_period ticks)
constexpr uint16_t sfx_slot_aux = 0xCB0B;  // i16[3]: effect slots 0..2: word cleared with the slot
constexpr uint16_t vib_count = 0xCB11;  // i16[3]: effect slots 0..2: ticks to the next vibrato flip
constexpr uint16_t vib_period = 0xCB17;  // i16[3]: effect slots 0..2: vibrato half period in ticks
constexpr uint16_t sfx_slide = 0xCB1D;  // i16[3]: effect slots 0..2: slide step added to the note every tick
constexpr uint16_t sfx_wait = 0xCB23;  // u16[3]: effect slots 0..2: ticks to wait before the next opcode
constexpr uint16_t sfx_pc = 0xCB29;  // u16[3]: effect slots 0..2: DS offset of the next opcode (0 = idle)
constexpr uint16_t sfx_loop_start = 0xCB2F;  // u16[3]: effect slots 0..2: DS offset of the loop body
constexpr uint16_t sfx_loop_count = 0xCB35;  // i16[3]: effect slots 0..2: loop counter (-1 = for ever)
constexpr uint16_t sfx_slot_voice = 0xCB3B;  // u8[3]: voice of effect slots 0..2 (0xFF none; slot 0 never used)
constexpr uint16_t sfx_op_table = 0xCB3C;  // u16[13]: near pointers of the effect opcodes, entry 2 x opcode for opcodes 1..12 (entry 9 serves opcodes 13 and above)
constexpr uint16_t trigger_surface = 0xCC50;  // u8: surface code that the weather-trigger logic handled last
constexpr uint16_t odo_roll_tens = 0xCC51;  // u8: roll offset (0..6) of the odometer tens digit
constexpr uint16_t lever_area_dirty = 0xCC52;  // u8: 1 when the gear-lever area of page 0 must be restored from page 1 (the rectangle 208..263 x 104..151 of page 1 copied with its bottom-left corner to 248,171)
constexpr uint16_t tach_drawn = 0xCC56;  // u8: rpm_gauge last drawn (255 forces a redraw)
constexpr uint16_t lever_target = 0xCC57;  // u8: gear-lever picture position the lever moves to
constexpr uint16_t work_block_ptr = 0xCC5C;  // u16[2]: offset and segment of the DOS memory block that holds the view buffer (also a file-load buffer)
constexpr uint16_t tach_len = 0xCC64;  // i16: car dashboard layout (20 words from the car .LST file): rev-counter needle length
constexpr uint16_t tach_scale = 0xCC66;  // u16: dashboard: rev-counter angle per rpm_gauge step
constexpr uint16_t tach_cx = 0xCC68;  // i16: dashboard: rev-counter needle centre x (0 together with tach_cy = no rev counter)
constexpr uint16_t tach_cy = 0xCC6A;  // i16: dashboard: rev-counter needle centre y
constexpr uint16_t speedo_len = 0xCC6C;  // i16: dashboard: speedometer needle length
constexpr uint16_t speedo_scale = 0xCC6E;  // u16: dashboard: speedometer angle per speedo_val step
constexpr uint16_t speedo_cx = 0xCC70;  // i16: dashboard: speedometer needle centre x (0 together with speedo_cy = no speedometer and odometer)
constexpr uint16_t speedo_cy = 0xCC72;  // i16: dashboard: speedometer needle centre y
constexpr uint16_t rpm_gauge_max = 0xCC76;  // u16: highest value of rpm_gauge
constexpr uint16_t odo_x = 0xCC78;  // i16: dashboard: left x of the odometer digits
constexpr uint16_t odo_y = 0xCC7A;  // i16: dashboard: bottom row of the odometer digits (0 = no odometer)
constexpr uint16_t tach_box_x = 0xCC7C;  // i16: dashboard: left x of the rev-counter dial box
constexpr uint16_t tach_box_y = 0xCC7E;  // i16: dashboard: bottom row of the rev-counter dial box
constexpr uint16_t speedo_box_x = 0xCC80;  // i16: dashboard: left x of the speedometer dial box
constexpr uint16_t speedo_box_y = 0xCC82;  // i16: dashboard: bottom row of the speedometer dial box
constexpr uint16_t tach_box_w = 0xCC84;  // i16: dashboard: width of the rev-counter dial box
constexpr uint16_t speedo_box_w = 0xCC86;  // i16: dashboard: width of the speedometer dial box
constexpr uint16_t speedo_zero = 0xCC88;  // u16: dashboard: speedometer zero angle / 1280
constexpr uint16_t tach_zero = 0xCC8A;  // u16: dashboard: rev-counter zero angle / 1280
constexpr uint16_t odo_roll_units = 0xCC8C;  // u8: roll offset (0..6) of the odometer units digit
constexpr uint16_t face_key_ptr = 0xCC8E;  // u32: far pointer to the face key array (sort keys), face_buf_ptr + 19200
constexpr uint16_t outside_layout = 0xCC92;  // u8: 1 while the screen uses the layout without the cockpit (menu view, chase view)
constexpr uint16_t lever_pos = 0xCE94;  // u8: gear-lever picture position shown now
constexpr uint16_t replay_pic_ptr = 0xCE98;  // u32: far pointer to the resident 890-byte replay-panel picture
constexpr uint16_t rival1_car = 0xCE9C;  // u8: car-table index of the first computer rival
constexpr uint16_t odo_drawn = 0xCE9D;  // u8: odometer_frac last drawn (255 or a value off by 128 forces a redraw)
constexpr uint16_t lane_buf_ptr = 0xCE9E;  // u32: far pointer to the 7790-byte lane block
constexpr uint16_t rival2_car = 0xCEA2;  // u8: car-table index of the second computer rival
constexpr uint16_t object_models_ptr = 0xCEA4;  // u32: far pointer to the 2280-byte object-model block
constexpr uint16_t odometer_frac = 0xCEA8;  // u8: odometer sixtieths
constexpr uint16_t y_at_start = 0xCEAA;  // i32: car_y before the motion of the current step (slope resistance)
constexpr uint16_t radar_led_colour = 0xCEAE;  // u8: car file: colour of the radar-detector lamp
constexpr uint16_t radar_bar_colour = 0xCEAF;  // u8: car file: colour of the radar-detector bars
constexpr uint16_t odo_digit_colour = 0xCEB2;  // u8: car file: colour of the odometer digits
constexpr uint16_t odo_back_colour = 0xCEB3;  // u8: car file: background colour of the odometer digits
constexpr uint16_t tach_colour = 0xCEB4;  // u8: car file: colour of the rev-counter needle
constexpr uint16_t speedo_colour = 0xCEB5;  // u8: car file: colour of the speedometer needle
constexpr uint16_t debug_digit_colour = 0xCEB6;  // u8: car file: colour of the frame-ticks digits that replace the compass with the debug keys
constexpr uint16_t clock_colour = 0xCEB7;  // u8: car file: colour of the clock digits
constexpr uint16_t face_order_ptr = 0xCEB8;  // u32: far pointer to the face order array (offsets of face records), face_buf_ptr + 16000
constexpr uint16_t rival1_data = 0xCEBC;  // u8[]: the first rival's car data file
constexpr uint16_t rival2_data = 0xD7A4;  // u8[]: the second rival's car data file
constexpr uint16_t command_char = 0xE08C;  // u8: character of the last command key for key_dispatch
constexpr uint16_t crosswind_yaw = 0xE08E;  // i16: yaw push of the side wind (wind side component / car word 90 / 16)
constexpr uint16_t knob_bitmaps = 0xE090;  // u8[576]: six one-bit bitmaps (4 bytes x 24 rows) of the gear-lever knob, one per colour, read from the car picture
constexpr uint16_t lever_sub_step = 0xE330;  // u8: gear-lever animation sub-step, cleared when the race phase changes
constexpr uint16_t resistance = 0xE332;  // i32: driving resistance of the last step (air, wind, slides, brakes, surface, slope)
constexpr uint16_t wind_force = 0xE336;  // i16: current wind force (random walk within 512..1024 x wind_level)
constexpr uint16_t gfx_mode_chosen = 0xE338;  // u16: graphics mode chosen at start (19 = VGA 320x200 256 colours); several routines act only when it is 19
constexpr uint16_t wheel_pos = 0xE33A;  // u8: steering wheel 0..32, 16 = centre, above 16 = right
constexpr uint16_t sprite_buf_ptr = 0xE53C;  // u32: far pointer to the 53264-byte pre-scaled sprite block
constexpr uint16_t weather_dir_shared = 0xE540;  // u8: direction (1 = rising, 0 = falling) shared by wind, rain and snow triggers without the weather fix
constexpr uint16_t engine_drag = 0xE548;  // i32: engine drag of the last step: (car word 60 + rpm) * rpm / car word 63
constexpr uint16_t vehicle_models_ptr = 0xE54C;  // u32: far pointer to the 32240-byte vehicle-model block
constexpr uint16_t water_pic_ptr = 0xE550;  // u32: far pointer to the resident water-overlay picture (4820 bytes in mode 19, else 3910)
constexpr uint16_t marker_glyph = 0xE554;  // u8[5]: one-bit bitmap (1 byte x 5 rows) of the steering-wheel marker
constexpr uint16_t glass_pic_ptr = 0xE55A;  // u32: far pointer to the resident broken-glass picture (7430 bytes in mode 19, else 4980)
constexpr uint16_t odometer_whole = 0xE55E;  // u8: odometer whole units
constexpr uint16_t speedo_val = 0xE55F;  // u8: speedometer value: ground_speed/4 (0 when reversing), at most 31
constexpr uint16_t msg_answer = 0xE560;  // u8: character answered in the last question box (digit for mouse, Y/N)
constexpr uint16_t car_reset_req = 0xE561;  // u8: 1: the race loop puts the car back on the road at the next frame
constexpr uint16_t rim_shown = 0xE562;  // u8: steering-wheel picture now shown: 0 turned left, 1 centre, 2 turned right (255 forces a redraw)
constexpr uint16_t gear_max = 0xE564;  // u8: highest gear position of the car
constexpr uint16_t lever_table = 0xE565;  // u8[]: lever picture position for each gear position
constexpr uint16_t knob_positions = 0xE56D;  // u8[]: gear-lever knob position (x, y offsets) for each lever_pos
constexpr uint16_t gate_size = 0xE5A5;  // u8: gears per gate of the car's lever (1 = sequential)
constexpr uint16_t file_handle = 0xE5A6;  // u16: handle of the file opened last by the flow (HCD.CFG, PLAYDISK.DAT)
constexpr uint16_t engine_force = 0xE5A8;  // i32: engine force of the last step
constexpr uint16_t menu_choice = 0xE5AC;  // u16: next step chosen in the menus: 0 start, 1 options, 2 car, 3 course, 4 play disk
constexpr uint16_t rpm_gauge = 0xE5AE;  // u8: engine_rpm/32 limited to rpm_gauge_max
constexpr uint16_t colour_remap_ptr = 0xE5B0;  // u16[2]: offset and segment of the 32-byte colour-code remap table that build_colour_remap fills
constexpr uint16_t cfg_temp = 0xE5B4;  // u16: scratch word (first word of HCD.CFG, then the result of gfx_alloc_page)
constexpr uint16_t lever_anim = 0xE5B6;  // u8: lever animation step (0 = restart)
constexpr uint16_t wheel_marker_drawn = 0xE5B7;  // u8: wheel_pos of the marker now on screen (255 = none)
constexpr uint16_t face_buf_ptr = 0xE5B8;  // u32: far pointer to the 22448-byte face-list block
constexpr uint16_t cockpit_pic_ptr = 0xE5BC;  // u32: far pointer to the resident 275-byte cockpit picture
constexpr uint16_t leg_names = 0xE5C0;  // u8[9][48]: per leg: its name (12 characters) and the names of its three end points (12 each), from the course .LST file
constexpr uint16_t stage_buf_ptr = 0xE770;  // u32: far pointer to the 65000-byte stage block
constexpr uint16_t race_phase_seen = 0xE774;  // u16: race phase the loop acted on last; 2 makes the loop restart the car
constexpr uint16_t video_adapter = 0xE776;  // u16: adapter type from gfx_detect
constexpr uint16_t music_buf_ptr = 0xE77A;  // u32: far pointer to the 3630-byte music block
constexpr uint16_t marker_colour = 0xE77E;  // u16: car file: colour of the steering-wheel marker
constexpr uint16_t marker_len = 0xE780;  // i16: car file: radius of the steering-wheel marker circle
constexpr uint16_t marker_scale = 0xE782;  // u16: car file: marker angle per wheel_pos step
constexpr uint16_t marker_cx = 0xE784;  // i16: car file: centre x of the steering-wheel marker circle
constexpr uint16_t marker_cy = 0xE786;  // i16: car file: centre y of the steering-wheel marker circle
constexpr uint16_t cwd_buf = 0xE788;  // char[79]: current-directory text returned by crt_getcwd (always "C:\"); its first letter is the drive letter put into the path strings
constexpr uint16_t stage_part0_ptr = 0xE7D8;  // u32: stage_buf_ptr + 0
constexpr uint16_t mirror_block_ptr = 0xE7DC;  // u16[2]: offset and segment of the DOS memory block that holds the mirror buffer
constexpr uint16_t scene_buf_ptr = 0xE7E0;  // u32: far pointer to the 63460-byte course (scene) block
constexpr uint16_t stage_part1_ptr = 0xE7E4;  // u32: stage_buf_ptr + 13600
constexpr uint16_t grip = 0xE7E8;  // u16: tyre grip 0..125 (weather and surface)
constexpr uint16_t stage_part2_ptr = 0xE7EA;  // u32: stage_buf_ptr + 27000
constexpr uint16_t rim_wanted = 0xE7EE;  // u8: steering-wheel picture wanted for wheel_pos
constexpr uint16_t stage_part3_ptr = 0xE7F0;  // u32: stage_buf_ptr + 39900
constexpr uint16_t player_records = 0xE7F4;  // u8[4][27]: one 27-byte record per player; its first 25 bytes are swapped with DS:09C6..DS:09DE
constexpr uint16_t rival1_record = 0xE80F;  // u8[27]: the first rival's record in a race with rivals (player record 2): leg time minutes first, leg distance at byte 8
constexpr uint16_t rival2_record = 0xE82A;  // u8[27]: the second rival's record (player record 3)
constexpr uint16_t speedo_drawn = 0xE860;  // u8: speedo_val last drawn (255 forces a redraw)
constexpr uint16_t bios_mode_saved = 0xE862;  // u16: video mode found at start, restored at exit
constexpr uint16_t game_mouse_x = 0xE864;  // u16: mouse X 0..319
constexpr uint16_t stage_part4_ptr = 0xE866;  // u32: stage_buf_ptr + 45900
constexpr uint16_t loaded_size = 0xE86A;  // u16: size in bytes of the file loaded last by file_load_far (set by archive_open to the directory size, then lowered by one)
constexpr uint16_t loaded_size_hi = 0xE86C;  // u16: high word of the archive directory size; 0 after a load
constexpr uint16_t game_mouse_y = 0xE86E;  // u16: mouse Y 0..199
constexpr uint16_t stage_part5_ptr = 0xE870;  // u32: stage_buf_ptr + 51300
constexpr uint16_t stage_part6_ptr = 0xEA74;  // u32: stage_buf_ptr + 61300
constexpr uint16_t chase_view_shown = 0xEA78;  // u8: value of chase_view that the race loop last acted on (entered or left the outside view)
constexpr uint16_t results_scratch = 0xEA7A;  // u8[19]: scratch of the results pages: print_score digits (EA7A..EA81) and text (from EA84); the name being entered (EA7A..EA88, end byte EA89)

}  // namespace ds

// Tables of the game image outside the data segment, by image offset
// (linear address - 0x10000).
namespace img {

constexpr uint32_t replay_ring = 0xAD4F;     // u8[4096]: the instant replay's ring of recorded frames
constexpr uint32_t font_glyphs = 0xC422;     // u8[8] per character: the 8 x 8 font
constexpr uint32_t font_widths = 0xC4A2;     // u8 per character: advance widths
constexpr uint32_t key_e0_map = 0xCE6E;      // u8[34]: E0-prefixed scan codes to internal codes
constexpr uint32_t key_chars_ctrl = 0xCE82;  // u8[0x70]: characters with Ctrl held
constexpr uint32_t key_chars = 0xCEF2;       // u8[0x70]: characters without modifier
constexpr uint32_t key_chars_shift = 0xCF62; // u8[0x70]: characters with Shift held
constexpr uint32_t key_drive_bits = 0xCFD2;  // u8[8]: driving bits of the cursor block
constexpr uint32_t key_drive_release = 0xCFDA; // u8[8]: masks that clear them on release
constexpr uint32_t key_keypad_codes = 0xCFE2;  // u8[11]: keypad scan 0x47..0x51 to codes

}  // namespace img

// Tables in the renderer's code segment 1E12, by offset in that segment.
namespace rseg {

constexpr uint16_t key_commands = 0x0000;  // u16[64]: command routines of characters 0x40..0x7F
constexpr uint16_t shake_pairs = 0x0F81;   // shake offsets of the view
constexpr uint16_t quarter_sine = 0x0FF2;  // u16[129]
constexpr uint16_t cosine = 0x10F6;        // u16[256], entry 0 = FFFF: entry k is cos(32 k) (65535 = 1); read at byte offset A >> 4 for a first-octant angle A (odd offsets too), the word at byte offset t is cos(16 t) within 0.3 %, so the arctangent needs no rounding to multiples of 32; offsets up to 510 (the arctangent stays below 511 x 16)
constexpr uint16_t arctan = 0x12F6;        // u16[512]
constexpr uint16_t arctan_neg = 0x16F6;    // u16[512]: the arctangent negated
constexpr uint16_t vert_table_a = 0x1AFA;  // vertical-angle tables
constexpr uint16_t vert_table_b = 0x1EFA;
constexpr uint16_t sprite_scale_patterns = 0x267E;
constexpr uint16_t visibility_records = 0x7004;
constexpr uint16_t visibility_rows = 0x7068;
// The rasteriser's clip operands, rewritten by view_setup for the view mode:
// the five places P0..P4 of each span filler's clip record, and the two
// limits of the filler of the face under the camera.
inline constexpr uint16_t clip_fill[5] = {0x4220, 0x4226, 0x422B, 0x4234, 0x423D};         // ordinary faces
inline constexpr uint16_t clip_fill_class0[5] = {0x435D, 0x4363, 0x4368, 0x4371, 0x437A};  // class-0 faces (OR-ed)
inline constexpr uint16_t clip_blob[5] = {0x4418, 0x441E, 0x4423, 0x442C, 0x4435};         // points drawn as blobs
inline constexpr uint16_t clip_thin[5] = {0x452F, 0x4535, 0x453A, 0x4543, 0x4546};         // thin lines
constexpr uint16_t around_limit_ab = 0x3EEE;  // u16: view width W: the first edge of the face under the camera is filled when its x is below it
constexpr uint16_t around_limit_bc = 0x3F1B;  // u16: view width W: likewise for the second edge
inline constexpr uint16_t sprite_clip_width[2] = {0x2B94, 0x2B9B};  // u16 each: the view's width in pixels, the sprite blitter's horizontal clip

}  // namespace rseg
