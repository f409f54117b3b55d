// Syncing a file while it is being written: a background thread asks the
// disk to store what has been written so far whenever more has come, so the
// sync before a new file replaces its target has only the last part left
// to wait for instead of the whole file.
#pragma once
#include <memory>

struct WriteBehind;

struct WriteBehindStop {
  void operator()(WriteBehind* writeBehind) const;  // waits for the thread, then frees
};
using WriteBehindHandle = std::unique_ptr<WriteBehind, WriteBehindStop>;

// Asks for a sync of fd in the background, starting the thread on the first
// request; a request made while a sync runs is served when it ends. A
// failing background sync is left to the final sync to report.
void RequestBackgroundSync(WriteBehindHandle& handle, int fd);
