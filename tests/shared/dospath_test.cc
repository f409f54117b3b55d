// The one resolver from DOS names to host paths.
#include "shared/dospath.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "shared/text.h"
#include "support/temp_dir.h"

namespace {

// Builds small trees in a temporary folder, maps drive C: to it through QZ_DRIVE_C, and checks
// which host path a DOS name leads to. The first tests compare plain path strings, where an empty
// one means not found. ResolverWalkTest keeps the same tree and mapping but looks at whole
// entries: a look-up fills in an outcome, and OpenEntry may then still refuse the entry and write
// its reason into that outcome. Some tests change the mapping or the current folder, which belong
// to the whole process. Cases that need files or links of another user run only as root.
class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names on disk are in lower or mixed case, so an upper-case DOS name finds them only if
    // every part is matched without regard to case.
    dir_.Write("bbs/data/fildir.dat", "x");
    dir_.Write("bbs/data/Filfat.dat", "x");
    setenv("QZ_DRIVE_C", dir_.path.c_str(), 1);
    // A mapping of Q: inherited from the environment would make the cases for an unmapped drive
    // look into a real folder.
    unsetenv("QZ_DRIVE_Q");
  }
  void TearDown() override { unsetenv("QZ_DRIVE_C"); }
  TempDir dir_;
};

TEST_F(DosPathTest, DriveAndBothSeparatorsCaseInsensitively) {
  const std::string fildir = dir_.Path("bbs/data/fildir.dat");
  // A doubled separator counts as one, and "C:BBS" without a separator starts at the root of the
  // drive, just as "C:\BBS" does.
  const char* names[] = {"C:\\BBS\\DATA\\FILDIR.DAT", "c:/bbs/data/fildir.dat", "C:\\bbs/Data\\\\FilDir.Dat",
                         "C:BBS\\DATA\\FILDIR.DAT"};
  for (const char* name : names) EXPECT_EQ(std::filesystem::path(ResolveExisting(name)), fildir) << name;
  // A host path without a drive letter is walked from the host's root. Here it is upper-cased as a
  // whole, so the parts above the test's own folders have to be matched without regard to case
  // too.
  EXPECT_EQ(std::filesystem::path(ResolveExisting(Upper_String(dir_.Path("bbs/data/FILFAT.DAT")))),
            dir_.Path("bbs/data/Filfat.dat"));
}

TEST_F(DosPathTest, UnmappedDriveAndMissingNamesAreNotFound) {
  EXPECT_EQ(ResolveExisting("Q:\\BBS\\DATA\\FILDIR.DAT"), "");
  EXPECT_EQ(ResolveExisting("C:\\BBS\\NONE\\FILDIR.DAT"), "");
  EXPECT_EQ(ResolveExisting("C:\\BBS\\DATA\\NONE.DAT"), "");
  EXPECT_EQ(ResolveExisting(""), "");
  EXPECT_EQ(ResolveForCreate("Q:\\NEW.TXT"), "");
  // Only the last part of a name to be created may be missing; its folder has to exist. A name
  // that ends in a separator has no last part, so it gives nothing either, although the folder
  // exists.
  EXPECT_EQ(ResolveForCreate("C:\\NONE\\NEW.TXT"), "");
  EXPECT_EQ(ResolveForCreate("C:\\BBS\\"), "");
}

TEST_F(DosPathTest, ExactNameWinsThenTheFirstVariantInByteOrder) {
  dir_.Write("v/README", "1");
  dir_.Write("v/ReadMe", "2");
  dir_.Write("v/readme", "3");
  EXPECT_EQ(std::filesystem::path(ResolveExisting("C:\\v\\readme")), dir_.Path("v/readme"));
  EXPECT_EQ(std::filesystem::path(ResolveExisting("C:\\v\\README")), dir_.Path("v/README"));
  // No entry is spelled like this, so all three are variants. README comes before ReadMe at the
  // second byte (0x45 before 0x65), and both come before readme. A fixed order keeps the result
  // independent of the order in which the folder lists its entries.
  EXPECT_EQ(std::filesystem::path(ResolveExisting("C:\\v\\rEADME")), dir_.Path("v/README"));  // "R" < "r"
}

