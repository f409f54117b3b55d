// Waiting as DOS programs wait: in timer ticks, giving the time slice to a
// multitasker where one runs.
#pragma once
#include <cstdint>

void WaitMs(uint32_t ms);  // (ms div 1000) x 18 ticks of 1/18.2065 s
void ReleaseTimeSlice();
void DetectMultitasker();
extern bool UnderDesqview;
