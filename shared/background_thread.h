// The one way the programs start a thread of their own: a pthread with a
// small stack of a given size (the work goes a few calls deep; a larger
// stack only takes address space), joined by its starter.
#pragma once
#include <pthread.h>

#include <cstddef>
#include <functional>

// The stack of a background thread unless its starter asks for another.
constexpr size_t kBackgroundStackBytes = 512u << 10;

// Starts a thread doing work; false (and work not done) when the system
// gives none. The caller joins it with pthread_join.
bool StartThread(pthread_t& thread, std::function<void()> work, size_t stackBytes = kBackgroundStackBytes);