TEST_F(DosPathTest, CreateInACaseFoldedFolderReplacesAnExistingVariant) {
  // The folders take their spelling from the disk, and a new file keeps the spelling that was
  // asked for.
  EXPECT_EQ(std::filesystem::path(ResolveForCreate("C:\\BBS\\DATA\\FILELIST.TXT")), dir_.Path("bbs/data/FILELIST.TXT"));
  // An existing variant gives its own name, so that writing replaces it instead of leaving two
  // files that differ only in case.
  EXPECT_EQ(std::filesystem::path(ResolveForCreate("C:\\BBS\\DATA\\FILFAT.DAT")), dir_.Path("bbs/data/Filfat.dat"));
}

TEST_F(DosPathTest, CreatePassesOverAFolderThatDiffersOnlyInCase) {
  std::filesystem::create_directories(dir_.Path("out/FILELIST.TXT"));
  // A folder cannot be replaced by a file, so the variant FILELIST.TXT does not count and the name
  // stays as it was given.
  EXPECT_EQ(std::filesystem::path(ResolveForCreate("C:\\OUT\\FileList.txt")), dir_.Path("out/FileList.txt"));
  dir_.Write("out/filelist.txt", "old");
  // Now a file is among the variants and is chosen, even though the folder's name comes first in
  // byte order.
  EXPECT_EQ(std::filesystem::path(ResolveForCreate("C:\\OUT\\FileList.txt")), dir_.Path("out/filelist.txt"));
}

TEST_F(DosPathTest, NationalLettersMatchTheirCapitals) {
  dir_.Write("bbs/\x84rlig/\x94l.txt", "x");  // code page bytes of a and o with dots, lower case
  // The pairs are 0x84 with 0x8E and 0x94 with 0x99. Folding only A to Z would leave them
  // different. The names on disk hold these raw bytes, not UTF-8.
  EXPECT_EQ(std::filesystem::path(ResolveExisting("C:\\BBS\\\x8eRLIG\\\x99L.TXT")),
            dir_.Path("bbs/\x84rlig/\x94l.txt"));
}

TEST_F(DosPathTest, RelativeNamesStartInTheCurrentFolder) {
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path);
  EXPECT_EQ(std::filesystem::path(ResolveExisting("BBS\\DATA\\FILDIR.DAT")), "./bbs/data/fildir.dat");
  // The current folder belongs to the whole process and TearDown does not restore it. The check
  // above is an EXPECT, so this line is reached even when it fails.
  std::filesystem::current_path(old);
}

// ".." of a name with a drive letter stays on the drive; a name without one
// is the sysop's host path and keeps its meaning; a name from the board's
// data without one stays in the current folder.
TEST_F(DosPathTest, DotDotNeverLeavesTheDrive) {
  dir_.Write("secret", "outside");
  dir_.Write("bbs/secret", "on the drive");
  // The drive's root is moved down to bbs, which leaves one file called secret inside the drive
  // and another just above it. A ".." that climbed too far would find the outer one and give a
  // different path.
  setenv("QZ_DRIVE_C", dir_.Path("bbs").c_str(), 1);
  const struct {
    const char* name;
    const char* found;  // relative to the test folder; "" = not found
  } cases[] = {
      {"C:\\..\\..\\SECRET", "bbs/secret"},
      {"C:\\..\\SECRET", "bbs/secret"},
      {"C:/DATA/../../../secret", "bbs/secret"},
      {"C:\\DATA\\.\\..\\DATA\\FILDIR.DAT", "bbs/data/fildir.dat"},
      {"C:..\\SECRET", "bbs/secret"},
      {"C:\\..\\..\\NONE", ""},
  };
  // In "C:/DATA/../../../secret" the first ".." goes back from DATA to the root, the other two
  // stay there, and secret is then found in bbs.
  for (const auto& c : cases) {
    const std::string found = ResolveExisting(c.name);
    if (*c.found == '\0')
      EXPECT_EQ(found, "") << c.name;
    else
      EXPECT_EQ(std::filesystem::path(found).lexically_normal(), dir_.Path(c.found)) << c.name;
  }
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir_.Path("bbs"));
  // The same climb gives two results: the plain host path reaches the file above the current
  // folder, while the confined name loses both ".." parts and finds the one inside it.
  EXPECT_EQ(std::filesystem::path(ResolveExisting("../secret")).lexically_normal(), "../secret");
  EXPECT_EQ(std::filesystem::path(ResolveExisting(ConfinedBoardName("..\\..\\secret"))), "./secret");
  std::filesystem::current_path(old);
}

