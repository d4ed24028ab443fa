// The launcher's icon as toolkit images.
#pragma once

#include <wx/iconbndl.h>
#include <wx/image.h>

// The icon scaled to `side` pixels square.
wxImage IconImage(int side);
// The frame's icon bundle, one icon per size of kIconSizes.
wxIconBundle IconBundle();
