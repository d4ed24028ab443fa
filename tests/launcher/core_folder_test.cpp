// The game folder check, the car and course lists and the status line, on
// folders written for each case.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "core/game_folder.h"
#include "hcd_test_support.h"
#include "launcher_fixture.h"

namespace {

// Each test gets its own folder from test_temp_dir("folder"), and TearDown deletes it, so files
// written by one test never reach another.
class GameFolder : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test_temp_dir("folder"); }
  void TearDown() override { test_remove_tree(dir_); }
  // The core functions take wxString paths, and expectations are built on Dir(), so they match
  // what FindGameFile returns character for character.
  wxString Dir() const { return wxString::FromUTF8(dir_); }
  std::string dir_;
};

// FindGameFile matches a name whatever its case, but returns the path with the spelling found on
// disk, not the spelling asked for.
TEST_F(GameFolder, FilesAreFoundInAnyCase) {
  // The names are written in three different cases, so each lookup below has to find a file whose
  // on-disk spelling differs from the requested name.
  WriteGameFolder(dir_, FilesOnly({"hdash.exe", "Instr.Dat", "PLAYDISK.DAT"}));
  // DATAA.DAT is made a directory, and its row expects no match, so only files count, not folders
  // with a matching name.
  std::filesystem::create_directories(dir_ + "/DATAA.DAT");
  std::filesystem::create_directories(dir_ + "/sub");
  // A file inside a subfolder: the "sub/DATAB.DAT" row expects no match, so a name containing a
  // slash is not looked up below the game folder.
  WriteTextFile(dir_ + "/sub/DATAB.DAT", "x");
  // Each pair is the name asked for and the on-disk spelling expected, or nullptr for no match;
  // e.g. "HdAsH.eXe" yields Dir() + "/hdash.exe", while "..", "../folder" (the folder itself) and
  // the empty name all yield nothing.
  const std::pair<const char *, const char *> rows[] = {
      {"HDASH.EXE", "hdash.exe"},  {"hdash.exe", "hdash.exe"},       {"HdAsH.eXe", "hdash.exe"},
      {"INSTR.DAT", "Instr.Dat"},  {"instr.dat", "Instr.Dat"},       {"PLAYDISK.DAT", "PLAYDISK.DAT"},
      {"HCD.EXE", nullptr},        {"DATAA.DAT", nullptr},           {"sub/DATAB.DAT", nullptr},
      {"../folder", nullptr},      {"..", nullptr},                  {"", nullptr},
  };
  for (const auto &[name, found] : rows) {
    // A miss is expected as an empty wxString, which is how FindGameFile reports that nothing
    // matched.
    wxString expected = found ? Dir() + "/" + found : wxString();
    EXPECT_EQ(FindGameFile(Dir(), name), expected) << name;
  }
}

// MissingGameFile returns the name of the first required file that is absent, or an empty string
// when the folder is complete.
TEST_F(GameFolder, MissingGameFile) {
  struct Row {
    std::vector<std::string> files;
    const char *missing;
  };
  // Either HDASH.EXE or HCD.EXE satisfies the program check, and with neither present HDASH.EXE is
  // named; the rows fix the order: program, PLAYDISK.DAT, the DATA files, INSTR.DAT. E.g. with
  // only HCD.EXE, PLAYDISK.DAT is reported even though every DATA file is missing too.
  const Row rows[] = {
      {{"HDASH.EXE", "PLAYDISK.DAT", "DATAA.DAT", "DATAB.DAT", "DATAC.DAT", "INSTR.DAT"}, ""},
      {{"HCD.EXE", "PLAYDISK.DAT", "DATAA.DAT", "DATAB.DAT", "DATAC.DAT", "INSTR.DAT"}, ""},
      {{"hdash.exe", "playdisk.dat", "dataa.dat", "datab.dat", "datac.dat", "instr.dat"}, ""},
      {{"PLAYDISK.DAT", "DATAA.DAT", "DATAB.DAT", "DATAC.DAT", "INSTR.DAT"}, "HDASH.EXE"},
      {{}, "HDASH.EXE"},
      {{"HCD.EXE"}, "PLAYDISK.DAT"},
      {{"HCD.EXE", "PLAYDISK.DAT", "DATAA.DAT", "DATAC.DAT"}, "DATAB.DAT"},
      {{"HCD.EXE", "PLAYDISK.DAT", "DATAA.DAT", "DATAB.DAT", "DATAC.DAT"}, "INSTR.DAT"},
  };
  for (const Row &row : rows) {
    // Each row gets a fresh folder, so files from one row cannot satisfy the check in the next.
    std::string dir = test_temp_dir("missing");
    WriteGameFolder(dir, FilesOnly(row.files));
    EXPECT_EQ(MissingGameFile(wxString::FromUTF8(dir)), row.missing) << testing::PrintToString(row.files);
    test_remove_tree(dir);
  }
}

