// qz-cfg without the screen: the settings as Name=value text, and --show
// and --set run as a script runs them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <sstream>

#include "cfgedit/cfg_options.h"
#include "cfgedit/settings_text.h"
#include "cfgedit_fixture.h"
#include "support/hold_process.h"
#include "support/process_run.h"

namespace {

// One line per setting, in the order SettingsText gives them. It is also the reference for
// "nothing changed" after a refused value, so a new setting or default has to be entered here too.
const std::string kDefaults =
    "MbbsConfigPath=\n"
    "BackupPath=\n"
    "FilelistPath=\n"
    "LogoPath=\n"
    "Retries=10\n"
    "RetryDelay=10\n"
    "DirOrder=L\n"
    "BackupFildir=Y\n"
    "UpdateFilelistEntries=Y\n"
    "IncludePrivate=N\n"
    "PrivateOnly=N\n"
    "Sorted=Y\n"
    "LastMonthOnly=N\n"
    "ExtendedAscii=N\n"
    "DirExcluded=\n"
    "ConfExcluded=\n";

ConfigRecord DefaultRecord() { return ReadConfigRecord(DefaultImage()); }

TEST(SettingsText, DefaultsAsTheFormShowsThem) { EXPECT_EQ(SettingsText(DefaultRecord()), kDefaults); }

TEST(SettingsText, TextsInUtf8WithControlCharactersEscaped) {
  EXPECT_EQ(ShowText("C:\\BBS\\FILES.TXT"), "C:\\BBS\\FILES.TXT");
  // The first and last bytes tell the tables apart: 865 has ø and Ø where 437 has ¢ and ¥.
  EXPECT_EQ(ShowText("C:\\\x9B\x86\x91\x9D"), "C:\\øåæØ");  // code page 865, not 437
  // An unescaped line feed would split the value, and its rest, B=1, would read as a setting of
  // its own.
  EXPECT_EQ(ShowText("A\nB=1\r\x7F"), "A\\x0AB=1\\x0D\\x7F");
  // The explicit length keeps the leading NUL, at which a plain literal would end.
  EXPECT_EQ(ShowText(std::string("\0\x1F", 2)), "\\x00\\x1F");
}

TEST(SettingsText, ExclusionTablesAsRanges) {
  ConfigRecord r = DefaultRecord();
  // 7, 8 and 9 join to 7-9, and two neighbours such as 254 and 255 already form a range, while 3
  // and 100 stay single.
  for (int d : {0, 3, 7, 8, 9, 254, 255}) r.DirExcluded[d] = 1;
  r.DirExcluded[100] = 2;  // any non-zero byte excludes
  for (int c : {224, 225}) r.ConfExcluded[c] = 1;
  const std::string text = SettingsText(r);
  EXPECT_NE(text.find("\nDirExcluded=0,3,7-9,100,254-255\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nConfExcluded=224-225\n"), std::string::npos) << text;
}

TEST(SettingsText, AcceptedValuesShowAsSet) {
  struct Case {
    const char* assignment;
    const char* shown;  // the line --show then gives
  } cases[] = {
      {"MbbsConfigPath=C:\\BBS\\BBSMAJOR.CNF", "MbbsConfigPath=C:\\BBS\\BBSMAJOR.CNF"},
      {"BackupPath=/srv/bbs/fildir.bak", "BackupPath=/srv/bbs/fildir.bak"},  // case kept
      {"FilelistPath=C:\\SØK\\ÅR.TXT", "FilelistPath=C:\\SØK\\ÅR.TXT"},
      {"LogoPath=", "LogoPath="},
      {"LogoPath=x=y", "LogoPath=x=y"},
      {"LogoPath=C:\\x41", "LogoPath=C:\\x41"},  // a backslash is text, no escape
      {"FilelistPath=123456789012345678901234567890123456789012345678901234567890",
       "FilelistPath=123456789012345678901234567890123456789012345678901234567890"},
      {"Retries=0", "Retries=0"},
      {"RetryDelay=65535", "RetryDelay=65535"},
      {"Retries=007", "Retries=7"},
      {"DirOrder=F", "DirOrder=F"},
      {"DirOrder=l", "DirOrder=L"},
      {"Sorted=N", "Sorted=N"},
      {"ExtendedAscii=y", "ExtendedAscii=Y"},
      {"DirExcluded=9,3,7-8,255", "DirExcluded=3,7-9,255"},
      {"DirExcluded=0-255", "DirExcluded=0-255"},
      {"ConfExcluded=225", "ConfExcluded=225"},
      {"ConfExcluded=", "ConfExcluded="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assignment);
    ConfigRecord r = DefaultRecord();
    // Entry 50 is set beforehand to show that a list replaces the table: 9,3,7-8,255 must come out
    // as 3,7-9,255 without 50, and an empty list clears it.
    r.DirExcluded[50] = 1;
    r.ConfExcluded[50] = 1;
    EXPECT_EQ(ApplySetting(c.assignment, r), "");
    // The line feed in front lets the first line, MbbsConfigPath, match in the same way as the
    // later ones.
    EXPECT_NE(("\n" + SettingsText(r)).find("\n" + std::string(c.shown) + "\n"), std::string::npos) << SettingsText(r);
  }
}

TEST(SettingsText, RefusalsNameTheSettingAndTheReason) {
  // Shared ending of the messages for both tables; the upper limit differs, 255 for directories
  // and 225 for conferences.
  const std::string table = " separated by commas (such as 3,7-9), or empty";
  struct Case {
    const char* assignment;
    std::string reason;
  } cases[] = {
      {"Retries", "'Retries' is not of the form Name=value"},
      {"Tries=3", "unknown setting 'Tries'"},
      {"retries=3", "unknown setting 'retries'"},
      {"Retries=65536", "Retries must be a whole number from 0 to 65535"},
      {"Retries=", "Retries must be a whole number from 0 to 65535"},
      {"RetryDelay=-1", "RetryDelay must be a whole number from 0 to 65535"},
      {"RetryDelay= 5", "RetryDelay must be a whole number from 0 to 65535"},
      {"Retries=100000", "Retries must be a whole number from 0 to 65535"},
      {"Sorted=yes", "Sorted must be Y or N"},
      {"Sorted=", "Sorted must be Y or N"},
      {"PrivateOnly=1", "PrivateOnly must be Y or N"},
      {"DirOrder=X", "DirOrder must be F or L"},
      {"DirOrder=", "DirOrder must be F or L"},
      {"DirExcluded=256", "DirExcluded must be numbers or ranges from 0 to 255" + table},
      {"DirExcluded=9-3", "DirExcluded must be numbers or ranges from 0 to 255" + table},
      {"DirExcluded=3,,4", "DirExcluded must be numbers or ranges from 0 to 255" + table},
      {"DirExcluded=3,", "DirExcluded must be numbers or ranges from 0 to 255" + table},
      {"ConfExcluded=226", "ConfExcluded must be numbers or ranges from 0 to 225" + table},
      {"ConfExcluded=1-2-3", "ConfExcluded must be numbers or ranges from 0 to 225" + table},
      {"MbbsConfigPath=1234567890123456789012345678901234567890123456789012345678901",
       "MbbsConfigPath is longer than 60 characters"},
      {"LogoPath=C:\\A\nB", "LogoPath holds a control character"},
      {"LogoPath=C:\\A\tB", "LogoPath holds a control character"},
      {"LogoPath=C:\\\x7F", "LogoPath holds a control character"},
      {"LogoPath=C:\\€", "LogoPath holds '€', which code page 865 does not have"},
      {"LogoPath=C:\\\xC3", "LogoPath is not UTF-8 text"},
      {"LogoPath=C:\\\xC0\xAF", "LogoPath is not UTF-8 text"},  // an overlong "/"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assignment);
    ConfigRecord r = DefaultRecord();
    EXPECT_EQ(ApplySetting(c.assignment, r), c.reason);
    // Comparing the whole text catches a value that was stored before it was refused, and for the
    // lists also numbers taken in ahead of the faulty part, such as the 3 in 3,,4.
    EXPECT_EQ(SettingsText(r), kDefaults) << "a refused value changes nothing";
  }
}

TEST(SettingsText, HelpNamesEveryOptionInConsoleLines) {
  const std::string help = CfgHelpText();
  // The check walks the option table itself, so an option added there but not to the help text
  // fails here.
  for (const auto& entry : kCfgOptionTable) EXPECT_NE(help.find(std::string("--") + entry.longName), std::string::npos);
  std::istringstream lines(help);
  // 79 bytes leave the last column of an 80-column console free.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  EXPECT_TRUE(help.starts_with("Usage: qz-cfg [OPTION]... [CONFIG]\n"));
}

// Runs the built program as a process of its own, so exit code and both output streams are seen as
// a script sees them, and the utility's state in this test process takes no part. What the two
// share is the file in dir_.
class ScriptRunTest : public ::testing::Test {
 protected:
  ProcessResult Cfg(std::vector<std::string> args) {
    args.insert(args.begin(), "qz-cfg");
    return RunBuiltProgram({args, dir_.path});
  }
  std::string File() const { return dir_.Read("VESKA.CFG"); }
  void WriteFile(const std::string& bytes) const { dir_.Write("VESKA.CFG", bytes); }
  // gtest builds the fixture anew for each test, so no test sees another's configuration file.
  TempDir dir_;
};

std::string ImageBytes(const ConfigImage& image) { return std::string(image.begin(), image.end()); }

TEST_F(ScriptRunTest, SetThenShowGivesBackWhatWasSet) {
  // Same order as kDefaults and each value unlike its default, so the joined list is what --show
  // must print and a setting that was ignored would stand out.
  const std::vector<std::string> sets = {"MbbsConfigPath=C:\\BBS\\BBSMAJOR.CNF",
                                         "BackupPath=C:\\BAK\\FILDIR.BAK",
                                         "FilelistPath=C:\\BBS\\LISTE.TXT",
                                         "LogoPath=C:\\BBS\\LOGO.TXT",
                                         "Retries=3",
                                         "RetryDelay=500",
                                         "DirOrder=F",
                                         "BackupFildir=N",
                                         "UpdateFilelistEntries=N",
                                         "IncludePrivate=Y",
                                         "PrivateOnly=Y",
                                         "Sorted=N",
                                         "LastMonthOnly=Y",
                                         "ExtendedAscii=Y",
                                         "DirExcluded=3,7-9",
                                         "ConfExcluded=0,225"};
  std::vector<std::string> args;
  std::string expected;
  for (const std::string& s : sets) {
    args.push_back("--set");
    args.push_back(s);
    expected += s + "\n";
  }
  WriteFile(ImageBytes(DefaultImage()));
  const ProcessResult set = Cfg(args);
  EXPECT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(set.out, "");
  EXPECT_EQ(set.err, "");
  const ProcessResult show = Cfg({"--show"});
  EXPECT_EQ(show.exitCode, 0);
  EXPECT_EQ(show.out, expected);
  EXPECT_EQ(show.err, "");
  EXPECT_EQ(File().size(), kConfigRecordSize);
}

// In place, as the form's save: the 739 bytes from offset 0, bytes after
// them and behind a text in its slot kept.
TEST_F(ScriptRunTest, SetWritesInPlaceAsTheFormSaves) {
  ConfigImage image = DefaultImage();
  ConfigRecord r = ReadConfigRecord(image);
  r.LogoPath = "C:\\A-LONG-OLD-LOGO-PATH.TXT";
  WriteConfigRecord(r, image);
  WriteFile(ImageBytes(image) + "tail bytes");
  // The file name may stand before the options, as here, or behind them, as with new.cfg in the
  // next test.
  const ProcessResult set = Cfg({"VESKA.CFG", "--set", "LogoPath=C:\\L.TXT", "--set", "Sorted=N"});
  EXPECT_EQ(set.exitCode, 0) << set.err;
  r.LogoPath = "C:\\L.TXT";
  r.Sorted = 0;
  // This second write goes into the same image, so characters 9 to 27 of the old 27-character path
  // remain behind the new 8-character one, just as the file must keep them.
  WriteConfigRecord(r, image);
  EXPECT_EQ(File(), ImageBytes(image) + "tail bytes");
}

TEST_F(ScriptRunTest, SetConvertsAnOldFileAndCreatesAMissingOne) {
  OldConfigImage old{};
  // Low byte of the little-endian word at 249; the high byte stays 0, which gives 5.
  old[249] = 5;  // Retries of the old record
  WriteFile(std::string(old.begin(), old.end()));
  const ProcessResult shown = Cfg({"--show"});
  EXPECT_EQ(shown.exitCode, 0);
  EXPECT_NE(shown.out.find("\nRetries=5\n"), std::string::npos) << shown.out;
  EXPECT_EQ(File().size(), kOldConfigRecordSize) << "--show never converts";

  const ProcessResult set = Cfg({"--set", "Sorted=N"});
  EXPECT_EQ(set.exitCode, 0) << set.err;
  ConfigImage converted{};
  // The expected file is built in the steps the program must take: convert the old record, change
  // the one field, write it back over the converted image.
  ConvertOldRecord(old, converted);
  ConfigRecord r = ReadConfigRecord(converted);
  r.Sorted = 0;
  WriteConfigRecord(r, converted);
  EXPECT_EQ(File(), ImageBytes(converted));

  const ProcessResult created = Cfg({"--set", "Retries=4", "new.cfg"});
  EXPECT_EQ(created.exitCode, 0) << created.err;
  ConfigImage fresh = DefaultImage();
  // The default 10 fits in the low byte, so setting that one byte to 4 gives the whole number.
  fresh[ConfigOffset::Retries] = 4;
  EXPECT_EQ(dir_.Read("NEW.CFG"), ImageBytes(fresh));
}

TEST_F(ScriptRunTest, ShowOfAMissingFileCreatesNothing) {
  const ProcessResult show = Cfg({"--show", "none.cfg"});
  EXPECT_EQ(show.exitCode, 1);
  EXPECT_EQ(show.out, "");
  EXPECT_EQ(show.err, "qz-cfg: cannot open configuration file NONE.CFG (" + dir_.path +
                          "/NONE.CFG): No such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("NONE.CFG")));
  // Both spellings are checked, since the program upper-cases the name it was given.
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("none.cfg")));
}

