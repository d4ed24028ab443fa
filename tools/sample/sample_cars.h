// The sample cars: a record a car, holding all that one car's files say of
// it (sample_cars.cpp). Every writer of the cars' files goes through the
// records, so a car more is a record more.
#pragma once

#include <cstdint>
#include <span>

#include "sample/sample_course_things.h"
#include "sample/sample_sim.h"

struct sample_car {
  const char *code;        // 5 characters: the stem of the car's file names
  const char *name;        // its .LST file's name, which the menus show
  uint8_t body[3];         // 6-bit colour of the body in the menus' pictures and palettes
  sample_car_shape model;  // the car seen from outside (its .MDL file)
  sample_car_drive drive;  // the gearbox, the lever and car words 59..93 of its .LST file
};

// The cars of the sample play disk, in its order.
extern const std::span<const sample_car> SAMPLE_CARS;
