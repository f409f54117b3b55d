// qz-cfg without the screen: --show prints the settings, --set changes them
// with the form's rules and saves them as the form's save does.
#pragma once
#include <string>
#include <vector>

// Prints every setting of the configuration file name. Opens it read-only
// and changes nothing (a 555-byte file is shown as its conversion would
// read). Returns 0, or 1 when it cannot be opened.
int ShowSettings(const std::string& name);

// Checks every "Name=value" first: any refused, and nothing is touched
// (each refusal on standard error, exit code 2). Then loads the file as the
// utility does (converting a 555-byte file, creating a missing one with the
// defaults), applies the values and saves the record in place. Returns 0,
// or 1 when the file cannot be saved.
int SetSettings(const std::vector<std::string>& assignments, const std::string& name);
