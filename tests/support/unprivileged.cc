/*
 * Finds the ids of an unprivileged user, hands fixtures over to that user and runs a check under
 * those ids. The rights are dropped in a forked child, so the test process keeps its own, and the
 * answer comes back as the exit status.
 */
#include "support/unprivileged.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

uid_t NobodyUid() {
  const passwd* user = getpwnam("nobody");
  return user != nullptr ? user->pw_uid : 65534;
}

gid_t NogroupGid() {
  const group* grp = getgrnam("nogroup");
  return grp != nullptr ? grp->gr_gid : 65534;
}

void GiveToNobody(const std::string& path) {
  if (geteuid() != 0) return;
  const uid_t uid = NobodyUid();
  const gid_t gid = NogroupGid();
  // lchown changes a symbolic link itself and not the file it points to, which may lie outside the
  // fixture.
  lchown(path.c_str(), uid, gid);
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(path))) return;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) lchown(entry.path().c_str(), uid, gid);
}

bool RunUnprivileged(const std::function<bool()>& check) {
  const uid_t uid = NobodyUid();
  const gid_t gid = NogroupGid();
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // The groups go first and the user id last: once the process is no longer root it may not
    // change its groups.
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0))
      _exit(2);
    // _exit runs no exit handlers and does not flush output buffers copied from the parent, which
    // would otherwise be written twice.
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
