// A folder of files replaced as a whole: the new set is written into a
// folder made beside the target, synced once, and swapped in with one
// rename, so that a reader sees the old set or the new one, never a mix.
// Each set carries a manifest of the files it wrote; an old set is removed
// only by those names, through directory descriptors, never following a
// link. A folder that holds anything else is not touched.
#pragma once
#include <string>
#include <vector>

constexpr char kManifestName[] = ".qz-manifest";

struct FolderSet {
  std::string target;  // host path of the folder
  std::string parent;  // its parent folder
  std::string base;    // its last component
  int parentFd = -1;
  std::string stagingName;  // the new set's folder beside the target
  int stagingFd = -1;
  bool oldExists = false;
  std::vector<std::string> written;  // the new set's files, in order
  FolderSet() = default;
  FolderSet(const FolderSet&) = delete;
  FolderSet& operator=(const FolderSet&) = delete;
  // Removes the new set's folder when it was not swapped in.
  ~FolderSet();
};

// Checks the target and makes the new set's folder. False with a reason
// (nothing made) when the parent cannot be written, the target is not a
// folder, or it holds a file its manifest does not name. The new folder
// takes the old one's owner, group and mode where the running user may set
// them; without an old one, the mode the umask gives a new folder.
bool BeginFolderSet(const std::string& target, FolderSet& set, std::string& reason);
// The same checks, and nothing made: true when BeginFolderSet would begin.
bool CheckFolderSet(const std::string& target, std::string& reason);
// A new file of the set, open for writing; -1 with a reason.
int CreateSetFile(FolderSet& set, const std::string& name, std::string& reason);
// Writes the manifest, syncs, swaps the new set in and removes the old one.
// False with a reason when the swap failed (the old set stays as it was).
// A part of the old set that could not be removed is named in warning.
bool CommitFolderSet(FolderSet& set, std::string& reason, std::string& warning);
// Removes the new set's files and folder.
void AbandonFolderSet(FolderSet& set);

// Seam: the swap as on a file system without an exchanging rename (the old
// set renamed aside, the new one renamed into place).
void SetNoExchangeForTests(bool noExchange);
