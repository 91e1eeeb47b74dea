// Starts the program with CreateProcessW, an explicit environment block and an exact command
// line, so that what it sees is the case's own and not what a launcher added, in every
// character: the case's UTF-8 text is handed on as UTF-16.
#include <windows.h>

#include <thread>
#include <type_traits>
#include <utility>

#include "process_support.h"
#include "run_process.h"
#include "under_wine.h"
#include "wide_text.h"

namespace blackbox {
namespace {

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle(Handle&& other) noexcept : handle_(other.release()) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = other.release();
    }
    return *this;
  }
  ~Handle() { close(); }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

 private:
  void close() {
    if (valid()) CloseHandle(handle_);
  }
  HANDLE handle_;
};
// MSVC copies or moves the operands of a conditional operator where GCC elides them: a
// handle chosen that way, or returned from a branch, needs its move.
static_assert(std::is_nothrow_move_constructible_v<Handle> && std::is_nothrow_move_assignable_v<Handle>);

// Sets the console's output code page for one run and puts back the one it had: the console
// is the user's own when the tests run in a console of theirs.
class ConsoleCodePage {
 public:
  ConsoleCodePage() : previous_(GetConsoleOutputCP()) {}
  ConsoleCodePage(const ConsoleCodePage&) = delete;
  ConsoleCodePage& operator=(const ConsoleCodePage&) = delete;
  ~ConsoleCodePage() {
    if (previous_ != 0) SetConsoleOutputCP(previous_);
  }
  bool set(UINT page) const { return SetConsoleOutputCP(page) && GetConsoleOutputCP() == page; }

 private:
  UINT previous_;
};