// One folder per row: what the launcher lists and what the status line says.
struct ListCase {
  const char *what;
  // Edits the OneCarTwoCourses layout before it is written; the empty lambda keeps the base folder
  // unchanged.
  std::function<void(FolderLayout &)> change;
  // Expected entry names, in the order ReadGameLists gives them.
  std::vector<std::string> cars, courses;  // names
  // Expected text of the first ("Default") item of the car, course and skill choices.
  std::string first_car_item, first_course_item, first_skill_item;
  std::string status;
  // Expected FolderStatus::ready; the cars and courses switches are checked against whether the
  // expected lists are empty.
  bool ready;
};

TEST_F(GameFolder, ListsAndStatus) {
  // Status expected when either list is empty: the 173-byte row (both empty) and the no-course row
  // (cars only) both give it and are not ready.
  const std::string no_list = "PLAYDISK.DAT lists no car or course whose .LST file is in this folder.";
  // Default item text expected when the stored last choice doesn't resolve to a listed entry or a
  // valid skill.
  const std::string no_choice = "Default (the game's last choice)";
  // The base layout lists Roadster and two courses, with Roadster, Coast Road and skill 3 as last
  // choices. A 173-byte PLAYDISK.DAT yields empty lists while 174 bytes reads fully, so
  // ReadGameLists needs at least 174 bytes. A missing PLAYDISK.DAT reports the missing file rather
  // than no_list.
  const ListCase cases[] = {
      {"one car and two courses", [](FolderLayout &) {}, {"Roadster"}, {"Hill Country", "Coast Road"},
       "Default (the game's last choice: Roadster)", "Default (the game's last choice: Coast Road)",
       "Default (the game's last choice: 3)", "Found 1 car and 2 courses.", true},
      {"lower-case file names",
       [](FolderLayout &s) {
         // Every game file is in lower case, including the .LST files and "Scoast1.Lst", so all
         // lookups behind the lists must ignore case.
         s.files = {"hdash.exe", "dataa.dat", "datab.dat", "datac.dat", "instr.dat"};
         s.playdisk_name = "playdisk.dat";
         s.lst = {{"croad.lst", "Roadster"}, {"shills1.lst", "Hill Country"}, {"Scoast1.Lst", "Coast Road"}};
       },
       {"Roadster"}, {"Hill Country", "Coast Road"}, "Default (the game's last choice: Roadster)",
       "Default (the game's last choice: Coast Road)", "Default (the game's last choice: 3)",
       "Found 1 car and 2 courses.", true},
      {"HCD.EXE only",
       [](FolderLayout &s) { s.files = {"HCD.EXE", "DATAA.DAT", "DATAB.DAT", "DATAC.DAT", "INSTR.DAT"}; },
       {"Roadster"}, {"Hill Country", "Coast Road"}, "Default (the game's last choice: Roadster)",
       "Default (the game's last choice: Coast Road)", "Default (the game's last choice: 3)",
       "Found 1 car and 2 courses.", true},
      {"a 173-byte PLAYDISK.DAT", [](FolderLayout &s) { s.playdisk_size = 173; }, {}, {}, no_choice, no_choice,
       no_choice, no_list, false},
      {"a 174-byte PLAYDISK.DAT", [](FolderLayout &s) { s.playdisk_size = 174; }, {"Roadster"},
       {"Hill Country", "Coast Road"}, "Default (the game's last choice: Roadster)",
       "Default (the game's last choice: Coast Road)", "Default (the game's last choice: 3)",
       "Found 1 car and 2 courses.", true},
      {"no PLAYDISK.DAT", [](FolderLayout &s) { s.playdisk_name = ""; }, {}, {}, no_choice, no_choice, no_choice,
       "This folder needs the game's files: PLAYDISK.DAT is missing.", false},
      {"the last car's .LST missing",
       [](FolderLayout &s) {
         // CROAD.LST and SCOAST1.LST are gone, so Roadster and Coast Road drop out. The stored
         // choices pointed at them, so both defaults show no_choice instead of moving to another
         // entry.
         s.disk.cars = {"CROAD", "CVAN"};
         s.lst = {{"CVAN.LST", "Van"}, {"SHILLS1.LST", "Hill Country"}};
       },
       {"Van"}, {"Hill Country"}, no_choice, no_choice, "Default (the game's last choice: 3)",
       "Found 1 car and 1 course.", true},
      {"two cars, one course, gaps and codes of the wrong kind",
       [](FolderLayout &s) {
         // Empty codes are skipped, as are codes in the wrong list (SHILLS1 among cars, CROAD
         // among courses). car_choice 4 is the raw slot holding "CROAD", so the default reads
         // Roadster; course_choice 1 picks "SHILLS1". Choices index the disk slots, gaps included,
         // not the filtered list.
         s.disk.cars = {"", "SHILLS1", "CVAN", "", "CROAD"};
         s.disk.courses = {"CROAD", "SHILLS1"};
         s.disk.car_choice = 4;
         s.disk.course_choice = 1;
         s.lst.push_back({"CVAN.LST", "Van"});
       },
       {"Van", "Roadster"}, {"Hill Country"}, "Default (the game's last choice: Roadster)",
       "Default (the game's last choice: Hill Country)", "Default (the game's last choice: 3)",
       "Found 2 cars and 1 course.", true},
      {"codes that reach outside the folder",
       [](FolderLayout &s) {
         // Codes containing "..", ":", "/" or "\" are dropped even though matching .LST files are
         // written for three of them, so no code can reach a file outside the folder; car_choice 0
         // is "C..X", so the car default is no_choice.
         s.disk.cars = {"C..X", "C:X", "C/X", "C\\X", "CROAD"};
         s.disk.courses = {"S../../", "SHILLS1"};
         s.disk.car_choice = 0;
         s.lst.push_back({"C..X.LST", "Dots"});
         s.lst.push_back({"C:X.LST", "Colon"});
         s.lst.push_back({"C\\X.LST", "Backslash"});
       },
       {"Roadster"}, {"Hill Country"}, no_choice, "Default (the game's last choice: Hill Country)",
       "Default (the game's last choice: 3)", "Found 1 car and 1 course.", true},
      {"no course listed", [](FolderLayout &s) { s.lst = {{"CROAD.LST", "Roadster"}}; }, {"Roadster"}, {},
       "Default (the game's last choice: Roadster)", no_choice, "Default (the game's last choice: 3)", no_list,
       false},
      {"names: Latin-1, cut at the zero, trailing blanks",
       [](FolderLayout &s) {
         // Skill 9 shows no_choice; together with the rows below, stored skills 0 to 8 appear as
         // levels 1 to 9.
         s.disk.skill = 9;
         // The Latin-1 byte comes back as its UTF-8 form, the trailing blanks and tab are trimmed,
         // and the six-byte string with an embedded zero is cut to "Co".
         s.lst = {{"CROAD.LST", "Caf\xE9 Racer  "}, {"SHILLS1.LST", "Hills\t"}, {"SCOAST1.LST", std::string("Co\0ast", 6)}};
       },
       {"Caf\xC3\xA9 Racer"}, {"Hills", "Co"}, "Default (the game's last choice: Caf\xC3\xA9 Racer)",
       "Default (the game's last choice: Co)", no_choice, "Found 1 car and 2 courses.", true},
      {"skill 0 is level 1", [](FolderLayout &s) { s.disk.skill = 0; }, {"Roadster"}, {"Hill Country", "Coast Road"},
       "Default (the game's last choice: Roadster)", "Default (the game's last choice: Coast Road)",
       "Default (the game's last choice: 1)", "Found 1 car and 2 courses.", true},
      {"skill 8 is level 9, course choice out of range",
       [](FolderLayout &s) {
         s.disk.skill = 8;
         // The course choice lies beyond every slot, so only the course default falls back; the
         // lists themselves are unchanged.
         s.disk.course_choice = 0x100;
       },
       {"Roadster"}, {"Hill Country", "Coast Road"}, "Default (the game's last choice: Roadster)", no_choice,
       "Default (the game's last choice: 9)", "Found 1 car and 2 courses.", true},
  };
  for (const ListCase &c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = test_temp_dir("lists");
    // Each case starts from the same base folder, so a row states only what differs.
    FolderLayout layout = OneCarTwoCourses();
    c.change(layout);
    WriteGameFolder(dir, layout);
    wxString folder = wxString::FromUTF8(dir);
    GameLists lists = ReadGameLists(folder);
    std::vector<std::string> cars, courses;
    for (const GameEntry &e : lists.cars) cars.push_back(e.name.utf8_string());
    for (const GameEntry &e : lists.courses) courses.push_back(e.name.utf8_string());
    EXPECT_EQ(cars, c.cars);
    EXPECT_EQ(courses, c.courses);
    EXPECT_EQ(DefaultItem(lists.cars, lists.last_car).utf8_string(), c.first_car_item);
    EXPECT_EQ(DefaultItem(lists.courses, lists.last_course).utf8_string(), c.first_course_item);
    EXPECT_EQ(DefaultSkillItem(lists.last_skill).utf8_string(), c.first_skill_item);
    // The program is passed as existing, so the status here depends only on the folder and its
    // lists.
    FolderStatus st = FolderStatusOf(MissingGameFile(folder), lists, "/usr/games/hcdash-enhanced", true);
    EXPECT_EQ(st.text.utf8_string(), c.status);
    EXPECT_EQ(st.ready, c.ready);
    // Each list is enabled exactly when it has entries, even when the folder isn't ready (the
    // no-course row keeps cars enabled).
    EXPECT_EQ(st.cars_enabled, !c.cars.empty());
    EXPECT_EQ(st.courses_enabled, !c.courses.empty());
    test_remove_tree(dir);
  }
}

