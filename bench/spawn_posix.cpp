/*
 * Runs a plan in two separate ways. runOnce spawns the program with its streams on the null device
 * and times it until it is reaped. peakResidentKiB forks a traced run, stops it at its exit and
 * reads its peak from /proc, so the cost of tracing never enters a timing.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <stdexcept>

#include "process_support.h"
#include "spawn.h"

RunSample runOnce(const RunPlan& plan) {
  const std::vector<char*> argv = support::nullTerminated(plan.argv);
  const std::vector<char*> envp = support::nullTerminated(plan.environment);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, plan.directory.c_str());

  RunSample sample;
  // The file actions are ready by now, so the interval covers only starting, running and reaping.
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  // Destroyed before the failure test, so that both ways out release it.
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + plan.argv[0]);
  int status = 0;
  waitpid(child, &status, 0);
  sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A child ended by a signal has no exit status and is given -1.
  sample.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return sample;
}

namespace {

long highWaterMarkKiB(pid_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      long kib = -1;
      status >> kib;
      return kib;
    }
  }
  return -1;
}

}  // namespace

// The rusage of a child counts the memory of its parent before exec as well; the high-water
// mark read at the moment the program exits, with the child stopped there, is its own.
long peakResidentKiB(const RunPlan& plan) {
  const std::vector<char*> argv = support::nullTerminated(plan.argv);
  const std::vector<char*> envp = support::nullTerminated(plan.environment);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0 ||
        chdir(plan.directory.c_str()) != 0)
      _exit(126);
    // Makes a successful execve stop the child with SIGTRAP, the stop the parent waits for first.
    // If execve fails, the child exits with 127 instead and the parent returns -1.
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) return -1;
  // Options can be set only while the child is stopped, so this must come before it is continued.
  ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT);
  ptrace(PTRACE_CONT, child, nullptr, nullptr);
  long peak = -1;
  while (waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
    int passOn = 0;
    // An exit event carries its number above the signal: SIGTRAP is 5 and the event 6, so the
    // shifted status is 0x605, while a plain SIGTRAP stop gives 5. The child's memory is still in
    // place here, so its high-water mark can be read.
    if ((status >> 8) == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      peak = highWaterMarkKiB(child);
    } else if (WSTOPSIG(status) != SIGTRAP) {
      // A signal meant for the program is handed on when it continues; with 0 it would be
      // swallowed and the program would behave differently.
      passOn = WSTOPSIG(status);
    }
    ptrace(PTRACE_CONT, child, nullptr, passOn);
  }
  return peak;
}