Handle openInheritable(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return Handle(CreateFileW(support::wideFromUtf8(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The program's standard output for any choice but a pipe. Unwritable: a file opened for reading
// only, where every write fails.
Handle stdoutFor(Stdout out, const std::string& outPath, const std::string& readOnlyPath) {
  switch (out) {
    case Stdout::Unwritable:
      return openInheritable(readOnlyPath, GENERIC_READ, CREATE_ALWAYS);
    case Stdout::Null:
      return openInheritable("NUL", GENERIC_WRITE, OPEN_EXISTING);
    case Stdout::Closed:
      return Handle(nullptr);
    default:
      return openInheritable(outPath, GENERIC_WRITE, CREATE_ALWAYS);
  }
}

}  // namespace

Platform hostPlatform() { return Platform::Windows; }
bool underWine() { return support::underWine(); }
int wineMajorVersion() { return support::wineMajorVersion(); }

bool nulExeIsADevice() {
  wchar_t full[MAX_PATH];
  const DWORD length = GetFullPathNameW(L"C:\\folder\\nul.exe", MAX_PATH, full, nullptr);
  return length > 0 && length < MAX_PATH && std::wstring(full, length) == L"\\\\.\\nul";
}

std::vector<std::string> programArguments(int, char**) {
  std::vector<std::string> arguments;
  for (const std::wstring& argument : support::wideArguments())
    arguments.push_back(support::utf8FromWide(argument));
  return arguments;
}

long long reportedStatus(long long returned) { return returned & 0xFFFFFFFFLL; }

ProcessRun runProcess(const ProcessRequest& request) {
  ProcessRun run;
  const std::string outPath = request.captureDirectory + "\\stdout";
  const std::string errPath = request.captureDirectory + "\\stderr";
  // The pipe's read end stays with the runner; the child gets only the write end.
  HANDLE pipeRead = INVALID_HANDLE_VALUE;
  HANDLE pipeWrite = INVALID_HANDLE_VALUE;
  const bool toAPipe = request.out == Stdout::Pipe || request.out == Stdout::PipeWithoutReader;
  if (toAPipe) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!CreatePipe(&pipeRead, &pipeWrite, &inherit, 0) ||
        !SetHandleInformation(pipeRead, HANDLE_FLAG_INHERIT, 0)) {
      run.trouble = "cannot make a pipe";
      return run;
    }
  }
  Handle readEnd(pipeRead);
  if (request.out == Stdout::PipeWithoutReader) CloseHandle(readEnd.release());
  Handle out = toAPipe ? Handle(pipeWrite) : stdoutFor(request.out, outPath, errPath + ".ro");
  const Handle err = openInheritable(errPath, GENERIC_WRITE, CREATE_ALWAYS);
  const Handle in = openInheritable("NUL", GENERIC_READ, OPEN_EXISTING);
  if ((!out.valid() && request.out != Stdout::Closed) || !err.valid() || !in.valid()) {
    run.trouble = "cannot open the capture files";
    return run;
  }

  // With a code page, the program shares this runner's console, set to that output code page;
  // hidden, it has one of its own; else it has no console at all.
  DWORD consoleFlag = request.hiddenConsole ? CREATE_NO_WINDOW : DETACHED_PROCESS;
  const ConsoleCodePage consolePage;
  if (request.consoleCodePage != 0) {
    // A runner started without a console (a CI service) makes one of its own.
    if (GetConsoleOutputCP() == 0 && (!AllocConsole() || GetConsoleOutputCP() == 0)) {
      run.trouble = "the runner has no console and cannot make one (under Wine, run it on a terminal)";
      return run;
    }
    if (!consolePage.set(request.consoleCodePage)) {
      run.trouble = "cannot set the console's output code page to " + std::to_string(request.consoleCodePage);
      return run;
    }
    consoleFlag = 0;
  }

  std::vector<std::string> arguments{request.program};
  arguments.insert(arguments.end(), request.arguments.begin(), request.arguments.end());
  std::wstring commandLine;
  std::wstring block;
  try {
    // Quoting is ASCII, so the UTF-8 line and block convert as a whole.
    commandLine = support::wideFromUtf8(request.exactCommandLine.empty() ? support::commandLine(arguments)
                                                                         : request.exactCommandLine);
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
  // Wine, on a loaded machine, has been seen to fail a start with ERROR_INTERNAL_ERROR (1359)
  // now and then (seen here); that one error is tried again, a few times.
  bool started = false;
  DWORD startError = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 4 && !started; ++attempt) {
    if (attempt > 0) Sleep(200);
    started = CreateProcessW(support::wideFromUtf8(request.program).c_str(), commandLine.data(), nullptr,
                             nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT | consoleFlag, block.data(),
                             support::wideFromUtf8(request.workingDirectory).c_str(), &startup, &process);
    startError = started ? ERROR_SUCCESS : GetLastError();
    if (!started && startError != ERROR_INTERNAL_ERROR) break;
  }
  if (!started) {
    run.trouble = "CreateProcessW failed with error " + std::to_string(startError);
    return run;
  }
  const Handle processHandle(process.hProcess);
  const Handle threadHandle(process.hThread);
  // Read to the end while the program runs, so that a long answer cannot block it; the end
  // comes when the program, the only other holder of the write end, exits.
  std::thread reader;
  if (request.out == Stdout::Pipe) {
    CloseHandle(out.release());
    reader = std::thread([&run, pipe = readEnd.get()] {
      char buffer[4096];
      DWORD n = 0;
      while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) run.out.append(buffer, n);
    });
  }
  const bool finished = WaitForSingleObject(process.hProcess, request.timeLimitMs) == WAIT_OBJECT_0;
  if (!finished) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  if (reader.joinable()) reader.join();
  // What a program that had to be ended wrote before its end is kept too: it may say what ran.
  if (!finished) {
    run.trouble = "did not finish in time";
  } else {
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    run.status = status;
  }
  if (request.out == Stdout::File) run.out = support::readWholeFile(outPath);
  run.err = support::readWholeFile(errPath);
  return run;
}

}  // namespace blackbox
