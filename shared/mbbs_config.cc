// Reading MBBS's configuration file and the fields the system takes from it.
#include "shared/mbbs_config.h"

#include <algorithm>

#include "shared/bytes.h"
#include "shared/cause_line.h"
#include "shared/console.h"
#include "shared/fileshare.h"
#include "shared/open_cause.h"
#include "shared/program_exit.h"
#include "shared/text.h"

uint16_t MbbsConfigVersion(const MbbsConfig& cfg) { return ReadU16(cfg.data(), MbbsOffset::ConfigVersion); }

std::string MbbsBbsName(const MbbsConfig& cfg) {
  return ReadPString(cfg.data(), MbbsOffset::BbsName, kBbsNameCapacity);
}

std::string MbbsDataPath(const MbbsConfig& cfg) {
  return ReadPString(cfg.data(), MbbsOffset::DataPath, kDataPathCapacity);
}

// Only the upper end is bounded: a stored 300 becomes 255, while 0 passes through unchanged.
uint16_t MbbsHighestDir(const MbbsConfig& cfg) {
  return std::min(ReadU16(cfg.data(), MbbsOffset::HighestDir), kMaxDirNumber);
}

uint16_t MbbsHighestConf(const MbbsConfig& cfg) {
  return std::min(ReadU16(cfg.data(), MbbsOffset::HighestConf), kMaxConfNumber);
}

uint16_t MbbsSubstNumber(const MbbsConfig& cfg) { return ReadU16(cfg.data(), MbbsOffset::SubstNumber); }
uint16_t MbbsPublicConf(const MbbsConfig& cfg) { return ReadU16(cfg.data(), MbbsOffset::PublicConf); }

std::string FildirPath(const MbbsConfig& cfg) { return FildirPath(MbbsDataPath(cfg)); }
// No separator is added, so the data path must bring its own: "C:\BBS\" gives "C:\BBS\FILDIR", but
// "C:\BBS" gives "C:\BBSFILDIR".
std::string FildirPath(const std::string& dataPath) { return dataPath + "FILDIR"; }
std::string FilfatPath(const MbbsConfig& cfg) { return MbbsDataPath(cfg) + "FILFAT"; }

void SetMbbsBbsName(MbbsConfig& cfg, const std::string& name) {
  WritePString(cfg.data(), MbbsOffset::BbsName, kBbsNameCapacity, name);
}

void SetMbbsDataPath(MbbsConfig& cfg, const std::string& path) {
  WritePString(cfg.data(), MbbsOffset::DataPath, kDataPathCapacity, path);
}

namespace {

[[noreturn]] void StopWithMbbsConfigMessage(const std::string& path, const char* problem, const std::string& cause) {
  {
    // The inner block ends the alert's lifetime before the cause is reported and the run is
    // stopped.
    const ConsoleAlert alert;
    ConsoleLine();
    ConsoleLine("MBBS-Configuration file " + path + problem);
    ConsoleLine();
  }
  ReportCause(cause);
  EndProgram(1);
}

}  // namespace

void LoadMbbsConfig(const std::string& path, MbbsConfig& block) {
  SharedFile file(path);
  bool opened = false;
  // An empty name would attach the open to standard input; MBBS's file is
  // then simply not there.
  if (!path.empty()) opened = OpenShared(file, 1, kReadDenyNone, 10, 100);
  // With 10 retries the open makes up to 11 attempts and waits 100 ms after each failure, so this
  // message comes after at least about 1.1 seconds. OpenCause looks at the file anew, after the
  // last attempt.
  if (!opened)
    StopWithMbbsConfigMessage(path, " not found!",
                              CauseText("cannot open MBBS configuration file", path, OpenCause(path, kReadDenyNone)));
  try {
    // The returned count is not checked, which is what lets a shorter file through. The close sits
    // in the same try, so an IoError from either call ends in the "is corrupt!" message.
    ReadBytes(file, block.data(), block.size());
    CloseFile(file);
  } catch (const IoError& error) {
    StopWithMbbsConfigMessage(path, " is corrupt!",
                              CauseText("corrupt MBBS configuration file", path, ReadCause(path, error.what)));
  }
}

bool CheckMbbsVersion(const std::string& programText, uint16_t version) {
  // Only the exact value 8 is turned down; 7 or 9 passes. The caller decides what to do on false.
  if (version != kOldMbbsVersion) return true;
  ConsoleLine();
  ConsoleLine(programText.substr(0, 40) + " needs MBBS v10.0 or better!");
  ConsoleLine();
  return false;
}

void ExpandBbsName(MbbsConfig& block, const std::string& text) {
  const std::string replacement = text.empty() ? std::to_string(MbbsSubstNumber(block)) : text;
  std::string name = MbbsBbsName(block);
  const size_t percent = name.find('%');
  // Without a "%" the block is left untouched. Otherwise "Board %" with an empty text and
  // SubstNumber 12 becomes "Board 12"; a "%" inside the replacement stays until another call.
  if (percent == std::string::npos) return;
  name.replace(percent, 1, replacement);
  SetMbbsBbsName(block, Cut_255(name));
}