TEST_F(DosPathTest, BoardNamesWithoutADriveStayInTheCurrentFolder) {
  const struct {
    const char* name;
    const char* confined;
  } cases[] = {
      {"..\\..\\vault\\secret", "vault\\secret"},
      {"\\vault\\secret", "vault\\secret"},
      {"/etc/shadow", "etc\\shadow"},
      {"FILES\\..\\..\\X.ZIP", "X.ZIP"},
      {"FILES\\.\\X.ZIP", "FILES\\X.ZIP"},
      {"FILES\\", "FILES\\"},
      {"..", ""},
      {"", ""},
      {"C:\\..\\..\\X", "C:\\..\\..\\X"},  // the drive keeps it: its ".." stays at the drive's root
  };
  // In "FILES\..\..\X.ZIP" the first ".." takes FILES away and the second has nothing left to
  // remove, so X.ZIP remains. Leading separators are dropped, "/" becomes "\", and a separator at
  // the end stays.
  for (const auto& c : cases) EXPECT_EQ(ConfinedBoardName(c.name), c.confined) << c.name;
}

// The walk under the rule for links: a link of root or the running user is
// followed, anyone else's ends the walk where it lies.
struct LinkSpec {
  std::string at;        // relative to the test folder
  std::string target;    // as written into the link ("@/" starts with the test folder)
  bool foreign = false;  // owned by nobody
};

// One look-up with the links it needs. The defaults describe a successful look-up of an existing
// entry, so a case spells out only what differs. The cases are filled in by position, so a new
// field belongs at the end.
struct WalkCase {
  const char* what;
  std::vector<LinkSpec> links;
  std::string dosName;
  bool forCreate = false;
  PathFailure failure = PathFailure::kNone;
  // After a failure this is where the walk stopped, which may be a folder or link on the way and
  // not the file that was asked for.
  std::string hostPath;  // relative to the test folder; "" = not checked
  bool exists = true;    // the entry found exists (creates: replaces a file)
  std::string ownFile;   // a plain file written first, relative to the test folder
};

class ResolverWalkTest : public DosPathTest {
 protected:
  // An ASSERT in here ends only this function: the test is marked as failed, but its caller goes
  // on.
  void Plant(const LinkSpec& link) {
    std::string target = link.target;
    // Dropping only the "@" keeps the slash, so "@/web" becomes the test folder followed by
    // "/web". Other targets, such as "B" or "../web/list.txt", go into the link unchanged and stay
    // relative to its folder.
    if (target.rfind("@/", 0) == 0) target = dir_.path + target.substr(1);
    const std::string at = dir_.Path(link.at);
    std::filesystem::create_directories(std::filesystem::path(at).parent_path());
    ASSERT_EQ(symlink(target.c_str(), at.c_str()), 0) << at;
    // lchown changes the owner of the link itself; chown would follow it and give away the target.
    if (link.foreign) ASSERT_EQ(lchown(at.c_str(), 65534, 65534), 0) << at;
  }
};

