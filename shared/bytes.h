// Little-endian reading and writing of binary records at named offsets.
// Every file layout of the system (configuration record, MBBS configuration,
// FILFAT, FILDIR) goes through these few functions; structs are never cast.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The readers are defined here so that the record decoders, which run for
// every FILDIR record, have them inlined.
inline uint8_t ReadU8(const uint8_t* base, size_t offset) { return base[offset]; }

inline uint16_t ReadU16(const uint8_t* base, size_t offset) {
  return static_cast<uint16_t>(base[offset] | (base[offset + 1] << 8));
}

inline int16_t ReadS16(const uint8_t* base, size_t offset) { return static_cast<int16_t>(ReadU16(base, offset)); }

inline int32_t ReadS32(const uint8_t* base, size_t offset) {
  const uint32_t v = static_cast<uint32_t>(base[offset]) | static_cast<uint32_t>(base[offset + 1]) << 8 |
                     static_cast<uint32_t>(base[offset + 2]) << 16 | static_cast<uint32_t>(base[offset + 3]) << 24;
  return static_cast<int32_t>(v);
}

void WriteU8(uint8_t* base, size_t offset, uint8_t value);
void WriteU16(uint8_t* base, size_t offset, uint16_t value);
void WriteS32(uint8_t* base, size_t offset, int32_t value);

// Length-prefixed string in a slot of 1 + capacity bytes. A length byte above
// the capacity is read as the capacity.
std::string ReadPString(const uint8_t* base, size_t offset, size_t capacity);
// The same text seen in place, without a copy (valid as long as base is).
inline std::string_view ReadPStringView(const uint8_t* base, size_t offset, size_t capacity) {
  const size_t length = base[offset] < capacity ? base[offset] : capacity;
  return std::string_view(reinterpret_cast<const char*>(base + offset + 1), length);
}
// Writes the text cut to capacity: its length byte and its characters; the
// bytes of the slot behind the text are left as they were.
void WritePString(uint8_t* base, size_t offset, size_t capacity, const std::string& text);
