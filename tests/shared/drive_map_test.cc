// The drive mapping file: its lines, when it is trusted, and how it sits
// beside QZ_DRIVE_X.
#include "shared/drive_map.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shared/cause_line.h"
#include "shared/dospath.h"
#include "shared/open_cause.h"
#include "shared/program_exit.h"
#include "support/console_capture.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

// The error is matched in full, including the line number.
struct ParseCase {
  const char* text;
  const char* error;  // "" when the text is good
};

TEST(DriveMapParse, GoodLinesAndTheFaultyLineNamed) {
  const ParseCase cases[] = {
      {"", ""},
      {"# the board\n\nC=/srv/bbs/c\n", ""},
      {"  c = /srv/bbs/c  \r\n\t# indented comment\nD=/srv/with # hash\n", ""},
      {"C=/srv/bbs/c", ""},  // no newline at the end
      {"C=/a\nC /b\n", "line 2: expected X=/host/folder"},
      {"CD=/a\n", "line 1: 'CD' is not a drive letter A to Z"},
      {"1=/a\n", "line 1: '1' is not a drive letter A to Z"},
      {"=/a\n", "line 1: '' is not a drive letter A to Z"},
      {"\n\nE=\n", "line 3: no folder for drive E:"},
      {"E=srv/e\n", "line 1: the folder of drive E: is not an absolute path"},
      {"C=/a\n#\nc=/b\n", "line 3: drive C: is mapped again (first on line 1)"},
  };
  for (const ParseCase& c : cases) {
    DriveFolders folders;
    // A marker in the place of Z:, which no row maps. It shows that a faulty text leaves the
    // folders alone, even when good lines came before the bad one.
    folders[25] = "kept";
    std::string error;
    const bool good = ParseDriveMap(c.text, folders, error);
    EXPECT_EQ(good, *c.error == '\0') << c.text;
    // The error text is compared for faulty input only; nothing is required of it after success.
    EXPECT_EQ(good ? "" : error, c.error) << c.text;
    if (!good) EXPECT_EQ(folders[25], "kept") << "a faulty text changed the folders: " << c.text;
  }
}

TEST(DriveMapParse, FoldersByLetter) {
  DriveFolders folders;
  std::string error;
  // Letters index the array from A = 0, so C is 2 and Z is 25. The blank inside "/z z/" and its
  // trailing slash are kept.
  ASSERT_TRUE(ParseDriveMap("  c = /srv/bbs/c  \r\nZ=/z z/\nd=/srv/with # hash\n", folders, error)) << error;
  EXPECT_EQ(folders[2], "/srv/bbs/c");
  EXPECT_EQ(folders[3], "/srv/with # hash");
  EXPECT_EQ(folders[25], "/z z/");
  EXPECT_EQ(folders[0], "");
}

class DriveMapFileTest : public ::testing::Test {
 protected:
  // Another user must be able to pass through the folder, as the unprivileged test reads files in
  // it.
  void SetUp() override { chmod(dir_.path.c_str(), 0755); }
  // Writes a file that passes every check. Its mode is set explicitly, because the umask would
  // otherwise decide who may write to it.
  std::string Good(const std::string& name) {
    const std::string path = dir_.Write(name, "C=/srv/bbs/c\n");
    chmod(path.c_str(), 0644);
    return path;
  }
  // "" when the file is read; else the reason it was refused.
  std::string Refusal(const std::string& path) {
    DriveFolders folders;
    std::string error;
    if (!ReadDriveMapFile(path, folders, error)) return error;
    // A file that was read but gave the wrong folder returns a text too, so an empty result means
    // both accepted and parsed correctly.
    return folders[2] == "/srv/bbs/c" ? "" : "read, but C: is '" + folders[2] + "'";
  }
  TempDir dir_;
};

