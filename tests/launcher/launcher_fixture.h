// Shared by the launcher's tests: private user folders, settings files and
// game folders made to order.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sample/sample_playdisk.h"

// Points HOME and the XDG folders at a fresh temporary folder, so nothing is
// written into the real user's configuration. Returns that folder.
std::string IsolateUserFolders();

// A game folder: plain files (any content), PLAYDISK.DAT (cut to
// `playdisk_size` bytes; no file when `playdisk_name` is empty) and .LST
// files by file name and the name inside (a car's when the file name begins
// with C or c, else a course's).
struct FolderLayout {
  std::vector<std::string> files = {"HDASH.EXE", "DATAA.DAT", "DATAB.DAT", "DATAC.DAT", "INSTR.DAT"};
  std::string playdisk_name = "PLAYDISK.DAT";
  size_t playdisk_size = SAMPLE_PLAYDISK_SIZE;
  sample_playdisk disk;
  std::vector<std::pair<std::string, std::string>> lst;
};

// One car (CROAD "Roadster", last chosen) and two courses (SHILLS1 "Hill
// Country", SCOAST1 "Coast Road", the second last chosen), skill 3 (stored 2).
FolderLayout OneCarTwoCourses();

// Only these plain files, no PLAYDISK.DAT.
FolderLayout FilesOnly(std::vector<std::string> files);

void WriteGameFolder(const std::string &dir, const FolderLayout &layout);
void WriteTextFile(const std::string &path, const std::string &text);
std::string ReadTextFile(const std::string &path);
