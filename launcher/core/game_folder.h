// The game folder check and the car, course and skill choices read from the
// game's own PLAYDISK.DAT and .LST files.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

struct GameEntry {
  wxString code;  // as in PLAYDISK.DAT
  wxString name;  // from its .LST file
  bool operator==(const GameEntry &) const = default;
};

struct GameLists {
  std::vector<GameEntry> cars;
  int last_car = -1;  // index into cars of the game's last choice, -1 none
  std::vector<GameEntry> courses;
  int last_course = -1;
  int last_skill = 0;  // 1..9, 0 none
  bool operator==(const GameLists &) const = default;
};

// The full path of `name` in `folder` in any letter case (exactly as
// written first), or empty. Only plain file names are looked up.
wxString FindGameFile(const wxString &folder, const wxString &name);
// The first file the game needs that the folder lacks, or empty.
wxString MissingGameFile(const wxString &folder);
// The first `n` bytes of a file (fewer if it is shorter or unreadable).
std::string ReadHead(const wxString &path, size_t n);
// The first `n` bytes cut at the first zero, as ISO-8859-1, trailing white
// space removed.
wxString FieldText(const std::string &bytes, size_t n);
// Codes that would reach outside the game folder as a file name.
bool IsSafeCode(const wxString &code);
GameLists ReadGameLists(const wxString &folder);

// True when `path` names an existing file.
bool ProgramExists(const wxString &path);

// What the main page's status line says and allows.
struct FolderStatus {
  wxString text;
  bool ready;  // information icon and Play enabled
  bool cars_enabled;
  bool courses_enabled;
};
FolderStatus FolderStatusOf(const wxString &missing, const GameLists &lists, const wxString &program,
                            bool program_exists);

// The first item of the car and course choices: the last-chosen entry's name.
wxString DefaultItem(const std::vector<GameEntry> &entries, int last);
// The first item of the skill choice.
wxString DefaultSkillItem(int last_skill);
// The item to select for a stored code: 1 + the entry whose code equals it
// ignoring case, 0 (the "Default" item) when empty or not listed.
int ChoiceIndexOf(const std::vector<GameEntry> &entries, const wxString &code);
