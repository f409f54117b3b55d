// The directory loop seen through whole runs: visiting order, FILFAT's
// ranges and extension chains, the sorted sections, the pass's progress
// dots and a FILELIST on standard output.
#include <filesystem>

#include "run_fixture.h"
#include "shared/bytes.h"
#include "shared/fildir_record.h"

namespace {

// Settings put in front of each board. A later cfg line for the same setting wins, which is how a
// board turns sorting on or empties the FILELIST path.
const char kSettings[] = R"(
bbs-name "Loop BBS"
cfg FilelistPath "C:\BBS\FILELIST.TXT"
cfg LogoPath ""
cfg BackupFildir no
cfg UpdateFilelistEntries no
cfg Sorted no
)";

using Names = std::vector<std::string>;

// Each test describes a board in text, runs the program on it and reads the order of names or
// sections back from the FILELIST.
class RunDirectoryTest : public RunFixture {
 protected:
  // Builds the board anew and runs it, so one test can call this several times. Sections() and
  // Filelist() then speak of the latest run only.
  Names ListedAfter(const std::string& board) {
    MakeBoard(std::string(kSettings) + board);
    const RunResult run = Run();
    EXPECT_EQ(run.exitCode, 0) << run.console;
    return ListedNames(Filelist());
  }
  // The directory names of the section headers, in order.
  std::vector<std::string> Sections() const {
    std::vector<std::string> names;
    for (const std::string& line : SplitCrLf(Filelist())) {
      const size_t at = line.find("Directory: ");
      if (at == std::string::npos) continue;
      std::string name = line.substr(at + 11);
      // Drops the padding behind the name. For a blank name the search gives npos, and npos + 1 is
      // 0, so the whole name goes.
      name.erase(name.find_last_not_of(' ') + 1);
      names.push_back(name);
    }
    return names;
  }
};

TEST_F(RunDirectoryTest, VisitingOrder) {
  const char board[] = R"(
dir 0 Zero order=2
dir 1 One order=0
dir 2 Two order=1
file 0 A0.ZIP
file 1 A1.ZIP
file 2 A2.ZIP
)";
  // With L the order values decide: One has 0, Two has 1 and Zero has 2.
  EXPECT_EQ(ListedAfter(std::string(board) + "cfg DirOrder L\n"), (Names{"A1.ZIP", "A2.ZIP", "A0.ZIP"}));
  EXPECT_EQ(Sections(), (std::vector<std::string>{"One", "Two", "Zero"}));
  EXPECT_EQ(ListedAfter(std::string(board) + "cfg DirOrder F\n"), (Names{"A0.ZIP", "A1.ZIP", "A2.ZIP"}));
  // Only a capital F means the order of directory numbers; a small f gives the same result as L.
  EXPECT_EQ(ListedAfter(std::string(board) + "cfg DirOrder f\n"), (Names{"A1.ZIP", "A2.ZIP", "A0.ZIP"}));
  EXPECT_EQ(ListedAfter(std::string(board) + "cfg DirOrder F\nhighest-dir 0\n"), (Names{"A0.ZIP"}));
}

