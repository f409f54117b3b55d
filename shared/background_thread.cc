#include "shared/background_thread.h"

#include <memory>

namespace {

// The one pthread start routine: its argument is the work, the thread's own.
void* ThreadMain(void* work) {
  const std::unique_ptr<std::function<void()>> own(static_cast<std::function<void()>*>(work));
  (*own)();
  return nullptr;
}

}  // namespace

bool StartThread(pthread_t& thread, std::function<void()> work, size_t stackBytes) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_attr_setstacksize(&attributes, stackBytes);
  auto* own = new std::function<void()>(std::move(work));
  const bool started = pthread_create(&thread, &attributes, ThreadMain, own) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) delete own;
  return started;
}
