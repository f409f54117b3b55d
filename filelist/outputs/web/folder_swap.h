// A folder of files replaced as a whole: the new set is written into a
// folder made beside the target, each of its files and folders synced, and
// swapped in with one rename, so that a reader sees the old set or the new
// one, never a mix. Each set carries a manifest of the files it wrote; an
// old set is removed only by those names, through directory descriptors,
// never following a link. A folder that holds anything else is not touched.
//
// A run's folder beside the target is marked as its own from the moment it
// is made: its name begins with "." + the target's name + ".qz", it holds
// a marker file of the running user, written first, and the run holds a
// lock on the marker while it works. What a killed run left there (its new
// set, or the old set renamed aside) is removed by a later run when nobody
// holds its lock, it is marked, it belongs to the running user and holds
// nothing but files a run writes; anything else is kept and reported, so
// runs side by side never remove each other's work.
#pragma once
#include <sys/types.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

constexpr char kManifestName[] = ".qz-manifest";
constexpr char kMarkerName[] = ".qz-run";

struct FolderSet {
  std::string target;  // host path of the folder
  std::string parent;  // its parent folder
  std::string base;    // its last component
  int parentFd = -1;
  std::string stagingName;  // the new set's folder beside the target
  int stagingFd = -1;
  int markerFd = -1;  // the new set's marker, locked while the run works
  bool oldExists = false;
  uid_t oldUid = 0;  // the old folder's owner, group and mode
  gid_t oldGid = 0;
  mode_t oldMode = 0;
  std::vector<std::string> written;  // the new set's files, in order
  // Files of the set are created from more than one thread (the pages and
  // the search index's parts): this guards written and the marker.
  std::mutex creating;
  FolderSet() = default;
  FolderSet(const FolderSet&) = delete;
  FolderSet& operator=(const FolderSet&) = delete;
  // Removes the new set's folder when it was not swapped in.
  ~FolderSet();
};

// Checks the target, removes what killed runs left beside it, and makes
// the new set's folder. False with a reason (nothing made) when the parent
// cannot be written, the target is not a folder, or it holds a file its
// manifest does not name. What was removed or kept beside it is said on
// standard error.
bool BeginFolderSet(const std::string& target, FolderSet& set, std::string& reason);
// The same checks, and nothing made: true when BeginFolderSet would begin.
bool CheckFolderSet(const std::string& target, std::string& reason);
// A new file of the set, open for writing; -1 with a reason. Its name is
// noted in the set's marker (NoteSetFile).
int CreateSetFile(FolderSet& set, const std::string& name, std::string& reason);
// A new file of the set written whole: its descriptor, still open (for
// its writeback), or -1 with a reason.
int WriteWholeSetFile(FolderSet& set, const std::string& name, std::string_view text, std::string& reason);
// Notes in the new set's marker that name is a file of this run (one that
// another output creates in the set itself), so that a later run removes
// it with the rest when this one is killed before it ends.
void NoteSetFile(FolderSet& set, const std::string& name);
// Writes the manifest, syncs every file of the set (on several threads at
// once, which share the disk's journal commits), gives the new folder the
// old one's owner and group (when the old one belongs to root or the
// running user; standard error says when they are not handed on) and a mode
// never above the old one and never writable by group or others, syncs it,
// swaps the new set in and removes the old one. False with a reason when a
// file could not be synced or the swap failed (the old set stays as it
// was). A part of the old set that could not be removed is named in warning.
bool CommitFolderSet(FolderSet& set, std::string& reason, std::string& warning);
// Removes the new set's files and folder.
void AbandonFolderSet(FolderSet& set);

// Seam: the swap as on a file system without an exchanging rename (the old
// set renamed aside, the new one renamed into place).
void SetNoExchangeForTests(bool noExchange);
