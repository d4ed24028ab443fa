// The things of the sample courses besides the map: vehicle models, the
// cars' models, the sprite file and what the leg map says of its sprites.
#pragma once

#include <cstdint>
#include <vector>

// The directory of vehicle models (entries 0..63; every entry a valid
// model): 4 a hatchback, 5 a van, 6 a lorry, 17 a police car and 48 a
// police estate car with their beacons, 18 a locomotive, 19 a carriage and
// 20 the last carriage (its tail lamps), 47 the car that drives in a
// rival's place when no rivals race (a taxi in the traffic too). Entries 15
// and 16 are scenery placed with their cell (in the cell models' format):
// the lighthouse's lamp and beam, and a level crossing's half barrier.
std::vector<uint8_t> sample_vehicle_models_file();
constexpr uint8_t VEHICLE_HATCHBACK = 4, VEHICLE_VAN = 5, VEHICLE_LORRY = 6;
constexpr uint8_t VEHICLE_POLICE = 17, VEHICLE_POLICE_ESTATE = 48, VEHICLE_TAXI = 47;
constexpr uint8_t VEHICLE_LOCOMOTIVE = 18, VEHICLE_CARRIAGE = 19, VEHICLE_LAST_CARRIAGE = 20;
constexpr uint8_t OBJECT_LIGHTHOUSE = 15, OBJECT_GATE = 16;

// The lighthouse's beam turns round its lamp, this long / 16 (vertex units):
// the leg data's beam_length.
constexpr uint8_t SAMPLE_BEAM_LENGTH = 96;
// A half barrier: its arm turns about a pivot on its post, this long
// (vertex units, the leg data's gate_arm_length), and lies along -X of the
// barrier's own frame; the pivot stands this high above the road.
constexpr uint8_t SAMPLE_GATE_ARM = 248;
constexpr int SAMPLE_GATE_PIVOT_Y = 40;
// The arm stands open at this angle from the upright (65536 a full turn),
// as the gate's update sets it while no train comes.
constexpr uint16_t SAMPLE_GATE_OPEN_ANGLE = 0x1000;
// Where the barriers stand at a level crossing (vertex units): this far
// before the middle of the railway, their posts this far off the road's
// edge, one each side, each arm closing the lane that comes towards it.
constexpr int SAMPLE_GATE_SET_BACK = 304, SAMPLE_GATE_OFF_ROAD = 16;

// A car's shape (vertex units): half its length and width, the heights of
// its body and roof, where its cabin begins and ends and where the
// windscreen meets the bonnet (along its length), and its paint.
struct sample_car_shape {
  int length, width;  // half
  int body, roof;     // heights
  int cabin_back, cabin_front, screen_front;
  uint8_t paint;      // a solid colour code (cm_colour)
};

// A sample car's model file: the player's car seen from outside, and a
// rival's car data.
std::vector<uint8_t> sample_car_model_file(const sample_car_shape &shape);

// The stage's sprite file (loaded at DS:2500, it must end before DS:8902).
std::vector<uint8_t> sample_sprite_file();
constexpr int SAMPLE_SPRITES = 32;  // sprite numbers 1..31 have pictures
// What the leg map says of each sprite number: its attribute (scale class,
// world size / 64) and its animation successor.
void sample_sprite_leg_data(uint8_t attributes[48], uint16_t successors[48]);

// The pre-scaled versions: the scale step of each (sprite_scale_steps) and
// the version drawn for each wanted step 0..48 (sprite_version_map).
extern const uint8_t SAMPLE_SCALE_STEPS[];
constexpr int SAMPLE_SCALE_COUNT = 11;
void sample_sprite_version_map(uint8_t map[49]);
// The pattern record of a scale step at 1E12:267E + 10 * (23 - step % 24):
// seven bytes of column mask (first column in the top bit), then the 24-bit
// row pattern, its most significant byte last. A step keeps (step % 24 + 1)
// of every 24 rows and columns, spread evenly.
void sample_scale_pattern(int step, uint8_t record[10]);

// Palette entries of the sprites' colours (the 3D palette holds them).
enum sample_sprite_colour : uint8_t {
  SP_LEAF_DARK = 80, SP_LEAF, SP_LEAF_LIGHT, SP_FIR, SP_FIR_LIGHT, SP_TRUNK, SP_TRUNK_DARK, SP_HAY,
  SP_HAY_DARK, SP_FLOWER_RED, SP_FLOWER_YELLOW, SP_ROCK, SP_ROCK_DARK, SP_SUN, SP_SUN_EDGE, SP_MOON,
  SP_MOON_EDGE, SP_CLOUD, SP_CLOUD_SHADE, SP_SIGN_BLUE, SP_SIGN_WHITE, SP_POST, SP_RED, SP_COW_WHITE,
  SP_COW_BLACK, SP_GRASS, SP_GLOW, SP_GLASS, SP_METAL, SP_WOOL, SP_SHADOW, SP_LAST = SP_SHADOW,
};
// Each sprite colour's red, green and blue (6-bit), and the EGA colour
// that stands for it outside the 256-colour mode.
void sample_sprite_colour(uint8_t index, uint8_t rgb[3], uint8_t *ega);

// A crash's three pieces (sprites 6, 7, 8) thrown from the wreck: their X and
// Z steps a frame, and their heights above the wheels in the 12 frames they
// fly (three bytes a frame): thrown up, they fall back to the ground.
void sample_debris_flight(int8_t dx[3], int8_t dz[3], uint8_t heights[36]);

// The bytes the game's pre-scaling needs for the sprite file's versions
// (the block holds 0xD000 at most).
uint32_t sample_sprite_prescaled_size();
