// Starting the game program with the player's settings.
#pragma once

#include <vector>

#include <wx/string.h>

#include "settings.h"

// The program path made absolute, so that starting it never searches PATH.
wxString AbsoluteProgramPath(const wxString &program);
// The game's argument vector, the program first.
std::vector<wxString> BuildGameArguments(const LauncherSettings &record);
// Starts the game without a shell and without waiting for it. False with
// the text to show when it can't be started.
bool LaunchGame(const LauncherSettings &record, wxString *error);
