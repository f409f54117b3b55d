// Tests of what a user without root's rights meets. Under root (as in CI)
// the check runs in a child that drops to nobody:nogroup with no
// supplementary groups, as `setpriv --reuid=nobody --regid=nogroup
// --clear-groups` would start it; otherwise it runs as the user we are.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>

// nobody's user id and nogroup's group id (65534 when they are not listed).
uid_t NobodyUid();
gid_t NogroupGid();

// Under root, hands the file, or the folder and everything in it, to nobody:nogroup, so
// that the unprivileged check may use the fixture; otherwise does nothing.
void GiveToNobody(const std::string& path);

// Runs check in a forked child, unprivileged as above; true when it returned
// true (false when it failed, or the child could not drop its rights).
bool RunUnprivileged(const std::function<bool()>& check);
