// The Atom feed of new uploads (Atom 1.0): the board's newest listed files,
// newest first, at most a set number of them. Its texts are the board's
// bytes as the web pages show them (the run's code page, XML-escaped,
// control bytes as the PC screen's glyphs), so nothing from the board
// becomes markup. An entry's id is made of the board's name, the file's
// directory, name and date: the same file of the same upload date keeps
// its id from run to run, a new upload of it gets a new one.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "filelist/outputs/rendition.h"
#include "filelist/outputs/web/row_anchor.h"
#include "shared/clock.h"
#include "shared/text.h"

constexpr int kDefaultAtomEntries = 50;
constexpr int kMaxAtomEntries = 1000;

// The site URL as given to --site-url, ending in "/": false when it is not
// an http:// or https:// URL with a host (or holds bytes a URL cannot, a
// query or a fragment, to which page names could not be joined).
bool NormalSiteUrl(const std::string& given, std::string& url);

struct AtomFeedFacts {
  Text bbsName;
  LocalDateTime created{};
  int createdOffset = 0;   // minutes ahead of UTC at created
  std::string siteUrl;     // ends in "/"; empty: no links
  std::string feedName;    // the feed's own file name, joined to siteUrl for its self link
  int64_t pageSize = 500;  // files on a web page, for the links to their rows
};

// A file of the feed, copied from its listed record.
struct AtomEntry {
  unsigned dir = 0;
  Text dirName;
  std::string name, description;
  CalendarDate date;
  uint64_t order = 0;      // its place in the listing: the earlier first among files of one date
  int64_t position = 0;    // its row among its directory's listed files (0 = the first)
  std::string anchor;      // its row's anchor on the web pages
  int midnightOffset = 0;  // minutes ahead of UTC at the local midnight of its date
};

// Whether a file of that date goes into the feed on a run at now: not in
// the future, and not before the cut-off days back (on the cut-off day
// itself only when the run starts at midnight, as the new-files list).
bool AtomDateWanted(const CalendarDate& date, const LocalDateTime& now, int days);

// The newest limit entries offered, kept as they come.
struct AtomSelection {
  size_t limit = kDefaultAtomEntries;
  std::vector<AtomEntry> kept;  // a heap, the oldest on top
};
// Whether an entry of that date and order would be kept (so that its
// texts are copied only then).
bool AtomWouldKeep(const AtomSelection& selection, const CalendarDate& date, uint64_t order);
void OfferAtomEntry(AtomSelection& selection, AtomEntry entry);
// The entries kept, newest first; the selection is left empty.
std::vector<AtomEntry> NewestFirst(AtomSelection& selection);

// The feed's files gathered from every listed file in the listing's order:
// each file's row on the web pages counted (its position and anchor, when
// the feed links to the rows), the newest kept.
struct AtomCollector {
  AtomSelection selection;
  CalendarDate today, cutOff;  // the dates a file may have: cutOff (at midnight only) to today
  bool cutOffDayIn = false;
  bool links = false;  // positions and anchors wanted
  unsigned dir = 0;
  Text dirName;
  int64_t rows = 0;  // the directory's files so far
  RowAnchors anchors;
  uint64_t order = 0;
  std::string scratch;  // a row's base anchor
};
void StartAtomCollector(AtomCollector& collector, const LocalDateTime& now, int days, size_t limit, bool links);
void AtomCollectDirectory(AtomCollector& collector, unsigned dir, const Text& name);
// A listed file of the directory that cannot be in the feed: its row is
// counted.
void AtomCountFile(AtomCollector& collector, std::string_view name);
// The next listed file of the directory, its date as stored.
void AtomCollectFile(AtomCollector& collector, std::string_view name, std::string_view description, uint8_t day,
                     uint8_t month, uint8_t year);

// YYYY-MM-DDTHH:MM:SS+hh:mm.
std::string AtomTime(const LocalDateTime& moment, int offsetMinutes);
// urn:uuid:... of the entry's board, directory, name and date.
std::string AtomEntryId(const Text& bbsName, unsigned dir, std::string_view name, const CalendarDate& date);

// The document: its start (the feed's own elements, updated being the
// creation time), the entries, its end.
std::string AtomFeedStart(const AtomFeedFacts& facts);
void AppendAtomEntry(std::string& out, const AtomFeedFacts& facts, const AtomEntry& entry);
std::string AtomFeedEnd();
// The whole document of the entries.
std::string AtomFeed(const AtomFeedFacts& facts, const std::vector<AtomEntry>& entries);
