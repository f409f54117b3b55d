/*
 * Runs one program as a child and collects its exit code and its output through temporary files.
 * Because these are files and not pipes, the parent can wait for the end first and read
 * afterwards, however much was written. The arguments are built before the fork, which leaves the
 * child its folder, streams and limit to set up before exec.
 */
#include "support/process_run.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

std::string ReadAndRemove(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  unlink(path.c_str());
  return text.str();
}

int MakeTempFile(std::string& path) {
  path = "/tmp/qz-process-XXXXXX";
  return mkstemp(path.data());
}

}  // namespace

ProcessResult RunBuiltProgram(const ProcessRun& run) {
  std::vector<std::string> args;
  if (run.asNobody) args = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
  args.push_back(std::string(QZ_BUILD_DIR) + "/" + run.args.at(0));
  args.insert(args.end(), run.args.begin() + 1, run.args.end());
  // These pointers lead into the strings of args, so args must not change between here and execvp.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::string outPath, errPath;
  const int out = MakeTempFile(outPath);
  const int err = run.merged ? -1 : MakeTempFile(errPath);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(run.folder.c_str()) != 0) _exit(126);
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(run.merged ? out : err, STDERR_FILENO);
    if (run.fileSizeLimit != 0) {
      signal(SIGXFSZ, SIG_IGN);  // kept across exec
      const rlimit limit{run.fileSizeLimit, run.fileSizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(out);
  if (err >= 0) close(err);
  int status = 0;
  waitpid(pid, &status, 0);
  ProcessResult result;
  // A child ended by a signal gives -1. From the child code above, 126 means that the folder or
  // the size limit could not be set and 127 that exec failed.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadAndRemove(outPath);
  if (!run.merged) result.err = ReadAndRemove(errPath);
  return result;
}
