// Another process holding a file open in a DOS sharing mode (the qz-hold
// tool), as MBBS or another node would.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

struct HeldFile {
  pid_t pid = -1;
  int toChild = -1;   // closing it tells qz-hold to let go
  bool held = false;  // qz-hold answered "held" (false: "busy" or it failed)

  // Starts qz-hold on the DOS name with the mode and waits for its answer.
  HeldFile(const std::string& dosName, uint8_t mode);
  ~HeldFile();  // lets go, if not done already
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  // Closes qz-hold's input and waits until it has closed the file and ended.
  void Release();
};
