// Starts the program with CreateProcessW, an explicit environment block and an exact command
// line, so that what it sees is the case's own and not what a launcher added, in every
// character: the case's UTF-8 text is handed on as UTF-16.
#include <windows.h>

#include "process_support.h"
#include "run_process.h"
#include "wide_text.h"

namespace blackbox {
namespace {

constexpr DWORD kTimeLimitMs = 60000;

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

Handle openInheritable(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return Handle(CreateFileW(support::wideFromUtf8(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

Platform hostPlatform() { return Platform::Windows; }

long long reportedStatus(long long returned) { return returned & 0xFFFFFFFFLL; }

ProcessRun runProcess(const ProcessRequest& request) {
  ProcessRun run;
  const std::string outPath = request.captureDirectory + "\\stdout";
  const std::string errPath = request.captureDirectory + "\\stderr";
  // A file opened for reading only: every write to it fails.
  const Handle out = request.stdoutUnwritable ? openInheritable(errPath + ".ro", GENERIC_READ, CREATE_ALWAYS)
                                              : openInheritable(outPath, GENERIC_WRITE, CREATE_ALWAYS);
  const Handle err = openInheritable(errPath, GENERIC_WRITE, CREATE_ALWAYS);
  const Handle in = openInheritable("NUL", GENERIC_READ, OPEN_EXISTING);
  if (!out.valid() || !err.valid() || !in.valid()) {
    run.trouble = "cannot open the capture files";
    return run;
  }

  std::vector<std::string> arguments{request.program};
  arguments.insert(arguments.end(), request.arguments.begin(), request.arguments.end());
  std::wstring commandLine;
  std::wstring block;
  try {
    // Quoting is ASCII, so the UTF-8 line and block convert as a whole.
    commandLine = support::wideFromUtf8(support::commandLine(arguments));
    block = support::wideFromUtf8(support::environmentBlock(request.environment));
  } catch (const std::exception& error) {
    run.trouble = error.what();
    return run;
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.get();
  startup.hStdOutput = out.get();
  startup.hStdError = err.get();
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(support::wideFromUtf8(request.program).c_str(), commandLine.data(), nullptr, nullptr,
                      TRUE, CREATE_UNICODE_ENVIRONMENT, block.data(),
                      support::wideFromUtf8(request.workingDirectory).c_str(), &startup, &process)) {
    run.trouble = "CreateProcessW failed with error " + std::to_string(GetLastError());
    return run;
  }
  const Handle processHandle(process.hProcess);
  const Handle threadHandle(process.hThread);
  if (WaitForSingleObject(process.hProcess, kTimeLimitMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    run.trouble = "did not finish in time";
    return run;
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  run.status = status;
  if (!request.stdoutUnwritable) run.out = support::readWholeFile(outPath);
  run.err = support::readWholeFile(errPath);
  return run;
}

}  // namespace blackbox
