// Shared by the launcher's tests.
#include "launcher_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "hcd_test_support.h"
#include "sample/sample_game.h"

// The three XDG folders sit inside the temporary home. The last argument of setenv is 1, so values
// already set in the environment are replaced. A later call points everything at a new folder.
std::string IsolateUserFolders() {
  std::string home = test_temp_dir("launcher-home");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  return home;
}

FolderLayout OneCarTwoCourses() {
  FolderLayout layout;
  layout.disk.title = "SAMPLE PLAY DISK";
  layout.disk.cars = {"CROAD"};
  layout.disk.courses = {"SHILLS1", "SCOAST1"};
  layout.disk.car_choice = 0;
  layout.disk.course_choice = 1;
  layout.disk.skill = 2;
  layout.lst = {{"CROAD.LST", "Roadster"}, {"SHILLS1.LST", "Hill Country"}, {"SCOAST1.LST", "Coast Road"}};
  return layout;
}

FolderLayout FilesOnly(std::vector<std::string> files) {
  FolderLayout layout;
  layout.files = std::move(files);
  // An empty name is what makes WriteGameFolder skip PLAYDISK.DAT.
  layout.playdisk_name = "";
  return layout;
}

void WriteGameFolder(const std::string &dir, const FolderLayout &layout) {
  // Every plain file gets the same four bytes, "hcd\n".
  for (const std::string &name : layout.files) sample_write_file(dir + "/" + name, {'h', 'c', 'd', '\n'});
  if (!layout.playdisk_name.empty()) {
    std::vector<uint8_t> disk = sample_playdisk_bytes(layout.disk);
    // resize both cuts and pads. A playdisk_size below the sample's length drops the tail, and a
    // larger one appends zero bytes.
    disk.resize(layout.playdisk_size, 0);
    sample_write_file(dir + "/" + layout.playdisk_name, disk);
  }
  for (const auto &[file, name] : layout.lst) {
    // Only the first character decides. "CROAD.LST" gets a car list and "SHILLS1.LST" a course
    // list. An empty file name reads the terminating '\0', so it counts as a course.
    bool car = file[0] == 'C' || file[0] == 'c';
    sample_write_file(dir + "/" + file, car ? sample_car_lst(name) : sample_course_lst(name));
  }
}

void WriteTextFile(const std::string &path, const std::string &text) {
  // With trunc, earlier content is replaced. A path that can't be opened is left as it is, and no
  // error is reported.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

std::string ReadTextFile(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}
