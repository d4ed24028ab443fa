// The sample game's start-up and menu content: HCD.CFG, the resident
// pictures, the menus' pictures and palettes, and the .LST files of the cars
// and courses that the menus browse (sample_cars.h, sample_course_data.h)
// with the picture parameters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sample/sample_files.h"

// HCD.CFG: adapter word (ignored), sound device (4 AdLib), third word.
std::vector<uint8_t> sample_cfg_file();
// A car or course .LST file with the menus' picture parameters (the car by
// its place in SAMPLE_CARS, the course by its place in SAMPLE_COURSES).
std::vector<uint8_t> sample_menu_car_lst(int car);
std::vector<uint8_t> sample_menu_course_lst(int course);
// The stage pictures the shared scene loads for the menus, by file name
// (STG0.DAT, STG1.DAT, STG2.DAT, STG4.DAT, S6.DAT).
std::vector<uint8_t> sample_menu_stage_file(const std::string &name);
// Every other file of the menus and of the start-up (loose and archived).
std::vector<sample_file> sample_menu_files();