// A directory's files come from two places: first its range from FATstart to FATfinish, then the
// chain, read from FATextend to the end of FILDIR and filtered by directory number. In the first
// case FILDIR holds R0, OTHER, R1, C1A, C0A, C1B, C0B. Directory 0 takes the first two by range,
// OTHER included, then skips C1A and C1B in the chain.
TEST_F(RunDirectoryTest, RangesAndExtensionChains) {
  struct Case {
    const char* what;
    std::string board;
    Names listed;
  } cases[] = {
      {"range records are not tested against the directory, chain records are",
       "dir 0 Zero\ndir 1 One\nfile 0 R0.ZIP\nfile 0 OTHER.ZIP dirnum=1\nfile 1 R1.ZIP\n"
       "file 1 C1A.ZIP chain\nfile 0 C0A.ZIP chain\nfile 1 C1B.ZIP chain\nfile 0 C0B.ZIP chain\n",
       {"R0.ZIP", "OTHER.ZIP", "C0A.ZIP", "C0B.ZIP", "R1.ZIP", "C1A.ZIP", "C1B.ZIP"}},
      {"FATstart -1: the directory's chain is not read either",
       "dir 0 Zero\ndir 1 One\nfile 0 R0.ZIP\nfile 1 R1.ZIP\nfile 1 C1.ZIP chain\nfat 1 start=-1\n",
       {"R0.ZIP"}},
      {"FATstart above FATfinish: no range, the chain is read",
       "dir 0 Zero\nfile 0 R0.ZIP\nfile 0 R1.ZIP\nfile 0 C0.ZIP chain\nfat 0 start=1 finish=0\n",
       {"C0.ZIP"}},
      {"the chain starts at FATextend",
       "dir 0 Zero\nfile 0 C0A.ZIP chain\nfile 0 C0B.ZIP chain\nfile 0 C0C.ZIP chain\nfat 0 extend=1\n",
       {"C0B.ZIP", "C0C.ZIP"}},
      {"a chain starting inside the range lists a range record twice",
       "dir 0 Zero\nfile 0 R0.ZIP\nfile 0 R1.ZIP\nfat 0 extend=1\n",
       {"R0.ZIP", "R1.ZIP", "R1.ZIP"}},
      {"negative FATextend: empty chain",
       "dir 0 Zero\nfile 0 R0.ZIP\nfile 0 C0.ZIP chain\nfat 0 extend=-5\n",
       {"R0.ZIP"}},
      {"FATextend behind the end of FILDIR: empty chain",
       "dir 0 Zero\nfile 0 R0.ZIP\nfile 0 C0.ZIP chain\nfat 0 extend=99\n",
       {"R0.ZIP"}},
      {"the chain ends with the last whole record",
       "dir 0 Zero\nfile 0 R0.ZIP\nfile 0 C0.ZIP chain\nfildir-tail 100\n",
       {"R0.ZIP", "C0.ZIP"}},
      {"an excluded directory is not visited",
       "dir 0 Zero\ndir 1 One\nfile 0 R0.ZIP\nfile 1 R1.ZIP\nfile 1 C1.ZIP chain\ncfg DirExcluded 1\n",
       {"R0.ZIP"}},
      {"a directory visited twice is listed twice",
       "dir 0 Zero\ndir 1 One\nfile 0 R0.ZIP\nfile 0 C0.ZIP chain\nhighest-dir 1\nmbbs-raw 8312 00\n",
       {"R0.ZIP", "C0.ZIP", "R0.ZIP", "C0.ZIP"}},
  };
  for (const LoopWay& way : kLoopWays) {
    // Lives to the end of the loop body, so that one way of looping is in force for all the cases.
    // Each way has to list the same names.
    const UseLoopWay using_(way);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(way.name) + ": " + c.what);
      EXPECT_EQ(ListedAfter(c.board), c.listed);
    }
  }
}

// The pass notes the chain records and the loop reads them again: one deleted
// or moved to another directory since is left out (a record is not looked for
// in a chain it was not in when the pass read it), and records written behind
// the end the pass saw are looked at too.
TEST_F(RunDirectoryTest, ChainChangedBetweenThePassAndTheLoop) {
  // FILDIR holds R0, R1, C0A, C1A and C0B as records 0 to 4; the offsets in the changes below
  // count on this order.
  const std::string board =
      "dir 0 Zero\ndir 1 One\nfile 0 R0.ZIP\nfile 1 R1.ZIP\n"
      "file 0 C0A.ZIP chain\nfile 1 C1A.ZIP chain\nfile 0 C0B.ZIP chain\n";
  for (const LoopWay& way : kLoopWays) {
    SCOPED_TRACE(way.name);
    MakeBoard(std::string(kSettings) + board);
    // Called during Run(), when the pass has read the chain and the loop has not yet begun. The
    // board has to exist by then, as the change starts from its FILDIR.
    SetBetweenPassAndLoopForTests([this] {
      std::string fildir = BoardFile("BBS/DATA/FILDIR");
      const std::string appended = fildir.substr(4 * kFildirRecordSize, kFildirRecordSize);  // C0B.ZIP
      fildir += appended;
      // Taken after the append, which may move the string's bytes and leave an earlier pointer
      // dangling.
      auto* raw = reinterpret_cast<uint8_t*>(fildir.data());
      WritePString(raw + 5 * kFildirRecordSize, FildirOffset::FileName, kFileNameCapacity, "C0NEW.ZIP");
      WritePString(raw + 2 * kFildirRecordSize, FildirOffset::FileName, kFileNameCapacity, "");  // C0A deleted
      WriteU16(raw + 3 * kFildirRecordSize, FildirOffset::DirNumber, 0);                         // C1A moved to 0
      WriteBoardFile("BBS/DATA/FILDIR", fildir);
    });
    const UseLoopWay using_(way);
    const RunResult run = Run();
    // Cleared before the checks, so that no later run calls a function that still refers to this
    // test.
    SetBetweenPassAndLoopForTests({});
    EXPECT_EQ(run.exitCode, 0) << run.console;
    // C1A is in neither section: directory 1 finds it moved away, and directory 0 does not look
    // for it. The appended copy is found under its new name, behind C0B.
    EXPECT_EQ(ListedNames(Filelist()), (Names{"R0.ZIP", "C0B.ZIP", "C0NEW.ZIP", "R1.ZIP"}));
  }
}

