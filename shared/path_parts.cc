/*
 * Cuts a DOS path at the last separator within its first 79 characters, so folder and name agree
 * on where one ends.
 */
#include "shared/path_parts.h"

#include <algorithm>

namespace {

// Where the path's first 79 characters have their last separator.
size_t LastSeparator(std::string_view path) { return path.substr(0, 79).find_last_of("\\/:"); }

}  // namespace

std::string DirPart(const std::string& path) {
  const size_t cut = LastSeparator(path);
  return cut == std::string::npos ? "" : path.substr(0, std::min<size_t>(cut + 1, 67));
}

std::string NamePart(const std::string& path) { return std::string(NamePartView(path)); }

std::string_view NamePartView(std::string_view path) {
  const std::string_view p = path.substr(0, 79);
  const size_t cut = LastSeparator(p);
  const std::string_view rest = cut == std::string_view::npos ? p : p.substr(cut + 1);
  const size_t dot = rest.rfind('.');
  // The last dot ends the name: C:\DATA\A.TAR.GZ gives A.TAR, and .CFG gives an empty text.
  return (dot == std::string_view::npos ? rest : rest.substr(0, dot)).substr(0, 8);
}
