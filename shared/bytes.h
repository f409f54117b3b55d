// Little-endian reading and writing of binary records at named offsets.
// Every file layout of the system (configuration record, MBBS configuration,
// FILFAT, FILDIR) goes through these few functions; structs are never cast.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

uint8_t ReadU8(const uint8_t* base, size_t offset);
uint16_t ReadU16(const uint8_t* base, size_t offset);
int16_t ReadS16(const uint8_t* base, size_t offset);
int32_t ReadS32(const uint8_t* base, size_t offset);

void WriteU8(uint8_t* base, size_t offset, uint8_t value);
void WriteU16(uint8_t* base, size_t offset, uint16_t value);
void WriteS32(uint8_t* base, size_t offset, int32_t value);

// Length-prefixed string in a slot of 1 + capacity bytes. A length byte above
// the capacity is read as the capacity.
std::string ReadPString(const uint8_t* base, size_t offset, size_t capacity);
// Writes the text cut to capacity: its length byte and its characters; the
// bytes of the slot behind the text are left as they were.
void WritePString(uint8_t* base, size_t offset, size_t capacity, const std::string& text);
