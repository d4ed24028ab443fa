// The sample cars.
#include "sample/sample_cars.h"

#include "sample/sample_course_model.h"

namespace {

constinit const sample_car CARS[] = {
    // A low, long roadster: five gears on a straight lever, 200 km/h (the
    // limiter at ground_speed 86) in about 20 s.
    {"CVOLT",
     "VOLT ROADSTER",
     {58, 12, 8},
     {72, 29, 22, 38, -32, 4, 32, C_PAINT_RED},
     {6, 1, {0, 2, 4, 6, 8, 10, 12, 12},
      {{12, 0}, {12, 2}, {12, 4}, {12, 6}, {12, 8}, {12, 10}, {12, 12}, {12, 14}, {12, 16}, {12, 18},
       {12, 20}, {12, 22}, {12, 24}},
      {50, 0, 1200, 400, 1559, 5600, 2500, 4, 2,
       {3000, 0, 4096, 2600, 1850, 1400, 1030, 0},
       2, 4, 1800, 1, 16, 6200, 300, 120, 14, 4, 10, 8, 1, 4, 16, 1, 2, 86}}},
    // A taller coupe: an H lever (gates of two gears), slower (166 km/h) and
    // with more grip.
    {"CMAKO",
     "MAKO COUPE",
     {10, 24, 60},
     {70, 29, 26, 45, -38, 12, 36, C_PAINT_BLUE},
     {6, 2, {0, 2, 4, 6, 9, 11, 14, 14},
      {{24, 24}, {24, 12}, {12, 12}, {0, 12}, {0, 0}, {0, 12}, {0, 24}, {0, 12}, {12, 12}, {12, 0},
       {12, 12}, {12, 24}, {12, 12}, {24, 12}, {24, 0}},
      {43, 0, 1500, 500, 2187, 5600, 2500, 4, 2,
       {3000, 0, 4096, 2700, 2000, 1560, 1246, 0},
       2, 4, 2000, 1, 16, 6200, 300, 86, 14, 4, 10, 10, 1, 4, 16, 1, 2, 71}}},
};

}  // namespace

constinit const std::span<const sample_car> SAMPLE_CARS = CARS;