// All or nothing: one refused value and the file is not touched.
TEST_F(ScriptRunTest, RefusedValuesWriteNothing) {
  WriteFile(ImageBytes(DefaultImage()));
  // Both refused values are reported in one run, and the good Sorted=N in front is dropped with
  // them. Exit code 2 stands for a faulty command line, 1 for trouble with a file.
  const ProcessResult set = Cfg({"--set", "Sorted=N", "--set", "Retries=70000", "--set", "Colour=red"});
  EXPECT_EQ(set.exitCode, 2);
  EXPECT_EQ(set.out, "");
  EXPECT_EQ(set.err,
            "qz-cfg: --set Retries=70000: Retries must be a whole number from 0 to 65535\n"
            "qz-cfg: --set Colour=red: unknown setting 'Colour'\n");
  EXPECT_EQ(File(), ImageBytes(DefaultImage()));
  // The file does not exist yet, so the values must be judged before one would be created.
  const ProcessResult missing = Cfg({"--set", "Sorted=maybe", "other.cfg"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("OTHER.CFG"))) << "nothing created either";
}

TEST_F(ScriptRunTest, BusyFileIsNotSaved) {
  WriteFile(ImageBytes(DefaultImage()));
  // This process does not change into the folder, so the holder is given the file as T:\VESKA.CFG,
  // with the variable naming the folder behind drive T.
  setenv("QZ_DRIVE_T", dir_.path.c_str(), 1);
  HeldFile holder("T:\\VESKA.CFG", 0x42);  // read-write, deny none: the save's deny-write open is refused
  ASSERT_TRUE(holder.held);
  const ProcessResult set = Cfg({"--set", "Sorted=N"});
  EXPECT_EQ(set.exitCode, 1);
  EXPECT_EQ(set.err, "qz-cfg: cannot save configuration file VESKA.CFG (" + dir_.path +
                         "/VESKA.CFG): busy (another program holds it with a sharing lock)\n");
  EXPECT_EQ(File(), ImageBytes(DefaultImage()));
  unsetenv("QZ_DRIVE_T");
}

