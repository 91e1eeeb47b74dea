/*
 * Runs one program under test on POSIX and collects its exit status, ending signal, standard
 * output and standard error. Arguments and environment are laid out before the fork; the child
 * then redirects its streams, changes folder and calls execve. Meanwhile the parent drains any
 * pipe on a second thread and polls for the exit against a fixed deadline. Error output, and
 * standard output sent to a file, are read back after the child has ended.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "process_support.h"
#include "run_process.h"

namespace blackbox {
namespace {

constexpr auto kTimeLimit = std::chrono::seconds(60);

}  // namespace

Platform hostPlatform() { return Platform::Posix; }
bool underWine() { return false; }
int wineMajorVersion() { return 0; }
bool nulExeIsADevice() { return false; }

std::vector<std::string> programArguments(int argc, char** argv) { return {argv, argv + argc}; }

// A POSIX exit status keeps only its low eight bits: -1 is reported as 255, and 256 as 0.
long long reportedStatus(long long returned) { return returned & 0xFF; }

ProcessRun runProcess(const ProcessRequest& request) {
  const std::string outPath = request.captureDirectory + "/stdout";
  const std::string errPath = request.captureDirectory + "/stderr";
  std::vector<std::string> argumentStrings{request.program};
  argumentStrings.insert(argumentStrings.end(), request.arguments.begin(), request.arguments.end());
  // These pointers borrow from the string vectors, which must stay unchanged until execve.
  // Building them here keeps allocation out of the forked child.
  const std::vector<char*> argv = support::nullTerminated(argumentStrings);
  const std::vector<char*> envp = support::nullTerminated(request.environment);
  const char* outTarget = request.out == Stdout::Unwritable ? "/dev/full"
                          : request.out == Stdout::Null     ? "/dev/null"
                                                            : outPath.c_str();

  ProcessRun run;
  if (request.consoleCodePage != 0) {
    run.trouble = "console code pages are Windows' own";
    return run;
  }
  const bool toAPipe = request.out == Stdout::Pipe || request.out == Stdout::PipeWithoutReader;
  int pipeEnds[2] = {-1, -1};
  if (toAPipe && pipe(pipeEnds) != 0) {
    run.trouble = "pipe failed";
    return run;
  }
  // Closed before the fork, so neither process holds a read end and the child's writes meet a
  // broken pipe.
  if (request.out == Stdout::PipeWithoutReader) close(pipeEnds[0]);
  const pid_t child = fork();
  if (child < 0) {
    run.trouble = "fork failed";
    return run;
  }
  if (child == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int out = toAPipe ? pipeEnds[1] : open(outTarget, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Opened before chdir, so a relative capture path is resolved from the runner's folder, not
    // the child's.
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(request.workingDirectory.c_str()) != 0)
      _exit(126);
    if (request.out == Stdout::Closed) close(1);
    execve(request.program.c_str(), argv.data(), envp.data());
    _exit(127);
  }

  // The pipe is read to its end while the child runs, so that a long answer cannot block it.
  std::thread reader;
  // While the parent holds a write end, a reader would never see end of file.
  if (request.out == Stdout::PipeWithoutReader) close(pipeEnds[1]);
  if (request.out == Stdout::Pipe) {
    close(pipeEnds[1]);
    reader = std::thread([&run, fd = pipeEnds[0]] {
      char buffer[4096];
      for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        run.out.append(buffer, static_cast<std::size_t>(n));
      close(fd);
    });
  }
  // Must run before `run` is returned, since the thread appends to `run.out`.
  const auto finish = [&reader] {
    if (reader.joinable()) reader.join();
  };

  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      finish();
      run.trouble = "did not finish in time";
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (WIFSIGNALED(status))
    run.signal = WTERMSIG(status) == SIGPIPE ? std::string("PIPE") : std::to_string(WTERMSIG(status));
  // A child ended by a signal has no exit code and gets -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  finish();
  if (request.out == Stdout::File) run.out = support::readWholeFile(outPath);
  run.err = support::readWholeFile(errPath);
  return run;
}

}  // namespace blackbox
