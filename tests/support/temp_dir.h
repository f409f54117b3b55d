// A temporary folder for one test, removed with everything in it at the end.
#pragma once
#include <string>

struct TempDir {
  std::string path;  // host path, no trailing slash

  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // path + "/" + relative.
  std::string Path(const std::string& relative) const;
  // Writes bytes to the file (folders on the way are made); returns its path.
  std::string Write(const std::string& relative, const std::string& bytes) const;
  // The bytes of the file; "" when it cannot be read.
  std::string Read(const std::string& relative) const;
};
