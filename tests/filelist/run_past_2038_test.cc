// Whole runs on a clock past 2038 (15 March 2040, 10:20:30) with file dates
// on both sides of 19 January 2038, the end of a 32-bit time_t: the time of
// creation and the dates in the FILELIST's head and lines, the web pages and
// the JSON, the new-files marks of the last seven days, and the backup's
// file times past 2038 kept as FILDIR's. On a 32-bit machine they hold only
// with a 64-bit time_t.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <string>

#include "run_fixture.h"

namespace {

const char kBoard[] = R"(
bbs-name "Far Future BBS"
dir 0 "Around 2038"
cfg FilelistPath "C:\BBS\FILELIST.TXT"
cfg BackupPath "C:\BBS\FILDIR.BAK"
cfg LogoPath ""
cfg Sorted yes
cfg BackupFildir yes
cfg UpdateFilelistEntries no
file 0 BEFORE.ZIP desc="The last day of a 32-bit time" date=2038-01-19 size=1024 dl=1
file 0 AFTER.ZIP desc="The day after" date=2038-01-20 size=2048 dl=2
file 0 NEWYEAR.ZIP desc="Eight days before the run" date=2040-03-07 size=3072 dl=3
file 0 RECENT.ZIP desc="Five days before the run" date=2040-03-10 size=4096 dl=4
file 0 LATER.ZIP desc="Dated after the run" date=2040-03-20 size=5120 dl=5
)";

class RunPast2038Test : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    now_ = {2040, 3, 15, 10, 20, 30};
    // The creation time's UTC offset is the zone's: the run's is UTC.
    if (const char* zone = getenv("TZ")) oldZone_ = zone;
    setenv("TZ", "UTC0", 1);
    tzset();
  }
  void TearDown() override {
    if (oldZone_.empty())
      unsetenv("TZ");
    else
      setenv("TZ", oldZone_.c_str(), 1);
    tzset();
    RunFixture::TearDown();
  }
  std::string oldZone_;
};

// 1 February 2040, 12:00:00 UTC, in seconds since 1970: past 2^31.
constexpr int64_t kFildirTime = 2211883200;

TEST_F(RunPast2038Test, CreationTimeAndDatesInTheHeadThePagesAndTheJson) {
  MakeBoard(kBoard);
  const RunResult result = Run({"--html", BoardPath("web"), "--json", BoardPath("board.json"), "--new-days", "7",
                                "--new-list", BoardPath("NEW.TXT"), "VESKA.CFG"});
  ASSERT_EQ(result.exitCode, 0) << result.console;

  const std::string filelist = Filelist();
  EXPECT_NE(filelist.find("Listing created on 15/03/2040 at 10:20:30"), std::string::npos) << filelist;
  const struct {
    const char* name;
    const char* line;  // the date column of the file line
    const char* iso;   // the date in the JSON and the pages
    bool isNew;
  } files[] = {
      {"AFTER.ZIP", "20/01/38", "2038-01-20", false},   {"BEFORE.ZIP", "19/01/38", "2038-01-19", false},
      {"LATER.ZIP", "20/03/40", "2040-03-20", false},  // dated after the run: never new
      {"NEWYEAR.ZIP", "07/03/40", "2040-03-07", false}, {"RECENT.ZIP", "10/03/40", "2040-03-10", true},
  };
  EXPECT_EQ(ListedNames(filelist),
            (std::vector<std::string>{"AFTER.ZIP", "BEFORE.ZIP", "LATER.ZIP", "NEWYEAR.ZIP", "RECENT.ZIP"}));
  const std::string json = BoardFile("board.json");
  const std::string page = BoardFile("web/dir-000.html");
  const std::string index = BoardFile("web/index.html");
  EXPECT_NE(json.find("\"created\":\"2040-03-15T10:20:30+00:00\""), std::string::npos) << json;
  EXPECT_NE(index.find("datetime=\"2040-03-15T10:20:30+00:00\""), std::string::npos) << index;
  std::vector<std::string> newNames;
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const size_t line = filelist.find(f.name);
    ASSERT_NE(line, std::string::npos);
    EXPECT_EQ(filelist.substr(line + 14, 8), f.line) << filelist.substr(line, 60);
    const size_t entry = json.find(std::string("\"name\":\"") + f.name + "\"");
    ASSERT_NE(entry, std::string::npos) << json;
    const std::string object = json.substr(entry, json.find('}', entry) - entry);
    EXPECT_NE(object.find(std::string("\"date\":\"") + f.iso + "\""), std::string::npos) << object;
    EXPECT_NE(object.find(f.isNew ? "\"new\":true" : "\"new\":false"), std::string::npos) << object;
    EXPECT_NE(page.find(std::string("datetime=\"") + f.iso + "\""), std::string::npos) << f.iso;
    if (f.isNew) newNames.push_back(f.name);
  }
  EXPECT_EQ(ListedNames(BoardFile("NEW.TXT")), newNames);
}

TEST_F(RunPast2038Test, TheBackupKeepsFileTimesPast2038) {
  MakeBoard(kBoard);
  const timespec times[2] = {{kFildirTime, 0}, {kFildirTime, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, BoardPath("BBS/DATA/FILDIR").c_str(), times, 0), 0);
  const RunResult result = Run();
  ASSERT_EQ(result.exitCode, 0) << result.console;
  EXPECT_EQ(BoardFile("BBS/FILDIR.BAK"), BoardFile("BBS/DATA/FILDIR"));
  struct stat backup {};
  ASSERT_EQ(stat(BoardPath("BBS/FILDIR.BAK").c_str(), &backup), 0);
  EXPECT_EQ(static_cast<int64_t>(backup.st_mtim.tv_sec), kFildirTime);
}

}  // namespace