// The load's stops, as the form's start makes them: the console message
// and the cause on standard error.
TEST_F(ScriptRunTest, LoadStopsHaveTheirCause) {
  // The unreadable file is tried both ways because the output differs: --set gives the console
  // message and the cause, --show the cause alone.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool unreadable;   // VESKA.CFG of mode 0, the run as nobody
    uint8_t holdMode;  // VESKA.CFG (555 bytes) held in this DOS mode; 0 for none
    std::string out;
    std::string err;  // "$D" for the folder
  } cases[] = {
      {"unreadable, --set",
       {"--set", "Sorted=N"},
       true,
       0,
       "\nVESKA.CFG is corrupt, or not a QZ-VESKA configuration file!\n\n",
       "qz-cfg: cannot open configuration file VESKA.CFG ($D/VESKA.CFG): Permission denied\n"},
      {"unreadable, --show",
       {"--show"},
       true,
       0,
       "",
       "qz-cfg: cannot open configuration file VESKA.CFG ($D/VESKA.CFG): Permission denied\n"},
      {"old file held while it would be converted",
       {"--set", "Sorted=N"},
       false,
       0x42,
       "",
       "qz-cfg: cannot convert configuration file VESKA.CFG ($D/VESKA.CFG): busy (another program holds it with a "
       "sharing lock)\n"},
      {"folder missing",
       {"--set", "Sorted=N", "nodir/x.cfg"},
       false,
       0,
       "\n Uable to create NODIR/X.CFG\n\n",
       "qz-cfg: cannot create configuration file NODIR/X.CFG ($D/NODIR/X.CFG): No such file or directory\n"},
  };
  setenv("QZ_DRIVE_T", dir_.path.c_str(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The held case needs a file of the old size, as the conversion is what must fail there; the
    // other cases start from a current record.
    if (c.holdMode != 0)
      WriteFile(std::string(kOldConfigRecordSize, '\0'));
    else
      WriteFile(ImageBytes(DefaultImage()));
    const std::string before = File();
    std::unique_ptr<HeldFile> holder;
    if (c.holdMode != 0) {
      holder = std::make_unique<HeldFile>("T:\\VESKA.CFG", c.holdMode);
      ASSERT_TRUE(holder->held);
    }
    if (c.unreadable) {
      // Another user must be able to enter the folder, or the failure would come from there; mode
      // 0 then shuts the file itself. Root would pass over that mode, hence the run as nobody.
      chmod(dir_.path.c_str(), 0755);
      chmod(dir_.Path("VESKA.CFG").c_str(), 0);
    }
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "qz-cfg");
    const ProcessResult run = RunBuiltProgram({args, dir_.path, false, c.unreadable});
    // Made readable again before File() reads it for the last check.
    chmod(dir_.Path("VESKA.CFG").c_str(), 0644);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, c.out);
    std::string err = c.err;
    // $D gives way to the folder's path, which is known at run time only; the search starts again
    // until none is left.
    for (size_t at; (at = err.find("$D")) != std::string::npos;) err.replace(at, 2, dir_.path);
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(File(), before);
  }
  unsetenv("QZ_DRIVE_T");
}

