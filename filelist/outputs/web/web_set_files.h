// Files that other outputs add to the web set (the Atom feed's new.atom):
// promised when such an output is opened, delivered when it is finished,
// and written by the web pages into their new set before it is swapped in,
// so a web server sees the pages and these files change together. An
// output that fails, or ends without its text, withdraws its promise; the
// file is then left out of the set.
#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// The Atom feed's name in the set.
constexpr const char* kWebSetFeedName = "new.atom";

struct WebSetFile {
  std::string name;
  std::string bytes;
  bool delivered = false;
  bool withdrawn = false;
  bool placed = false;  // written into the set by its output itself
};

struct WebSetFiles {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<WebSetFile> files;
};

void PromiseWebSetFile(WebSetFiles& set, const std::string& name);
// A file its output writes into the new set itself: only named.
void AnnounceWebSetFile(WebSetFiles& set, const std::string& name);
bool WebSetFilePromised(WebSetFiles& set, const std::string& name);
void DeliverWebSetFile(WebSetFiles& set, const std::string& name, std::string bytes);
void WithdrawWebSetFile(WebSetFiles& set, const std::string& name);
// Waits until every promised file is delivered or withdrawn; the ones
// delivered, to be written into the set.
std::vector<WebSetFile> AwaitWebSetFiles(WebSetFiles& set);

// Withdraws the promise when it goes out of scope without a delivery (an
// output's work that throws).
struct WebSetPromiseGuard {
  WebSetFiles* set;
  std::string name;
  bool kept = false;
  ~WebSetPromiseGuard() {
    if (set != nullptr && !kept) WithdrawWebSetFile(*set, name);
  }
};
