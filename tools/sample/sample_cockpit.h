// The sample cars' cockpits: the dashboard's layout and colours in each
// car's .LST file, the cockpit pictures behind each car's code, their names
// in the car record and the odometer's drum.
#pragma once

#include <cstdint>
#include <vector>

#include "sample/sample_files.h"
#include "sample/sample_image.h"

// The names of the cockpit pictures in the car record and the odometer's
// drum glyphs.
void sample_put_cockpit(sample_image *img);
// Car `car`'s dashboard layout, instrument colours, wheel marker and the
// pair counts of its cockpit pictures, into its .LST file.
void sample_cockpit_lst(std::vector<uint8_t> &lst, int car);
// Every car's cockpit pictures.
std::vector<sample_file> sample_cockpit_files();
