// The game folder check and the lists of cars and courses.
#include "game_folder.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include <wx/filename.h>

namespace fs = std::filesystem;

namespace {

// fn_str gives the string in the platform's file-name encoding.
fs::path FsPath(const wxString &s) { return fs::path(std::string(s.fn_str())); }

bool IsFile(const fs::path &p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// Separators and the drive colon are refused, as are "." and "..", so a looked-up name stays
// inside the folder.
bool IsPlainName(const wxString &name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == wxString::npos;
}

// Only a..z are folded, so bytes outside ASCII must match exactly.
bool SameIgnoringAsciiCase(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return true;
}

wxString FromFs(const fs::path &p) { return wxString(p.string().c_str(), *wxConvFileName); }

// Little-endian: the bytes 0x05 0x01 give 0x0105 (261).
unsigned Word(const std::string &bytes, size_t at) {
  return unsigned(uint8_t(bytes[at])) | unsigned(uint8_t(bytes[at + 1])) << 8;
}

// The entries of `count` codes of `width` bytes from `offset` that begin
// with `letter` and whose .LST file is in the folder.
std::vector<GameEntry> ReadEntries(const wxString &folder, const std::string &disk, size_t offset, int count,
                                   size_t width, char letter, size_t name_bytes, unsigned chosen,
                                   int *last) {
  std::vector<GameEntry> entries;
  *last = -1;
  for (int i = 0; i < count; i++) {
    wxString code = FieldText(disk.substr(offset + width * i, width), width);
    if (code.empty() || code[0] != letter || !IsSafeCode(code)) continue;
    wxString lst = FindGameFile(folder, code + ".LST");
    if (lst.empty()) continue;
    // `last` indexes the kept entries, not the codes. Example: chosen 3 with codes 0 and 2 skipped
    // gives last = 1.
    if (unsigned(i) == chosen) *last = int(entries.size());
    // The name is the start of the .LST file, cut by FieldText.
    entries.push_back({code, FieldText(ReadHead(lst, name_bytes), name_bytes)});
  }
  return entries;
}

}  // namespace

// An empty folder means the current directory. The name as written, then in upper case, then in
// lower case are tried before a directory scan. A directory that cannot be read ends the scan with
// an empty result.
wxString FindGameFile(const wxString &folder, const wxString &name) {
  if (!IsPlainName(name)) return "";
  fs::path dir = FsPath(folder.empty() ? wxString(".") : folder);
  for (const wxString &candidate : {name, name.Upper(), name.Lower()}) {
    fs::path p = dir / FsPath(candidate);
    if (IsFile(p)) return FromFs(p);
  }
  std::string wanted(name.fn_str());
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (SameIgnoringAsciiCase(it->path().filename().string(), wanted) && IsFile(it->path()))
      return FromFs(it->path());
  }
  return "";
}

wxString MissingGameFile(const wxString &folder) {
  // Either executable is enough; HDASH.EXE is the one reported when both are absent.
  if (FindGameFile(folder, "HDASH.EXE").empty() && FindGameFile(folder, "HCD.EXE").empty()) return "HDASH.EXE";
  for (const char *name : {"PLAYDISK.DAT", "DATAA.DAT", "DATAB.DAT", "DATAC.DAT", "INSTR.DAT"})
    if (FindGameFile(folder, name).empty()) return name;
  return "";
}

// A file that fails to open gives an empty string, and a short read is cut to the bytes actually
// read (gcount).
std::string ReadHead(const wxString &path, size_t n) {
  std::ifstream f(FsPath(path), std::ios::binary);
  std::string bytes(n, '\0');
  if (!f) return "";
  f.read(bytes.data(), std::streamsize(n));
  bytes.resize(size_t(f.gcount()));
  return bytes;
}

wxString FieldText(const std::string &bytes, size_t n) {
  std::string field = bytes.substr(0, std::min(n, bytes.size()));
  size_t zero = field.find('\0');
  if (zero != std::string::npos) field.resize(zero);
  // ISO-8859-1 maps each byte to one character, so no byte makes the conversion fail.
  wxString text(field.data(), wxConvISO8859_1, field.size());
  return text.Trim(true);
}

// Besides the separators, ".." anywhere in the code is refused.
bool IsSafeCode(const wxString &code) {
  return code.find_first_of("/\\:") == wxString::npos && code.find("..") == wxString::npos;
}

GameLists ReadGameLists(const wxString &folder) {
  GameLists lists;
  wxString path = FindGameFile(folder, "PLAYDISK.DAT");
  if (path.empty()) return lists;
  std::string disk = ReadHead(path, 179);
  // 174 bytes cover every field read: 14 car codes of 6 bytes from 18 end at 102, and 8 course
  // codes of 8 bytes end at 166. The words at 166, 170 and 172 end at 174.
  if (disk.size() < 174) return lists;
  lists.cars = ReadEntries(folder, disk, 18, 14, 6, 'C', 19, Word(disk, 166), &lists.last_car);
  lists.courses = ReadEntries(folder, disk, 102, 8, 8, 'S', 64, Word(disk, 170), &lists.last_course);
  unsigned skill = Word(disk, 172);
  // The stored 0..8 is shown as 1..9, so a stored 4 gives 5; 9 or more gives 0, meaning none.
  lists.last_skill = skill < 9 ? int(skill) + 1 : 0;
  return lists;
}

bool ProgramExists(const wxString &path) { return !path.empty() && IsFile(FsPath(path)); }

FolderStatus FolderStatusOf(const wxString &missing, const GameLists &lists, const wxString &program,
                            bool program_exists) {
  // Each choice is enabled whenever its list has entries, even when a file is missing.
  FolderStatus st{"", false, !lists.cars.empty(), !lists.courses.empty()};
  bool listed = st.cars_enabled && st.courses_enabled;
  // A missing file is reported first. Then come a ready folder, a missing program, and lastly
  // empty lists.
  if (!missing.empty()) {
    st.text = wxString::Format("This folder needs the game's files: %s is missing.", missing);
  } else if (listed && program_exists) {
    size_t cars = lists.cars.size(), courses = lists.courses.size();
    st.text = wxString::Format("Found %d %s and %d %s.", int(cars), cars == 1 ? "car" : "cars", int(courses),
                               courses == 1 ? "course" : "courses");
    st.ready = true;
  } else if (listed) {
    st.text = wxString::Format("%s isn't there.", wxFileName(program).GetFullName());
  } else {
    st.text = "PLAYDISK.DAT lists no car or course whose .LST file is in this folder.";
  }
  return st;
}

wxString DefaultItem(const std::vector<GameEntry> &entries, int last) {
  // A `last` outside the list, including -1, gives the text without a name.
  if (last < 0 || last >= int(entries.size())) return "Default (the game's last choice)";
  return wxString::Format("Default (the game's last choice: %s)", entries[size_t(last)].name);
}

wxString DefaultSkillItem(int last_skill) {
  if (last_skill < 1) return "Default (the game's last choice)";
  return wxString::Format("Default (the game's last choice: %d)", last_skill);
}

// Item 0 is "Default", so a match at entry i selects i + 1. The first entry whose code matches
// ignoring case wins.
int ChoiceIndexOf(const std::vector<GameEntry> &entries, const wxString &code) {
  if (code.empty()) return 0;
  for (size_t i = 0; i < entries.size(); i++)
    if (entries[i].code.IsSameAs(code, false)) return int(i) + 1;
  return 0;
}
