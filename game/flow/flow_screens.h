// Screens, messages and the title.
#pragma once

// Shows message number n in a box over the screen and waits as the message
// asks.
void message_box(int n);