TEST_F(DriveMapFileTest, OnlyAFileNoOneElseCanHaveWrittenIsRead) {
  EXPECT_EQ(Refusal(Good("drives")), "");
  // Writable by the group, by others, and by both.
  for (mode_t mode : {0664, 0646, 0666}) {
    // Good puts the mode back to 0644 in each round before it is loosened again.
    chmod(Good("loose").c_str(), mode);
    EXPECT_EQ(Refusal(dir_.Path("loose")), "writable by its group or by others") << std::oct << mode;
  }
  EXPECT_EQ(Refusal(dir_.Path("none")), "No such file or directory");
  dir_.Write("folder/x", "");
  EXPECT_EQ(Refusal(dir_.Path("folder")), "a folder, not a regular file");
  ASSERT_EQ(mkfifo(dir_.Path("fifo").c_str(), 0644), 0);
  EXPECT_EQ(Refusal(dir_.Path("fifo")), "a FIFO, not a regular file");  // opened without waiting for a writer
  ASSERT_EQ(symlink(Good("target").c_str(), dir_.Path("own-link").c_str()), 0);
  EXPECT_EQ(Refusal(dir_.Path("own-link")), "");
  // The link is the user's own and is followed; what counts is the kind of file at its end.
  ASSERT_EQ(symlink("/dev/zero", dir_.Path("device-link").c_str()), 0);
  EXPECT_EQ(Refusal(dir_.Path("device-link")), "a character device, not a regular file");
  DriveFolders folders;
  std::string error;
  // The permissions are in order, so the refusal comes from the text and carries the parser's line
  // number.
  chmod(dir_.Write("bad", "C=/a\nC:/b\n").c_str(), 0644);
  EXPECT_FALSE(ReadDriveMapFile(dir_.Path("bad"), folders, error));
  EXPECT_EQ(error, "line 2: expected X=/host/folder");
}

// Another user's file, or another user's link to a good file, could remap
// C: for a job running as root.
TEST_F(DriveMapFileTest, AnotherUsersFileOrLinkIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to hand a file to another user";
  const std::string nobody = "nobody (uid " + std::to_string(NobodyUid()) + ")";
  const std::string notFollowed = ": not followed, as it belongs to neither root nor the running user";
  const std::string file = Good("theirs");
  ASSERT_EQ(chown(file.c_str(), NobodyUid(), NogroupGid()), 0);
  EXPECT_EQ(Refusal(file), "owned by " + nobody + ", neither root nor the running user");
  // The file is good and only the link is foreign, which leaves the link's owner as the sole
  // ground for refusal.
  ASSERT_EQ(symlink(Good("mine").c_str(), dir_.Path("their-link").c_str()), 0);
  ASSERT_EQ(lchown(dir_.Path("their-link").c_str(), NobodyUid(), NogroupGid()), 0);
  EXPECT_EQ(Refusal(dir_.Path("their-link")), "a link owned by " + nobody + notFollowed);
  // A link of theirs on the way to the file, too.
  Good("etc/drives");
  ASSERT_EQ(symlink(dir_.Path("etc").c_str(), dir_.Path("their-folder").c_str()), 0);
  ASSERT_EQ(lchown(dir_.Path("their-folder").c_str(), NobodyUid(), NogroupGid()), 0);
  EXPECT_EQ(Refusal(dir_.Path("their-folder/drives")), "a link owned by " + nobody + notFollowed);
  // The same file is read when reached without the foreign link, so nothing but the way to it was
  // at fault.
  EXPECT_EQ(Refusal(dir_.Path("etc/drives")), "");
}

// For an unprivileged user, root's file and the user's own are both good.
TEST_F(DriveMapFileTest, AnUnprivilegedUserTrustsRootAndItself) {
  const std::string roots = Good("roots");
  const std::string own = Good("own");
  GiveToNobody(own);
  // The function run unprivileged answers with a bool, so both refusals are folded into one
  // result.
  EXPECT_TRUE(RunUnprivileged([&] { return Refusal(roots).empty() && Refusal(own).empty(); }));
}

// Clears the variables and points the system file at a name in the test folder that doesn't exist
// yet, so a mapping on the host has no influence. Tests that change the named or system file after
// a look-up call SetSystemDriveMapForTests again, since the map is read once and would otherwise
// stay as loaded.
class DriveFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chmod(dir_.path.c_str(), 0755);
    unsetenv("QZ_DRIVES");
    unsetenv("QZ_DRIVE_C");
    unsetenv("QZ_DRIVE_D");
    SetSystemDriveMapForTests(dir_.Path("etc-drives"));
  }
  void TearDown() override {
    unsetenv("QZ_DRIVES");
    unsetenv("QZ_DRIVE_C");
    unsetenv("QZ_DRIVE_D");
    SetSystemDriveMapForTests("");
  }
  std::string MapFile(const std::string& name, const std::string& text) {
    const std::string path = dir_.Write(name, text);
    chmod(path.c_str(), 0644);
    return path;
  }
  TempDir dir_;
};

