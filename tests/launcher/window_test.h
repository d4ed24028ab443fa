// Set by the window tests' main when a display could be opened.
#pragma once

extern bool g_have_display;