TEST_F(ResolverWalkTest, LinksAreFollowedOnlyWhenTrusted) {
  dir_.Write("secret/victim", "root only");
  dir_.Write("web/list.txt", "old");
  const std::vector<WalkCase> cases{
      {"own link to a file",
       {{"out/FILELIST.TXT", "@/web/list.txt"}},
       "C:\\OUT\\FILELIST.TXT",
       false,
       PathFailure::kNone,
       "web/list.txt"},
      {"own link, created through",
       {{"out/FILELIST.TXT", "@/web/list.txt"}},
       "C:\\OUT\\FILELIST.TXT",
       true,
       PathFailure::kNone,
       "web/list.txt"},
      {"own relative link with ..",
       {{"out/FILELIST.TXT", "../web/list.txt"}},
       "C:\\OUT\\filelist.txt",
       false,
       PathFailure::kNone,
       "out/../web/list.txt"},
      {"own link found as a case variant",
       {{"out/filelist.txt", "@/web/list.txt"}},
       "C:\\OUT\\FILELIST.TXT",
       true,
       PathFailure::kNone,
       "web/list.txt"},
      {"own link to a folder on the way",
       {{"lnk", "@/web"}},
       "C:\\LNK\\LIST.TXT",
       false,
       PathFailure::kNone,
       "web/list.txt"},
      {"own dangling link: created under its target's name",
       {{"out/NEW.TXT", "@/web/new.txt"}},
       "C:\\OUT\\NEW.TXT",
       true,
       PathFailure::kNone,
       "web/new.txt",
       false},
      {"own dangling link: not found",
       {{"out/NEW.TXT", "@/web/new.txt"}},
       "C:\\OUT\\NEW.TXT",
       false,
       PathFailure::kMissing,
       "web/new.txt"},
      {"link into a missing folder",
       {{"out/NEW.TXT", "@/none/new.txt"}},
       "C:\\OUT\\NEW.TXT",
       true,
       PathFailure::kMissing,
       "none"},
      {"links in a loop", {{"out/A", "B"}, {"out/B", "A"}}, "C:\\OUT\\A", false, PathFailure::kLinkLoop, ""},
      {"foreign link to a file",
       {{"out/FILELIST.TXT", "@/secret/victim", true}},
       "C:\\OUT\\FILELIST.TXT",
       true,
       PathFailure::kForeignLink,
       "out/FILELIST.TXT"},
      {"foreign link as a case variant",
       {{"out/fildir.bak", "@/secret/victim", true}},
       "C:\\OUT\\FILDIR.BAK",
       true,
       PathFailure::kForeignLink,
       "out/fildir.bak"},
      {"foreign link read",
       {{"out/LOGO.TXT", "@/secret/victim", true}},
       "C:\\OUT\\LOGO.TXT",
       false,
       PathFailure::kForeignLink,
       "out/LOGO.TXT"},
      {"foreign link to a folder on the way",
       {{"lnk", "@/secret", true}},
       "C:\\LNK\\VICTIM",
       false,
       PathFailure::kForeignLink,
       "lnk"},
      {"own link to a foreign one",
       {{"out/A", "B"}, {"out/B", "@/secret/victim", true}},
       "C:\\OUT\\A",
       true,
       PathFailure::kForeignLink,
       "out/B"},
      {"exact name wins over a foreign variant",
       {{"out/list.txt", "@/secret/victim", true}},
       "C:\\OUT\\LIST.TXT",
       false,
       PathFailure::kNone,
       "out/LIST.TXT",
       true,
       "out/LIST.TXT"},
  };
  for (const WalkCase& c : cases) {
    if (std::any_of(c.links.begin(), c.links.end(), [](const LinkSpec& l) { return l.foreign; }) && geteuid() != 0)
      continue;  // only root can give a link to another user
    // remove_all deletes a link without following it, so web and secret survive from case to case.
    std::filesystem::remove_all(dir_.Path("out"));
    std::filesystem::remove_all(dir_.Path("lnk"));
    // The dangling links need this target to be absent.
    std::filesystem::remove(dir_.Path("web/new.txt"));
    std::filesystem::create_directories(dir_.Path("out"));
    if (!c.ownFile.empty()) dir_.Write(c.ownFile, "mine");
    for (const LinkSpec& link : c.links) Plant(link);
    const ResolvedEntry entry = c.forCreate ? ResolveCreateEntry(c.dosName) : ResolveExistingEntry(c.dosName);
    EXPECT_EQ(entry.outcome.failure, c.failure) << c.what << ": " << FailureText(entry.outcome);
    // Comparing paths does not resolve "..", so the case with a relative link has to expect
    // "out/../web/list.txt" literally.
    if (!c.hostPath.empty()) EXPECT_EQ(std::filesystem::path(entry.outcome.hostPath), dir_.Path(c.hostPath)) << c.what;
    if (c.failure == PathFailure::kForeignLink) {
      // The owner is reported as a number and, in the text, by name, so that the message tells
      // whose link stopped the walk.
      EXPECT_EQ(entry.outcome.linkOwner, 65534u) << c.what;
      EXPECT_NE(FailureText(entry.outcome).find("nobody"), std::string::npos) << FailureText(entry.outcome);
    }
    if (c.failure == PathFailure::kNone) {
      // For a dangling link that is created through, the walk succeeds with the target's name
      // while no file is there yet; this is the one successful case that expects false.
      EXPECT_EQ(entry.exists(), c.exists) << c.what;
      EXPECT_FALSE(S_ISLNK(entry.st.st_mode)) << c.what;
    }
  }
  // The foreign links point at this file, so it shows that none of the look-ups, including those
  // for creating, has touched what lies behind them.
  EXPECT_EQ(dir_.Read("secret/victim"), "root only");
}

