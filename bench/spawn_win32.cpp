#include <windows.h>

#include <stdexcept>

#include "spawn.h"

namespace {

std::string quoted(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string line = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, '\\');
  return line + "\"";
}

}  // namespace

RunSample runOnce(const RunSpec& spec) {
  std::string commandLine;
  for (const std::string& argument : spec.argv)
    commandLine += (commandLine.empty() ? "" : " ") + quoted(argument);
  std::string block;
  for (const std::string& entry : spec.environment) block += entry + '\0';
  block += std::string(block.empty() ? 2 : 1, '\0');

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE null = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = startup.hStdOutput = startup.hStdError = null;
  PROCESS_INFORMATION process{};

  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  const BOOL started = CreateProcessA(spec.argv[0].c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                      block.data(), spec.directory.c_str(), &startup, &process);
  if (!started) {
    CloseHandle(null);
    throw std::runtime_error("cannot start " + spec.argv[0]);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  QueryPerformanceCounter(&end);

  RunSample sample;
  sample.seconds =
      static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  sample.status = status;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(null);
  return sample;
}

// Wine reports no working-set figures for a process once it has ended (seen: zero), so the
// Windows side of the benchmark gives none rather than a wrong one.
long peakResidentKiB(const RunSpec&) { return -1; }