TEST_F(DriveFolderTest, EnvironmentWinsPerLetterOverTheNamedFile) {
  setenv("QZ_DRIVES", MapFile("drives", "C=/from/file/c\nD=/from/file/d\n").c_str(), 1);
  setenv("QZ_DRIVE_C", "/from/env/c", 1);
  setenv("QZ_DRIVE_D", "", 1);  // empty: as if not set
  EXPECT_EQ(DriveFolder('C'), "/from/env/c");
  EXPECT_EQ(DriveFolder('d'), "/from/file/d");
  // A letter found in neither place gives an empty folder and not an error.
  EXPECT_EQ(DriveFolder('E'), "");
}

TEST_F(DriveFolderTest, SystemFileOnlyWhenNoneIsNamed) {
  // A missing system file just means that nothing is mapped, unlike a missing file named by
  // QZ_DRIVES, which stops the program.
  EXPECT_EQ(DriveMapPath(), "");
  EXPECT_EQ(DriveFolder('C'), "");
  MapFile("etc-drives", "C=/system/c\n");
  SetSystemDriveMapForTests(dir_.Path("etc-drives"));
  EXPECT_EQ(DriveMapPath(), dir_.Path("etc-drives"));
  EXPECT_EQ(DriveFolder('C'), "/system/c");
  setenv("QZ_DRIVES", MapFile("named", "D=/named/d\n").c_str(), 1);
  SetSystemDriveMapForTests(dir_.Path("etc-drives"));
  // The named file replaces the system file as a whole: C: is not looked up there although it has
  // a line for it.
  EXPECT_EQ(DriveFolder('C'), "");
  EXPECT_EQ(DriveFolder('D'), "/named/d");
}

TEST_F(DriveFolderTest, TheFileIsReadOncePerProcess) {
  const std::string path = MapFile("drives", "C=/first\n");
  setenv("QZ_DRIVES", path.c_str(), 1);
  // The load happens here, so rewriting the file afterwards has no effect on the look-up.
  LoadDriveMap();
  MapFile("drives", "C=/second\n");
  EXPECT_EQ(DriveFolder('C'), "/first");
}

TEST_F(DriveFolderTest, AFaultyFileStopsWithExitCodeOneNamingFileAndLine) {
  const std::string path = MapFile("drives", "# board\nC=/srv/c\nD\n");
  setenv("QZ_DRIVES", path.c_str(), 1);
  std::string causes;
  // The capture writes into this local string, so it is switched off at the end of the test,
  // before the string goes away.
  SetCauseCaptureForTests(&causes);
  EXPECT_EQ(ExitCodeOf([] { LoadDriveMap(); }), 1);
  EXPECT_EQ(causes,
            std::string(CauseProgram()) + ": drive mapping file " + path + ": line 3: expected X=/host/folder\n");
  setenv("QZ_DRIVES", dir_.Path("missing").c_str(), 1);
  // Same path as before; the call makes the second LoadDriveMap read anew instead of keeping what
  // the first one left.
  SetSystemDriveMapForTests(dir_.Path("etc-drives"));
  EXPECT_EQ(ExitCodeOf([] { LoadDriveMap(); }), 1) << "a named file that is missing is a fault";
  SetCauseCaptureForTests(nullptr);
}

TEST_F(DriveFolderTest, TheResolverAndTheCauseLinesMapLettersFromTheFile) {
  TempDir board;
  board.Write("BBS/FILDIR.DAT", "x");
  setenv("QZ_DRIVES", MapFile("drives", "C=" + board.path + "\n").c_str(), 1);
  EXPECT_EQ(ResolveExisting("C:\\BBS\\FILDIR.DAT"), board.Path("BBS/FILDIR.DAT"));
  EXPECT_EQ(ResolveExisting("D:\\BBS\\FILDIR.DAT"), "");
  // 0 means that the letter is mapped. An unmapped one comes back as a capital, so "d:" gives 'D'.
  EXPECT_EQ(UnmappedDrive("C:\\BBS\\FILDIR.DAT"), 0) << "the cause line calls a file-mapped drive unmapped";
  EXPECT_EQ(UnmappedDrive("d:\\BBS\\FILDIR.DAT"), 'D');
}

}  // namespace
