#include "shared/dospath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "shared/drive_map.h"
#include "shared/text.h"

namespace {

struct SplitName {
  bool valid = true;       // false: a drive letter without a mapping
  std::string base;        // host directory the components start from
  std::vector<std::string> components;
  bool trailingSeparator = false;
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

SplitName Split(const std::string& dosName) {
  SplitName split;
  std::string rest = dosName;
  if (rest.size() >= 2 && rest[1] == ':' && IsDriveLetter(rest[0])) {
    const std::string mapped = DriveFolder(rest[0]);
    if (mapped.empty()) {
      split.valid = false;
      return split;
    }
    split.base = mapped;
    rest = rest.substr(2);
  } else if (!rest.empty() && IsSeparator(rest[0])) {
    split.base = "/";
  } else {
    split.base = ".";
  }
  std::string part;
  for (char c : rest) {
    if (IsSeparator(c)) {
      if (!part.empty()) split.components.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) split.components.push_back(part);
  split.trailingSeparator = !rest.empty() && IsSeparator(rest.back());
  return split;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// A name whose folder refuses access counts as there, as a DOS directory
// search that ends in "access denied" does; opening it fails all the same.
bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 || errno == EACCES;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of dir named like component: the exact name when it exists,
// otherwise the first case variant in byte order. "" when there is none.
// With filesOnly, folders are passed over (a file to be replaced).
std::string FindEntry(const std::string& dir, const std::string& component, bool filesOnly = false) {
  if (Exists(Join(dir, component))) return component;
  if (component == "." || component == "..") return "";
  const std::string wanted = Upper_String(component);
  if (wanted.size() != component.size()) return "";   // longer than any DOS text: compare whole names only
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return "";
  std::string best;
  bool found = false;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() != component.size() || Upper_String(name) != wanted) continue;
    if (filesOnly && IsFolder(Join(dir, name))) continue;
    if (!found || name < best) best = name;
    found = true;
  }
  closedir(d);
  return found ? best : "";
}

// Resolves the first count components; "" when one of them is missing.
std::string ResolveComponents(const SplitName& split, size_t count) {
  std::string path = split.base;
  for (size_t i = 0; i < count; ++i) {
    const std::string entry = FindEntry(path, split.components[i]);
    if (entry.empty()) return "";
    path = Join(path, entry);
  }
  return path;
}

}  // namespace

std::string ResolveExisting(const std::string& dosName) {
  if (dosName.empty()) return "";
  const SplitName split = Split(dosName);
  if (!split.valid) return "";
  const std::string path = ResolveComponents(split, split.components.size());
  if (path.empty() || !Exists(path)) return "";
  return path;
}

std::string ResolveForCreate(const std::string& dosName) {
  if (dosName.empty()) return "";
  const SplitName split = Split(dosName);
  if (!split.valid || split.components.empty() || split.trailingSeparator) return "";
  const size_t last = split.components.size() - 1;
  const std::string dir = ResolveComponents(split, last);
  if (dir.empty()) return "";
  // A folder whose name differs only in case is not the file: it is created as written.
  const std::string entry = FindEntry(dir, split.components[last], true);
  return Join(dir, entry.empty() ? split.components[last] : entry);
}