TEST_F(GameFolder, AMissingProgramIsNamed) {
  WriteGameFolder(dir_, OneCarTwoCourses());
  GameLists lists = ReadGameLists(Dir());
  // Nothing is created at this path, so the program is absent.
  std::string program = dir_ + "/bin/hcdash-enhanced";
  EXPECT_FALSE(ProgramExists(wxString::FromUTF8(program)));
  // With the program marked absent, the status names it by file name alone, not by full path.
  FolderStatus st = FolderStatusOf(MissingGameFile(Dir()), lists, wxString::FromUTF8(program), false);
  EXPECT_EQ(st.text, "hcdash-enhanced isn't there.");
  EXPECT_FALSE(st.ready);
  // A missing program does not disable the lists read from a complete folder.
  EXPECT_TRUE(st.cars_enabled);
  // A missing game file is named first.
  std::filesystem::remove(dir_ + "/INSTR.DAT");
  st = FolderStatusOf(MissingGameFile(Dir()), lists, wxString::FromUTF8(program), false);
  EXPECT_EQ(st.text, "This folder needs the game's files: INSTR.DAT is missing.");
  // A folder is not a program.
  std::filesystem::create_directories(program);
  EXPECT_FALSE(ProgramExists(wxString::FromUTF8(program)));
}

