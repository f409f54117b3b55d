// The parts of a DOS path: its folder and its name without extension.
#pragma once
#include <string>
#include <string_view>

std::string DirPart(const std::string& path);          // drive and directory with trailing separator, <= 67
std::string NamePart(const std::string& path);         // name without extension, <= 8
std::string_view NamePartView(std::string_view path);  // the same, seen in the path itself