// A file of several names is opened only where no one but its owner can
// have made the name: a folder of the file's owner that group and others
// may not write. Its own other names stay usable.
TEST_F(ResolverWalkTest, HardLinksAreOpenedOnlyInTheirOwnersUnsharedFolders) {
  const uid_t me = geteuid();
  const struct {
    const char* what;
    bool secondName;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t fileOwner;
    bool opened;
  } cases[] = {
      {"one name in a folder open to all", false, 0777, me, me, true},
      {"own folder", true, 0755, me, me, true},
      {"own folder, group may write", true, 0775, me, me, false},
      {"own folder, others may write", true, 0757, me, me, false},
      {"own sticky folder open to all", true, 01777, me, me, false},
      {"folder of another user", true, 0755, 65534, me, false},
      {"another user's file in that user's folder", true, 0755, 65534, 65534, true},
  };
  for (const auto& c : cases) {
    if ((c.folderOwner != me || c.fileOwner != me) && me != 0) continue;  // only root gives files away
    std::filesystem::remove_all(dir_.Path("out"));
    std::filesystem::remove_all(dir_.Path("vault"));
    dir_.Write("vault/file", "bytes");
    ASSERT_EQ(chown(dir_.Path("vault/file").c_str(), c.fileOwner, c.fileOwner), 0);
    std::filesystem::create_directories(dir_.Path("out"));
    if (c.secondName)
      ASSERT_EQ(link(dir_.Path("vault/file").c_str(), dir_.Path("out/LOGO.TXT").c_str()), 0);
    else
      dir_.Write("out/LOGO.TXT", "bytes");
    ASSERT_EQ(chown(dir_.Path("out").c_str(), c.folderOwner, c.folderOwner), 0);
    // The mode is set explicitly, since the umask would take bits from one given at creation. With
    // 0775 the group's write bit alone is enough for a refusal, and with 01777 the sticky bit does
    // not make up for the open folder.
    ASSERT_EQ(chmod(dir_.Path("out").c_str(), c.folderMode), 0);
    for (const int flags : {O_RDONLY, O_RDWR}) {
      // Each round looks the name up again, because a refused OpenEntry leaves its reason in the
      // entry.
      ResolvedEntry entry = ResolveExistingEntry("C:\\OUT\\LOGO.TXT");
      ASSERT_TRUE(entry.outcome.ok()) << c.what;
      const int fd = OpenEntry(entry, flags);
      // The look-up itself succeeds in every case; the rule for hard links takes effect only when
      // the file is opened.
      EXPECT_EQ(fd >= 0, c.opened) << c.what;
      if (fd >= 0) close(fd);
      if (c.opened) continue;
      EXPECT_EQ(entry.outcome.failure, PathFailure::kSharedHardLink) << c.what;
      EXPECT_EQ(entry.outcome.linkCount, 2u) << c.what;
      EXPECT_EQ(entry.outcome.folderOwner, c.folderOwner) << c.what;
      // A hold on a file about to be replaced reads nothing of it.
      const int hold = OpenEntry(entry, O_RDONLY, HardLinkRule::kPassBy);
      EXPECT_GE(hold, 0) << c.what;
      if (hold >= 0) close(hold);
    }
  }
  // As root, the last case leaves the folder owned by another user. It is made anew so that the
  // message below names the running user as owner.
  std::filesystem::remove_all(dir_.Path("out"));
  std::filesystem::remove_all(dir_.Path("vault"));
  dir_.Write("vault/file", "bytes");
  std::filesystem::create_directories(dir_.Path("out"));
  ASSERT_EQ(link(dir_.Path("vault/file").c_str(), dir_.Path("out/LINKED").c_str()), 0);
  chmod(dir_.Path("out").c_str(), 0777);
  ResolvedEntry entry = ResolveExistingEntry("C:\\OUT\\LINKED");
  EXPECT_EQ(OpenEntry(entry, O_RDONLY), -1);
  EXPECT_EQ(FailureText(entry.outcome),
            "a file of 2 names (hard links) in a folder owned by " + UserText(me) +
                ", mode 0777: not used, as its other names may be another user's files linked there by anyone who "
                "may write the folder; to use it, copy the file over its name to break the link");
}

