/*
 * Starts the program with its three streams on one inheritable NUL handle, waits for it without a
 * time limit and takes the time from the performance counter. Peak memory is not measured here.
 */
#include <windows.h>

#include <stdexcept>

#include "process_support.h"
#include "spawn.h"

RunSample runOnce(const RunPlan& plan) {
  // Both strings are left non-const because CreateProcessA takes writable pointers to them.
  std::string commandLine = support::commandLine(plan.argv);
  std::string block = support::environmentBlock(plan.environment);

  // The child gets the handle only if it is marked inheritable here and CreateProcessA is also
  // told to inherit handles.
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
  const BOOL started = CreateProcessA(plan.argv[0].c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                      block.data(), plan.directory.c_str(), &startup, &process);
  if (!started) {
    CloseHandle(null);
    throw std::runtime_error("cannot start " + plan.argv[0]);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  QueryPerformanceCounter(&end);

  RunSample sample;
  sample.seconds =
      static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
  DWORD status = 0;
  // Read after the wait, since a running process would report STILL_ACTIVE, and before the process
  // handle is closed.
  GetExitCodeProcess(process.hProcess, &status);
  // The DWORD is unsigned and widens without a sign: 0xC0000005 is kept as 3221225477.
  sample.status = status;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(null);
  return sample;
}

// Wine reports no working-set figures for a process once it has ended (seen: zero), so the
// Windows side of the benchmark gives none rather than a wrong one.
long peakResidentKiB(const RunPlan&) { return -1; }