TEST_F(RunDirectoryTest, SortedSections) {
  // The descriptions carry the record number, the only way to tell the two equal names apart in
  // the listing.
  std::string range;  // records 0 to 20 of directory 0; 10 and 20 are both DUP.ZIP
  for (int n = 0; n <= 20; ++n) {
    const std::string name = n == 10 || n == 20 ? "DUP.ZIP" : "F" + std::to_string(100 + n) + ".ZIP";
    range += "file 0 " + name + " desc=\"record " + std::to_string(n) + "\"\n";
  }
  const std::string board = "cfg Sorted yes\ndir 0 Zero\ndir 1 One\ndir 2 Two\ndir 3 Three\n" + range +
                            "file 1 ZIP.ZIP\nfile 1 ARC.ZIP\nfile 1 READ.ME\nfile 1 MID.ZIP\nfile 1 READ\n"
                            "file 1 a.zip\nfile 1 B.ZIP\nfile 2 HIDDEN.ZIP listable=0\n"
                            "file 3 ONLY.ZIP chain\nfile 1 CHAINED.ZIP chain\n";
  const Names listed = ListedAfter(board);
  Names expected;
  for (int n = 0; n <= 20; ++n)
    if (n == 0) expected.push_back("DUP.ZIP"), expected.push_back("DUP.ZIP");
  // F110 and F120 are missing because records 10 and 20 bear the other name.
  for (int n = 0; n <= 19; ++n)
    if (n != 10) expected.push_back("F" + std::to_string(100 + n) + ".ZIP");
  // Names sort by byte value: READ comes before the longer READ.ME, and the lower-case a.zip
  // behind all the capitals. CHAINED.ZIP comes from the chain yet stands among the range's files,
  // so both are sorted together.
  for (const char* name : {"ARC.ZIP", "B.ZIP", "CHAINED.ZIP", "MID.ZIP", "READ", "READ.ME", "ZIP.ZIP", "a.zip"})
    expected.push_back(name);
  // Directory Three has no range, only this chain record, and still gets its section.
  expected.push_back("ONLY.ZIP");
  EXPECT_EQ(listed, expected);
  // Equal names: the one visited last (record 20) comes first.
  const std::string filelist = Filelist();
  EXPECT_LT(filelist.find("record 20"), filelist.find("record 10"));
  // Directory Two has no listed file: neither header nor lines.
  EXPECT_EQ(Sections(), (std::vector<std::string>{"Zero", "One", "Three"}));
}

// Two dots stand for each block of up to 201 records, and an empty FILDIR still shows one pair.
// Record 202 begins a second block and brings the count to four.
TEST_F(RunDirectoryTest, PassDotsPerBlockOf201Records) {
  struct Case {
    int records;
    const char* dots;
  } cases[] = {{0, ".."}, {201, ".."}, {202, "...."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    std::string board = "dir 0 Zero\n";
    // Records without a name are read by the pass but not listed, so the number of records changes
    // nothing but the dots.
    for (int n = 0; n < c.records; ++n) board += "file 0 \"\"\n";
    MakeBoard(std::string(kSettings) + board);
    const RunResult run = Run();
    EXPECT_EQ(run.exitCode, 0);
    // The dots are looked for together with the line ends around them, so one too many would fail
    // as well as one too few.
    EXPECT_NE(run.console.find(std::string("Reading C:\\BBS\\DATA\\FILDIR\n") + c.dots +
                               "\n\nBuilding filelist "
                               "C:\\BBS\\FILELIST.TXT\n\n\nAll done!"),
              std::string::npos)
        << run.console;
  }
}

TEST_F(RunDirectoryTest, EmptyFilelistPathWritesToStandardOutput) {
  MakeBoard(std::string(kSettings) + "cfg FilelistPath \"\"\ndir 0 Zero\nfile 0 ONE.ZIP desc=\"The one\"\n");
  // Run() hands back the console text separately, so the FILELIST has to be caught from the
  // process's real standard output.
  testing::internal::CaptureStdout();
  const RunResult run = Run();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ListedNames(out), (Names{"ONE.ZIP"}));
  // The lines keep their CR LF ends on standard output too.
  EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
  EXPECT_NE(run.console.find("\nBuilding filelist \n"), std::string::npos) << run.console;
}

TEST_F(RunDirectoryTest, LowerCaseFilesOnDisk) {
  MakeBoard(std::string(kSettings) + "lowercase-files yes\ndir 0 Zero\nfile 0 ONE.ZIP\n");
  // Makes sure the board really has lower-case names; otherwise the run would prove nothing about
  // finding them.
  ASSERT_TRUE(std::filesystem::exists(BoardPath("bbs/data/fildir")));
  const RunResult run = Run({"veska.cfg"});
  EXPECT_EQ(run.exitCode, 0) << run.console;
  EXPECT_NE(run.console.find("configuration file : VESKA.CFG\n"), std::string::npos);
  // The existing folder is found as bbs, while the newly made file takes the capitals of the
  // configured path.
  EXPECT_EQ(ListedNames(BoardFile("bbs/FILELIST.TXT")), (Names{"ONE.ZIP"}));
}

}  // namespace