TEST_F(ResolverWalkTest, TheDriveMappingIsWalkedUnderTheSameRule) {
  dir_.Write("real/FILDIR", "x");
  Plant({"mine", "@/real"});
  // The drive's folder is itself a link here, so the rule for links has to hold before the first
  // part of the DOS name is looked up.
  setenv("QZ_DRIVE_C", dir_.Path("mine").c_str(), 1);
  EXPECT_TRUE(ResolveExistingEntry("C:\\FILDIR").outcome.ok());
  if (geteuid() != 0) return;
  Plant({"theirs", "@/real", true});
  setenv("QZ_DRIVE_C", dir_.Path("theirs").c_str(), 1);
  const ResolvedEntry entry = ResolveExistingEntry("C:\\FILDIR");
  EXPECT_EQ(entry.outcome.failure, PathFailure::kForeignLink);
  // The walk stops at the mapping, so the path reported is the link itself, without FILDIR.
  EXPECT_EQ(entry.outcome.hostPath, dir_.Path("theirs"));
}

TEST_F(ResolverWalkTest, OutcomesTellWhyAndWhere) {
  dir_.Write("bbs/FILE", "x");
  struct Case {
    std::string dosName;
    PathFailure failure;
    int error;
    std::string hostPath;
  } cases[] = {
      {"", PathFailure::kNoName, 0, ""},
      {"Q:\\X", PathFailure::kDriveNotMapped, 0, ""},
      {"C:\\BBS\\NONE\\X", PathFailure::kMissing, ENOENT, dir_.Path("bbs/NONE")},
      {"C:\\BBS\\FILE\\X", PathFailure::kSystemError, ENOTDIR, dir_.Path("bbs/FILE")},
  };
  // The host path is that of the first part that failed: for "C:\BBS\NONE\X" it is bbs/NONE, with
  // ENOENT. It stays empty, with error 0, where no walk could begin.
  for (const Case& c : cases) {
    const ResolvedEntry entry = ResolveExistingEntry(c.dosName);
    EXPECT_EQ(entry.outcome.failure, c.failure) << c.dosName;
    EXPECT_EQ(entry.outcome.error, c.error) << c.dosName;
    EXPECT_EQ(entry.outcome.hostPath, c.hostPath) << c.dosName;
  }
  EXPECT_EQ(FailureText(ResolveExistingEntry("Q:\\X").outcome),
            "drive Q: is not mapped (set QZ_DRIVE_Q or add Q= to the drive file)");
}

TEST_F(ResolverWalkTest, AnEntryReplacedAfterItsLookUpIsNotOpened) {
  dir_.Write("bbs/FILE", "first");
  ResolvedEntry entry = ResolveExistingEntry("C:\\BBS\\FILE");
  ASSERT_TRUE(entry.outcome.ok());
  std::filesystem::remove(dir_.Path("bbs/FILE"));
  // This link belongs to the running user, so a new look-up would follow it. OpenEntry refuses it
  // because it is no longer the entry that was found, not because of its owner.
  ASSERT_EQ(symlink("/etc/passwd", dir_.Path("bbs/FILE").c_str()), 0);
  EXPECT_EQ(OpenEntry(entry, O_RDONLY), -1);
  EXPECT_EQ(entry.outcome.failure, PathFailure::kChanged);
}

TEST_F(ResolverWalkTest, TrustedHostFilesAreRegularFilesOnly) {
  dir_.Write("map/drives", "C=/srv/bbs\n");
  OpenedHostFile file = OpenTrustedHostFile(dir_.Path("map/drives"));
  ASSERT_GE(file.fd, 0) << FailureText(file.outcome);
  close(file.fd);
  // The walk finds the folder, but only a regular file is accepted at its end.
  EXPECT_EQ(OpenTrustedHostFile(dir_.Path("map")).outcome.failure, PathFailure::kNotRegularFile);
  EXPECT_EQ(OpenTrustedHostFile(dir_.Path("map/none")).outcome.failure, PathFailure::kMissing);
  if (geteuid() != 0) return;
  // The link leads to the same file that was opened above, so its owner is all that makes the
  // difference.
  Plant({"map/planted", "@/map/drives", true});
  file = OpenTrustedHostFile(dir_.Path("map/planted"));
  EXPECT_EQ(file.fd, -1);
  EXPECT_EQ(file.outcome.failure, PathFailure::kForeignLink);
}

}  // namespace
