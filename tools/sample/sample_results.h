// The sample game's results and top scores (sample_results.cpp).
#pragma once

#include <vector>

#include "sample/sample_files.h"
#include "sample/sample_image.h"

// The result pages' file names, the text records they print into and the
// name the name entry knows.
void sample_put_results(sample_image *img);
// The result frame's pictures and the top-score page's palette and pictures.
std::vector<sample_file> sample_results_files();
