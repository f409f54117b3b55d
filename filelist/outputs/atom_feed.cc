/*
 * Builds an Atom feed of the newest files while the FILELIST is made. Each block of records is
 * packed into a compact byte form, which the taking side unpacks in listing order, keeping the
 * best entries in a heap of limited size. Rows and anchors are counted for every file, in the feed
 * or not, so that links match the web pages. Taking needs the head call first, then a section's
 * start before its records; the document itself is put together and written at the finish, with a
 * copy for the web set where one was promised.
 */
#include "filelist/outputs/atom_feed.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "filelist/outputs/output_table.h"
#include "filelist/outputs/rendition_file.h"
#include "filelist/outputs/web/html_text.h"
#include "shared/version.h"

namespace {

// Only text is lowered, so prefix has to be given in lower case.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= text.size()) return false;
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Bytes a URL holds as they are (RFC 3986's unreserved, reserved and %),
// less the query's and the fragment's marks.
bool UrlByte(unsigned char b) {
  if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) return true;
  return std::string_view("-._~:/@!$&'()*+,;=%[]").find(static_cast<char>(b)) != std::string_view::npos;
}

// Tuples compare from left to right, so a later date gives the greater key.
std::tuple<int, int, int> Key(const CalendarDate& d) { return {d.year, d.month, d.day}; }

// Newer first; of one date, the earlier listed first.
bool Before(const CalendarDate& date, uint64_t order, const AtomEntry& other) {
  if (Key(date) != Key(other.date)) return Key(date) > Key(other.date);
  return order < other.order;
}

// The heap's order: the entry that would be dropped first on top.
bool KeptBefore(const AtomEntry& a, const AtomEntry& b) { return Before(a.date, a.order, b); }

// Each step can be undone, so two different inputs do not give the same result.
uint64_t Mix(uint64_t h) {
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ULL;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebULL;
  h ^= h >> 31;
  return h;
}

// Two FNV-1a hashes of different starts, mixed: 128 bits of the text.
void Hash128(std::string_view text, uint64_t& high, uint64_t& low) {
  // The ids in the feed hang on these constants and steps. Changing one gives every hashed id a
  // new value, and feed readers, which know entries by id, would take old files for new ones.
  high = 0xcbf29ce484222325ULL;
  low = 0x6c62272e07bb0142ULL;
  for (const char c : text) {
    high = (high ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    low = (low ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL + 0x9e3779b97f4a7c15ULL;
  }
  high = Mix(high ^ text.size());
  low = Mix(low + high);
}

// A UUID of version 8 (its bits the program's own), variant 10.
std::string UuidUrn(std::string_view text) {
  uint64_t high = 0, low = 0;
  Hash128(text, high, low);
  // The third group of the UUID now starts with 8, and the top two bits of the fourth are 10, so
  // that group starts with 8, 9, a or b.
  high = (high & ~0xF000ULL) | 0x8000ULL;
  low = (low & ~(3ULL << 62)) | (2ULL << 62);
  char out[64];
  std::snprintf(out, sizeof out, "urn:uuid:%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                static_cast<unsigned>(high >> 16 & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
  return out;
}

// The text goes through AppendHtmlText, but name is added as it is and has to be a valid element
// name.
void Element(std::string& out, const char* indent, const char* name, std::string_view boardText) {
  out += indent;
  out += '<';
  out += name;
  out += '>';
  AppendHtmlText(out, boardText);
  out += "</";
  out += name;
  out += ">\n";
}

void Link(std::string& out, const char* indent, const char* rel, const char* type, const std::string& href) {
  out += indent;
  out += "<link rel=\"";
  out += rel;
  out += "\" type=\"";
  out += type;
  out += "\" href=\"";
  AppendHtmlText(out, href);
  out += "\"/>\n";
}

}  // namespace

// Returns false and leaves url as it was when given is refused.
bool NormalSiteUrl(const std::string& given, std::string& url) {
  size_t hostStart = 0;
  if (StartsWithNoCase(given, "http://"))
    hostStart = 7;
  else if (StartsWithNoCase(given, "https://"))
    hostStart = 8;
  else
    return false;
  // Without a slash after the host, find gives npos and min brings it down to the length. A bare
  // scheme then has hostEnd equal to hostStart and is refused before given[hostStart] is read.
  const size_t hostEnd = std::min(given.find('/', hostStart), given.size());
  if (hostEnd == hostStart || given[hostStart] == ':' || given[hostStart] == '@') return false;
  for (const char c : given)
    if (!UrlByte(static_cast<unsigned char>(c))) return false;
  url = given;
  // File names are appended directly to the address later, so it has to end in a slash.
  if (url.back() != '/') url += '/';
  return true;
}

// With 7 days on 15 March, the 9th to the 15th are wanted and later dates are not. The 8th itself
// counts only when now is 00:00:00 or 00:00:01.
bool AtomDateWanted(const CalendarDate& date, const LocalDateTime& now, int days) {
  const CalendarDate today{now.year, now.month, now.day};
  if (Key(date) > Key(today)) return false;
  const CalendarDate cutOff = AddDays(today, -days);
  if (Key(date) != Key(cutOff)) return Key(date) > Key(cutOff);
  return now.hour == 0 && now.minute == 0 && now.second < 2;
}

bool AtomWouldKeep(const AtomSelection& selection, const CalendarDate& date, uint64_t order) {
  // With a limit of 0 the heap stays empty, and front() below must not be reached.
  if (selection.limit == 0) return false;
  return selection.kept.size() < selection.limit || Before(date, order, selection.kept.front());
}

// With a limit of 2 and entries of 10 and 9 March kept, another file of 9 March listed later is
// refused, while one of 11 March pushes out the kept entry of the 9th.
void OfferAtomEntry(AtomSelection& selection, AtomEntry entry) {
  if (!AtomWouldKeep(selection, entry.date, entry.order)) return;
  if (selection.kept.size() >= selection.limit) {
    // pop_heap moves the entry that ranks last to the back, where pop_back removes it. Push, pop
    // and the final sort have to share KeptBefore, or front() is no longer the entry to drop.
    std::pop_heap(selection.kept.begin(), selection.kept.end(), KeptBefore);
    selection.kept.pop_back();
  }
  selection.kept.push_back(std::move(entry));
  std::push_heap(selection.kept.begin(), selection.kept.end(), KeptBefore);
}

std::vector<AtomEntry> NewestFirst(AtomSelection& selection) {
  std::vector<AtomEntry> entries = std::move(selection.kept);
  // A moved-from vector has no promised content, so it is cleared for further use.
  selection.kept.clear();
  std::sort(entries.begin(), entries.end(), KeptBefore);
  return entries;
}

void StartAtomCollector(AtomCollector& c, const LocalDateTime& now, int days, size_t limit, bool links) {
  c.selection.limit = limit;
  c.selection.kept.clear();
  c.today = {now.year, now.month, now.day};
  c.cutOff = AddDays(c.today, -days);
  // The date asked about is the cut-off day itself, so the answer depends on the time of day alone
  // and can be kept for the whole run.
  c.cutOffDayIn = AtomDateWanted(c.cutOff, now, days);
  c.links = links;
  c.order = 0;
}

// Row numbers and anchors start again with each directory, while the selection and the listing
// order run on across all of them.
void AtomCollectDirectory(AtomCollector& c, unsigned dir, const Text& name) {
  c.dir = dir;
  c.dirName = name;
  c.rows = 0;
  if (c.links) ClearRowAnchors(c.anchors);
}

// Counts a file that gets no entry. Its anchor number is used up as well, so a later file with the
// same anchor base gets the number that follows.
void AtomCountFile(AtomCollector& c, std::string_view name) {
  if (c.links) {
    c.scratch.clear();
    AppendRowAnchorBase(c.scratch, name);
    NextRowAnchorNumber(c.anchors, c.scratch);
  }
  ++c.rows;
}

void AtomCollectFile(AtomCollector& c, std::string_view name, std::string_view description, uint8_t day, uint8_t month,
                     uint8_t year) {
  std::string anchor;
  // Done before the date test, because a file outside the window still takes up a row and an
  // anchor.
  if (c.links) AppendNextRowAnchor(c.anchors, name, anchor);
  const int64_t position = c.rows++;
  const CalendarDate date = FileLineDate(day, month, year);
  if (Key(date) > Key(c.today) || Key(date) < Key(c.cutOff) || (Key(date) == Key(c.cutOff) && !c.cutOffDayIn)) return;
  const uint64_t order = c.order++;
  // Asked before the entry is filled, which spares copying the texts of a file that would be
  // refused.
  if (!AtomWouldKeep(c.selection, date, order)) return;
  AtomEntry entry;
  entry.dir = c.dir;
  entry.dirName = c.dirName;
  entry.name = name;
  entry.description = description;
  entry.date = date;
  entry.order = order;
  entry.position = position;
  entry.anchor = std::move(anchor);
  OfferAtomEntry(c.selection, std::move(entry));
}

std::string AtomTime(const LocalDateTime& m, int offsetMinutes) {
  // The sign is written apart from the digits: -210 gives 210, then 3 hours and 30 minutes,
  // written -03:30.
  const int offset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", m.year, m.month, m.day, m.hour, m.minute,
                m.second, offsetMinutes < 0 ? '-' : '+', offset / 60 % 100, offset % 60);
  return text;
}

std::string AtomEntryId(const Text& bbsName, unsigned dir, std::string_view name, const CalendarDate& date) {
  // The leading word keeps entry ids apart from the feed's own, which starts with "feed". Board
  // name, directory number, file name and date make the id, so a changed description keeps it and
  // a changed date gives a new one.
  std::string key = "file\n";
  key += bbsName;
  key += '\n';
  key += std::to_string(dir);
  key += '\n';
  key.append(name);
  key += '\n';
  AppendIsoDate(key, date);
  return UuidUrn(key);
}

std::string AtomFeedStart(const AtomFeedFacts& facts) {
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">\n";
  Element(out, "  ", "title", facts.bbsName);
  out += "  <author><name>";
  AppendHtmlText(out, facts.bbsName);
  out += "</name></author>\n";
  out += "  <id>";
  // Without a site address the id rests on the board name alone and stays the same from run to
  // run.
  out += facts.siteUrl.empty() ? UuidUrn("feed\n" + facts.bbsName) : facts.siteUrl + UrlEscaped(facts.feedName);
  out += "</id>\n";
  out += "  <updated>" + AtomTime(facts.created, facts.createdOffset) + "</updated>\n";
  out += "  <generator version=\"" QZ_VESKA_VERSION "\">QZ-VESKA</generator>\n";
  if (!facts.siteUrl.empty()) {
    Link(out, "  ", "self", "application/atom+xml", facts.siteUrl + UrlEscaped(facts.feedName));
    Link(out, "  ", "alternate", "text/html", facts.siteUrl + "index.html");
  }
  return out;
}

void AppendAtomEntry(std::string& out, const AtomFeedFacts& facts, const AtomEntry& entry) {
  out += "  <entry>\n";
  Element(out, "    ", "title", entry.name);
  out += "    <id>" + AtomEntryId(facts.bbsName, entry.dir, entry.name, entry.date) + "</id>\n";
  // A file has a date but no time, so midnight of that day stands for it.
  out += "    <updated>" +
         AtomTime({entry.date.year, entry.date.month, entry.date.day, 0, 0, 0}, entry.midnightOffset) + "</updated>\n";
  if (!facts.siteUrl.empty())
    Link(out, "    ", "alternate", "text/html",
         facts.siteUrl + RowLink(entry.dir, entry.position, facts.pageSize, entry.anchor));
  out += "    <category term=\"";
  AppendHtmlText(out, entry.dirName);
  out += "\"/>\n    <content type=\"text\">";
  AppendHtmlText(out, entry.description);
  out += "</content>\n  </entry>\n";
}

std::string AtomFeedEnd() { return "</feed>\n"; }

std::string AtomFeed(const AtomFeedFacts& facts, const std::vector<AtomEntry>& entries) {
  std::string out = AtomFeedStart(facts);
  for (const AtomEntry& entry : entries) AppendAtomEntry(out, facts, entry);
  out += AtomFeedEnd();
  return out;
}

// The output row. Its render function gives, for every record, its name
// (its row is counted on the web pages) and, for a file that may be in the
// feed (by the date its FILELIST line shows), its description and date
// bytes: a flag byte, then each text after its length byte. The take, in
// the listing's order, keeps the newest.
namespace {

// RenderRecords writes this flag and TakeRecords reads it; a change to the byte layout has to be
// made in both.
constexpr char kMayBeNew = 1;

void AppendShort(Text& out, std::string_view text) {
  // The length has to fit one byte, so a text of 300 bytes is cut to its first 255.
  const size_t n = std::min<size_t>(text.size(), 255);
  out += static_cast<char>(n);
  out.append(text.data(), n);
}

// The dates the feed may take, by the day a file line shows.
struct Window {
  CalendarDate from, to;
  bool fromDayIn = false;
};

// Reckons the same window as StartAtomCollector, so a file the collector would take is not left
// unflagged here.
Window WindowOf(const RenderRules& rules) {
  const LocalDateTime& now = rules.created;
  Window w;
  w.to = {now.year, now.month, now.day};
  w.from = AddDays(w.to, -rules.newDays);
  w.fromDayIn = AtomDateWanted(w.from, now, rules.newDays);
  return w;
}

bool MayBeNew(const ListedRecord& r, const Window& w) {
  const CalendarDate date = FileLineDate(r.day, r.month, r.year);
  if (Key(date) > Key(w.to) || Key(date) < Key(w.from)) return false;
  return Key(date) != Key(w.from) || w.fromDayIn;
}

void RenderRecords(const RenderRules& rules, const ListedRecord* records, size_t count, Rendered& out) {
  const Window window = WindowOf(rules);
  for (size_t i = 0; i < count; ++i) {
    const ListedRecord& r = records[i];
    const bool mayBeNew = MayBeNew(r, window);
    // A file outside the window named A.ZIP takes 7 bytes: flag 0, length 5 and the name. Inside
    // it, a description of 10 bytes adds 11 and the date 3, which makes 21.
    out.text += mayBeNew ? kMayBeNew : '\0';
    AppendShort(out.text, r.name);
    if (!mayBeNew) continue;
    AppendShort(out.text, r.description);
    out.text += static_cast<char>(r.day);
    out.text += static_cast<char>(r.month);
    out.text += static_cast<char>(r.year);
  }
  out.rows += count;
}

std::string_view ShortAt(const Text& text, size_t& at) {
  // Read as unsigned, since a length above 127 would turn negative where char is signed.
  const size_t n = static_cast<unsigned char>(text[at]);
  // The view points into text and moves on with at, so the fields have to be taken in the order
  // they were written.
  const std::string_view view = std::string_view(text).substr(at + 1, n);
  at += 1 + n;
  return view;
}

void TakeRecords(AtomCollector& c, const Text& text) {
  // The shortest record is two bytes, a flag and the length byte of an empty name.
  for (size_t at = 0; at + 2 <= text.size();) {
    const bool mayBeNew = text[at++] == kMayBeNew;
    const std::string_view name = ShortAt(text, at);
    if (!mayBeNew) {
      AtomCountFile(c, name);
      continue;
    }
    const std::string_view description = ShortAt(text, at);
    const auto day = static_cast<uint8_t>(text[at]), month = static_cast<uint8_t>(text[at + 1]),
               year = static_cast<uint8_t>(text[at + 2]);
    at += 3;
    AtomCollectFile(c, name, description, day, month, year);
  }
}

std::string_view LastName(std::string_view path) {
  // The colon counts too, so C:new.atom gives new.atom.
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

struct AtomOutput {
  RenditionFile out;
  std::string name;
  AtomCollector collector;
  AtomFeedFacts facts;
  int days = 7;
  size_t limit = kDefaultAtomEntries;
  std::shared_ptr<WebSetFiles> webSet;  // null: not in the web set
};

// The work of the output, its promise to the web set withdrawn when it
// throws.
template <typename Work>
void Guarded(AtomOutput& a, Work work) {
  // kept is set only once work has returned; an exception skips that line and leaves the guard to
  // withdraw the promise.
  WebSetPromiseGuard guard{a.webSet.get(), kWebSetFeedName};
  work();
  guard.kept = true;
}

std::string Finish(AtomOutput& a) {
  a.facts.createdOffset = UtcOffsetMinutes(a.facts.created);
  std::vector<AtomEntry> entries = NewestFirst(a.collector.selection);
  // Each entry gets the offset of its own day, since daylight saving time can make it differ from
  // today's.
  for (AtomEntry& e : entries) e.midnightOffset = UtcOffsetMinutes({e.date.year, e.date.month, e.date.day, 0, 0, 0});
  std::string document = AtomFeed(a.facts, entries);
  // The file is written first, because the next step moves the document away.
  RenditionWrite(a.out, document);
  if (a.webSet) DeliverWebSetFile(*a.webSet, kWebSetFeedName, std::move(document));
  return CloseRenditionFileWarning(a.out, "Atom feed", a.name);
}

// Returns the error text, or an empty string once the three hooks are set. They share one
// AtomOutput through a, which lives as long as any of them.
std::string Open(const OutputContext& context, OpenOutput& out) {
  const OutputOptions& o = context.options;
  auto a = std::make_shared<AtomOutput>();
  a->name = context.name;
  if (!CreateRenditionFile(a->out, context.path, context.retries, context.retryDelay))
    return FileCauseText("cannot create Atom feed", a->name, a->out);
  a->days = o.newDaysCount;
  a->limit = static_cast<size_t>(o.atomEntriesCount);
  a->facts.siteUrl = o.siteBase;
  a->facts.pageSize = o.htmlPageSize;
  a->facts.feedName = o.html.empty() ? std::string(LastName(o.atom)) : kWebSetFeedName;
  // A target in the web folder as new.atom is the set's feed itself.
  const bool isSetFeed = context.path != context.name && LastName(context.path) == kWebSetFeedName;
  if (isSetFeed) AnnounceWebSetFile(*context.webSet, kWebSetFeedName);
  // A feed that is itself the set's file is only announced; any other target promises the set a
  // copy, which Finish delivers.
  if (!o.html.empty() && !isSetFeed) {
    a->webSet = context.webSet;
    PromiseWebSetFile(*a->webSet, kWebSetFeedName);
  }
  out.head = [a](const RunFacts& facts) {
    Guarded(*a, [&] {
      a->facts.bbsName = facts.bbsName;
      a->facts.created = facts.created;
      StartAtomCollector(a->collector, facts.created, a->days, a->limit, !a->facts.siteUrl.empty());
    });
  };
  out.take = [a](const SectionInfo& section, SinkPart part, Rendered& text) {
    Guarded(*a, [&] {
      // The start sets the directory that the following records belong to; the section's end needs
      // nothing here.
      if (part == SinkPart::kBegin) AtomCollectDirectory(a->collector, section.dir, *section.name);
      if (part == SinkPart::kRecords) TakeRecords(a->collector, text.text);
    });
  };
  out.finish = [a] {
    OutputEnd end;
    Guarded(*a, [&] {
      if (const std::string warning = Finish(*a); !warning.empty()) end.warnings.push_back(warning);
    });
    return end;
  };
  return "";
}

}  // namespace

// There is no begin or end rendition, yet take still gets both parts with no text, and it relies
// on the start to learn the directory.
const OutputRow kAtomOutput = {
    .name = "Atom feed",
    .target = &OutputOptions::atom,
    .open = Open,
    .check =
        [](const OutputContext& context) {
          return CheckRenditionTarget("Atom feed goes to    : ", "cannot create Atom feed", context.options.atom);
        },
    .begin = nullptr,
    .records = RenderRecords,
    .end = nullptr,
    .from = nullptr,
    .convert = nullptr,
    .bytesPerRecord = 16,
    .ownThread = true,
    .countsNewFiles = false,
    .holdsFiles = false,
};
