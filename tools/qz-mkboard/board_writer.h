// Turning a board description into MBBS's files and VESKA.CFG on disk.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "board_description.h"
#include "shared/config_record.h"
#include "shared/dir_tables.h"
#include "shared/fildir_record.h"
#include "shared/mbbs_config.h"

// Where the board's DOS names land: every drive letter and every relative
// name lives under one host folder.
struct BoardFolder {
  std::string root;           // absolute host path of the output folder
  bool lowercase = false;     // host names written in lower case
  std::set<char> drivesUsed;  // drive letters met, for the QZ_DRIVE_ lines
};

// Host path of a DOS name, creating its directories.
std::string HostPathFor(BoardFolder& folder, const std::string& dosName);
void WriteHostFile(const std::string& hostPath, const std::string& bytes);

MbbsConfig BuildMbbsConfig(const BoardDescription& board);
void EncodeFildirRecord(const FileSpec& file, uint8_t* raw);
std::string EncodeFilfat(const FatTables& tables, const std::optional<size_t>& size);
ConfigImage BuildVeskaCfg(const BoardDescription& board);
// Applies one "cfg" setting; throws DescriptionError on a bad one.
void ApplyCfgSetting(const CfgSetting& setting, ConfigRecord& record);

// The FILDIR order of the described records (ranges by directory number,
// then the chain in description order) and the FAT tables that go with it.
struct BoardLayout {
  std::vector<const FileSpec*> records;
  FatTables fat;
};
BoardLayout LayOutRecords(const BoardDescription& board);

// Writes every file of the board into the folder, in lower case when the
// folder or the description ("lowercase-files yes") asks for it.
void WriteBoard(const BoardDescription& board, BoardFolder& folder);
