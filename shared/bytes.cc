/*
 * Stores integers low byte first and strings behind a length byte at an offset of the caller's
 * buffer; no size is checked here, so the caller must give a slot that holds the whole value.
 */
#include "shared/bytes.h"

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
  return std::string(ReadPStringView(base, offset, capacity));
}

void WritePString(uint8_t* base, size_t offset, size_t capacity, const std::string& text) {
  // The length has to fit in its one byte: 300 characters for a capacity of 400 are cut to 255.
  if (capacity > 255) capacity = 255;
  const size_t length = text.size() < capacity ? text.size() : capacity;
  base[offset] = static_cast<uint8_t>(length);
  for (size_t i = 0; i < length; ++i) base[offset + 1 + i] = static_cast<uint8_t>(text[i]);
}
