// The classic 3D view: frame update and frame draw.
#pragma once

// Points the view buffer and the mirror buffer (DS:90D0, DS:90D2) at the
// first whole paragraphs of their memory blocks.
void frame_buffers_init();
