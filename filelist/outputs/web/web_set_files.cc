/*
 * Hands finished files from the outputs that make them to the code that gathers the web set,
 * across threads and under one lock. A name is promised or announced first, then delivered or
 * withdrawn; whichever of these comes first settles it, and the waiter is woken to look again.
 */
#include "filelist/outputs/web/web_set_files.h"

namespace {

// The pointer leads into the vector, so it holds only while the lock does: a later push_back may
// move the entries.
WebSetFile* Find(WebSetFiles& set, const std::string& name) {
  for (WebSetFile& file : set.files)
    if (file.name == name) return &file;
  return nullptr;
}

}  // namespace

void PromiseWebSetFile(WebSetFiles& set, const std::string& name) {
  const std::lock_guard<std::mutex> held(set.lock);
  if (Find(set, name) == nullptr) set.files.push_back({name, "", false, false, false});
}

void AnnounceWebSetFile(WebSetFiles& set, const std::string& name) {
  const std::lock_guard<std::mutex> held(set.lock);
  // Delivered and placed from the start: the wait is not held up by it, and it is not handed out.
  if (Find(set, name) == nullptr) set.files.push_back({name, "", true, false, true});
}

bool WebSetFilePromised(WebSetFiles& set, const std::string& name) {
  const std::lock_guard<std::mutex> held(set.lock);
  const WebSetFile* file = Find(set, name);
  return file != nullptr && !file->withdrawn;
}

void DeliverWebSetFile(WebSetFiles& set, const std::string& name, std::string bytes) {
  {
    const std::lock_guard<std::mutex> held(set.lock);
    WebSetFile* file = Find(set, name);
    if (file == nullptr || file->withdrawn) return;
    file->bytes = std::move(bytes);
    file->delivered = true;
  }
  set.changed.notify_all();
}

void WithdrawWebSetFile(WebSetFiles& set, const std::string& name) {
  {
    const std::lock_guard<std::mutex> held(set.lock);
    WebSetFile* file = Find(set, name);
    if (file == nullptr || file->delivered) return;
    file->withdrawn = true;
  }
  set.changed.notify_all();
}

std::vector<WebSetFile> AwaitWebSetFiles(WebSetFiles& set) {
  std::unique_lock<std::mutex> held(set.lock);
  set.changed.wait(held, [&] {
    for (const WebSetFile& file : set.files)
      if (!file.delivered && !file.withdrawn) return false;
    return true;
  });
  std::vector<WebSetFile> delivered;
  // Names and bytes are moved out while the flags stay, so a set is collected once.
  for (WebSetFile& file : set.files)
    if (file.delivered && !file.placed) delivered.push_back(std::move(file));
  return delivered;
}
