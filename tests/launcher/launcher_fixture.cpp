// Shared by the launcher's tests.
#include "launcher_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "hcd_test_support.h"
#include "sample/sample_game.h"

std::string IsolateUserFolders() {
  std::string home = test_temp_dir("launcher-home");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  return home;
}

FolderSpec OneCarTwoCourses() {
  FolderSpec spec;
  spec.disk.title = "SAMPLE PLAY DISK";
  spec.disk.cars = {"CROAD"};
  spec.disk.courses = {"SHILLS1", "SCOAST1"};
  spec.disk.car_choice = 0;
  spec.disk.course_choice = 1;
  spec.disk.skill = 2;
  spec.lst = {{"CROAD.LST", "Roadster"}, {"SHILLS1.LST", "Hill Country"}, {"SCOAST1.LST", "Coast Road"}};
  return spec;
}

FolderSpec FilesOnly(std::vector<std::string> files) {
  FolderSpec spec;
  spec.files = std::move(files);
  spec.playdisk_name = "";
  return spec;
}

void WriteGameFolder(const std::string &dir, const FolderSpec &spec) {
  for (const std::string &name : spec.files) sample_write_file(dir + "/" + name, {'h', 'c', 'd', '\n'});
  if (!spec.playdisk_name.empty()) {
    std::vector<uint8_t> disk = sample_playdisk_bytes(spec.disk);
    disk.resize(spec.playdisk_size, 0);
    sample_write_file(dir + "/" + spec.playdisk_name, disk);
  }
  for (const auto &[file, name] : spec.lst) {
    bool car = file[0] == 'C' || file[0] == 'c';
    sample_write_file(dir + "/" + file, car ? sample_car_lst(name) : sample_course_lst(name));
  }
}

void WriteTextFile(const std::string &path, const std::string &text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

std::string ReadTextFile(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}