TEST_F(ScriptRunTest, UsageErrorsAndInformation) {
  // --s fits both --show and --set and is therefore ambiguous, while --shows is not the beginning
  // of an option name and so is unknown.
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string out, err;
  } cases[] = {
      {{"--shows"}, 2, "", "qz-cfg: unrecognized option '--shows'\nTry 'qz-cfg --help'.\n"},
      {{"--set"}, 2, "", "qz-cfg: option '--set' requires an argument\nTry 'qz-cfg --help'.\n"},
      {{"--s"}, 2, "", "qz-cfg: option '--s' is ambiguous\nTry 'qz-cfg --help'.\n"},
      {{"-q"}, 2, "", "qz-cfg: invalid option -- 'q'\nTry 'qz-cfg --help'.\n"},
      {{"VESKA.CFG", "--set", "Retries=3", "B.CFG"}, 2, "", "qz-cfg: extra operand 'B.CFG'\nTry 'qz-cfg --help'.\n"},
      {{"--version"}, 0, "QZ-CFG v2.01\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const ProcessResult run = Cfg(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    // These calls must end before a configuration file is loaded, since a load would create the
    // missing default file.
    EXPECT_FALSE(std::filesystem::exists(dir_.Path("VESKA.CFG"))) << "no file created";
  }
  const ProcessResult help = Cfg({"-h"});
  EXPECT_EQ(help.exitCode, 0);
  // The text is taken from the same function in this process, so no second copy of the help has to
  // be kept here.
  EXPECT_EQ(help.out, CfgHelpText());
}

}  // namespace
