// Helpers of the fuzz targets: one temporary folder for the whole fuzzing
// process (removed at exit), files written into it from the fuzzer's bytes,
// a quiet console and a fixed clock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The folder, made on first use: a host path without trailing slash.
const std::string& FuzzDir();
// FuzzDir() + "/" + name.
std::string FuzzPath(const std::string& name);
// Writes the bytes to FuzzPath(name), replacing the file.
void WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size);
void WriteFuzzFile(const std::string& name, const std::string& bytes);
void RemoveFuzzFile(const std::string& name);

// Console output goes to a string that is thrown away, waits take no time,
// and the clock stands at one fixed moment; QZ_DRIVE_C is the fuzz folder.
void QuietRunEnvironment();

// Stops the fuzzer with a message when a property does not hold.
void FuzzCheck(bool holds, const char* what);
