// FILDIR locked when the directory loop opens it: the busy lines and exit code 1.
#include "filelist/loop/directory_loop.h"

#include <gtest/gtest.h>

#include "shared/console.h"
#include "shared/program_exit.h"
#include "support/console_capture.h"
#include "support/hold_process.h"
#include "support/temp_dir.h"

namespace {

TEST(DirectoryLoopTest, FildirLockedForTheLoop) {
  TempDir dir;
  dir.Write("FILDIR", std::string(256, 'x'));
  SharedFile fildir;
  HeldFile holder(dir.Path("FILDIR"), 0x12);  // read-write, deny all
  ASSERT_TRUE(holder.held);
  {
    const ConsoleCapture console;
    EXPECT_EQ(ExitCodeOf([&] { OpenFildirForLoop(fildir, dir.Path("FILDIR"), 2, 0); }), 1);
    EXPECT_EQ(console.text,
              "\nFILDIR is very heavily accessed or locked!\n\nTerminating QZ-VESKA.\n"
              "Please re-run QZ-VESKA when FILDIR is less busy.\n");
  }
  holder.Release();
  OpenFildirForLoop(fildir, dir.Path("FILDIR"), 2, 0);
  EXPECT_EQ(FileSizeRecords(fildir), 1);
}

}  // namespace
