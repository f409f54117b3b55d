// What the command line says about the outputs beside the FILELIST: where
// each goes (empty: not written) and their settings. The run's options
// hold these with its own.
#pragma once
#include <cstdint>
#include <string>

struct OutputOptions {
  std::string html;      // folder of the web pages
  std::string htmlPage;  // files per page, as given
  std::string json;
  std::string utf8;
  std::string newList;
  std::string newDays;         // as given
  std::string zip;             // the FILELIST zipped
  std::string atom;            // the feed of new uploads
  std::string atomEntries;     // as given
  std::string siteUrl;         // as given
  int64_t htmlPageSize = 500;  // from htmlPage
  int newDaysCount = 7;        // from newDays
  int atomEntriesCount = 50;   // from atomEntries
  std::string siteBase;        // siteUrl ending in "/"
};

// --new-days given: the web pages and the JSON mark the new files.
inline bool NewMarksAsked(const OutputOptions& options) { return !options.newDays.empty(); }
