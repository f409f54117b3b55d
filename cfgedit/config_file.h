// The configuration file of qz-veska as this utility loads, converts and
// saves it. The record lives in the utility's working state (utility_state.h).
#pragma once
#include <string>

// The configuration file name from the command line: the first argument
// upper-cased and cut to 79 characters, or "VESKA.CFG" without one.
std::string ConfigFileNameFromArgs(int argc, char** argv);

// Makes the working record valid: converts a 555-byte file, reads an existing
// file, or creates a new one with the defaults. Stops the program (exit code 1)
// with a console message when it can do neither. Writes the file-name line on
// row 20.
void LoadConfigFile(const std::string& name);

// Rewrites a 555-byte file in the 739-byte form. Stops the program (exit
// code 1) when the file cannot be opened or rewritten.
void ConvertOldConfigFile(const std::string& name);

// Writes the working record over the first 739 bytes of the file that
// LoadConfigFile named, without truncating it. When the file cannot be opened
// for writing, reports the cause, writes nothing and returns false.
bool WriteWorkingRecord();
// WriteWorkingRecord for the form: a failure also shows the "is busy????"
// box and marks the save failed.
bool SaveConfigFile();