// ChoiceIndexOf gives the 1-based position of the entry whose code matches regardless of case,
// e.g. "croad" gives 2. It gives 0 for the empty code, an unknown code, or one with a trailing
// blank.
TEST(ChoiceIndex, StoredCodesMatchIgnoringCase) {
  const std::vector<GameEntry> cars = {{"CVAN", "Van"}, {"CROAD", "Roadster"}};
  const std::pair<const char *, int> rows[] = {
      {"", 0}, {"CVAN", 1}, {"croad", 2}, {"CRoad", 2}, {"CBUS", 0}, {"CROAD ", 0},
  };
  for (const auto &[code, index] : rows) EXPECT_EQ(ChoiceIndexOf(cars, code), index) << code;
}

}  // namespace

namespace {

// The sample game folder as the generator writes it: everything the game
// needs, two cars and two courses.
TEST(SampleGameFolder, IsReadyWithTwoCarsAndTwoCourses) {
  // The folder is deleted at the end like the temporary folders above.
  std::string dir = test_sample_game_dir();
  wxString folder = wxString::FromUTF8(dir);
  GameLists lists = ReadGameLists(folder);
  FolderStatus st = FolderStatusOf(MissingGameFile(folder), lists, "/usr/games/hcdash-enhanced", true);
  EXPECT_EQ(st.text.utf8_string(), "Found 2 cars and 2 courses.");
  EXPECT_TRUE(st.ready);
  test_remove_tree(dir);
}

}  // namespace
