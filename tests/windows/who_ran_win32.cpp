// A program that says which file of it ran, and with what: copied to the names a test needs
// (tool.exe, my.exe ...), it writes "ran" and its own path, then its arguments, one line.
#include <windows.h>

#include <string>

int main(int argc, char* argv[]) {
  wchar_t self[32768];
  const DWORD length = GetModuleFileNameW(nullptr, self, 32768);
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, self, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string line(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, self, static_cast<int>(length), line.data(), size, nullptr, nullptr);
  line.insert(0, "ran ");
  for (int i = 1; i < argc; ++i) line += std::string(" ") + argv[i];
  line += "\r\n";
  DWORD written = 0;
  return WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
                   nullptr) &&
                 written == line.size()
             ? 0
             : 1;
}
