#include "shared/bytes.h"

uint8_t ReadU8(const uint8_t* base, size_t offset) { return base[offset]; }

uint16_t ReadU16(const uint8_t* base, size_t offset) {
  return static_cast<uint16_t>(base[offset] | (base[offset + 1] << 8));
}

int16_t ReadS16(const uint8_t* base, size_t offset) { return static_cast<int16_t>(ReadU16(base, offset)); }

int32_t ReadS32(const uint8_t* base, size_t offset) {
  const uint32_t v = static_cast<uint32_t>(base[offset]) | static_cast<uint32_t>(base[offset + 1]) << 8 |
                     static_cast<uint32_t>(base[offset + 2]) << 16 | static_cast<uint32_t>(base[offset + 3]) << 24;
  return static_cast<int32_t>(v);
}

void WriteU8(uint8_t* base, size_t offset, uint8_t value) { base[offset] = value; }

void WriteU16(uint8_t* base, size_t offset, uint16_t value) {
  base[offset] = static_cast<uint8_t>(value & 0xFF);
  base[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void WriteS32(uint8_t* base, size_t offset, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) base[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::string ReadPString(const uint8_t* base, size_t offset, size_t capacity) {
  size_t length = base[offset];
  if (length > capacity) length = capacity;
  return std::string(reinterpret_cast<const char*>(base + offset + 1), length);
}

void WritePString(uint8_t* base, size_t offset, size_t capacity, const std::string& text) {
  if (capacity > 255) capacity = 255;
  const size_t length = text.size() < capacity ? text.size() : capacity;
  base[offset] = static_cast<uint8_t>(length);
  for (size_t i = 0; i < length; ++i) base[offset + 1 + i] = static_cast<uint8_t>(text[i]);
}
