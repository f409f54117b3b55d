#include "filelist/outputs/web/row_anchor.h"

#include <algorithm>

#include "filelist/outputs/web/html_pages.h"

namespace {

constexpr size_t kInitialSlots = 64;

bool PlainAnchorByte(unsigned char b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '.' || b == '_' || b == '-';
}

// FNV-1a over the text, then a final mix so that the low bits spread; 0 is
// the free slot's mark.
uint64_t AnchorHash(std::string_view text) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h == 0 ? 1 : h;
}

size_t SlotOf(const RowAnchors& anchors, uint64_t key) {
  const size_t mask = anchors.keys.size() - 1;
  size_t slot = static_cast<size_t>(key) & mask;
  while (anchors.keys[slot] != 0 && anchors.keys[slot] != key) slot = (slot + 1) & mask;
  return slot;
}

void Grow(RowAnchors& anchors) {
  const size_t slots = anchors.keys.empty() ? kInitialSlots : anchors.keys.size() * 2;
  std::vector<uint64_t> oldKeys(slots, 0);
  oldKeys.swap(anchors.keys);
  for (const uint64_t key : oldKeys)
    if (key != 0) anchors.keys[SlotOf(anchors, key)] = key;
}

// Whether key was there already; it is from now on. The table is kept at
// most three quarters full.
bool Taken(RowAnchors& anchors, uint64_t key) {
  if ((anchors.used + 1) * 4 > anchors.keys.size() * 3) Grow(anchors);
  const size_t slot = SlotOf(anchors, key);
  if (anchors.keys[slot] == key) return true;
  anchors.keys[slot] = key;
  ++anchors.used;
  return false;
}

}  // namespace

void AppendRowAnchorBase(std::string& out, std::string_view fileName) {
  static const char kHex[] = "0123456789ABCDEF";
  out += "f-";
  for (const char c : fileName) {
    const auto b = static_cast<unsigned char>(c);
    if (PlainAnchorByte(b)) {
      out += c;
    } else {
      out += '_';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
}

uint64_t RowAnchorKey(std::string_view base) { return AnchorHash(base); }

uint32_t NextRowAnchorNumber(RowAnchors& anchors, std::string_view base) {
  return NextRowAnchorNumber(anchors, base, AnchorHash(base));
}

uint32_t NextRowAnchorNumber(RowAnchors& anchors, std::string_view base, uint64_t baseKey) {
  if (!Taken(anchors, baseKey)) return 0;
  uint32_t& next = anchors.nextNumbers.try_emplace(baseKey, 2).first->second;
  std::string numbered(base);
  numbered += '-';
  for (;; ++next) {
    numbered.resize(base.size() + 1);
    numbered += std::to_string(next);
    if (!Taken(anchors, AnchorHash(numbered))) break;
  }
  return next++;
}

void AppendNextRowAnchor(RowAnchors& anchors, std::string_view fileName, std::string& out) {
  const size_t start = out.size();
  AppendRowAnchorBase(out, fileName);
  const uint32_t number = NextRowAnchorNumber(anchors, std::string_view(out).substr(start));
  if (number == 0) return;
  out += '-';
  out += std::to_string(number);
}

// The table a directory of about `names` rows is given: large enough to
// hold them at most three quarters full; one far larger (left by a large
// directory) is given back rather than cleared slot by slot.
void ClearRowAnchors(RowAnchors& anchors, size_t names) {
  size_t slots = kInitialSlots;
  while (slots * 3 < names * 4 + 4) slots *= 2;
  if (anchors.keys.size() < slots || anchors.keys.size() > slots * 8)
    anchors.keys.assign(slots, 0);
  else
    std::fill(anchors.keys.begin(), anchors.keys.end(), 0);
  anchors.nextNumbers.clear();
  anchors.used = 0;
}

std::string RowPageName(unsigned dir, int64_t position, int64_t pageSize) {
  if (pageSize <= 0 || position < 0) return DirPageName(dir, 1);
  return DirPageName(dir, position / pageSize + 1);
}

std::string RowLink(unsigned dir, int64_t position, int64_t pageSize, std::string_view anchor) {
  std::string link = RowPageName(dir, position, pageSize);
  link += '#';
  link.append(anchor);
  return link;
}
