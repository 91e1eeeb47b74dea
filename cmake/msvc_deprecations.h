// Forced into every C++ file of the MinGW-w64 cross build (CMDSEEK_MSVC_DEPRECATIONS), so that
// a call MSVC would stop on under /W4 /WX stops this build too: MinGW-w64's headers mark
// them only on request, and not all of them, and the MSVC build runs on no machine here.
//
// The list is the C runtime functions that the Universal CRT's headers declare with
// _CRT_INSECURE_DEPRECATE (the "unsafe" functions that have an _s form or another
// replacement) and with _CRT_NONSTDC_DEPRECATE (the POSIX names, "use the ISO C++ conformant
// name"), both warning C4996, as Microsoft's pages "Security features in the CRT" and
// "Compatibility: POSIX function names" list them. It leaves out what MSVC deprecates only on
// request (memcpy and memmove under _CRT_SECURE_DEPRECATE_MEMORY). Each declaration has the
// parameter types that MinGW-w64 gives it, so that it adds the attribute to that very
// function; whether MinGW-w64 declares it imported (dllimport) differs between its versions,
// and a redeclaration without the import only makes calls to it go through the import stub,
// which no code here calls.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <io.h>

#define CMDSEEK_MSVC_UNSAFE __attribute__((__deprecated__("MSVC: C4996, this function may be unsafe")))
#define CMDSEEK_MSVC_POSIX_NAME \
  __attribute__((__deprecated__("MSVC: C4996, the POSIX name is deprecated; use the one with a leading _")))

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
extern "C" {
// stdlib.h
char* __cdecl getenv(const char*) CMDSEEK_MSVC_UNSAFE;
wchar_t* __cdecl _wgetenv(const wchar_t*) CMDSEEK_MSVC_UNSAFE;
std::size_t __cdecl mbstowcs(wchar_t*, const char*, std::size_t) CMDSEEK_MSVC_UNSAFE;
std::size_t __cdecl wcstombs(char*, const wchar_t*, std::size_t) CMDSEEK_MSVC_UNSAFE;
int __cdecl wctomb(char*, wchar_t) CMDSEEK_MSVC_UNSAFE;
void __cdecl _searchenv(const char*, const char*, char*) CMDSEEK_MSVC_UNSAFE;
void __cdecl _splitpath(const char*, char*, char*, char*, char*) CMDSEEK_MSVC_UNSAFE;
void __cdecl _makepath(char*, const char*, const char*, const char*, const char*) CMDSEEK_MSVC_UNSAFE;
char* __cdecl _itoa(int, char*, int) CMDSEEK_MSVC_UNSAFE;
char* __cdecl _ltoa(long, char*, int) CMDSEEK_MSVC_UNSAFE;
char* __cdecl _ultoa(unsigned long, char*, int) CMDSEEK_MSVC_UNSAFE;
char* __cdecl _ecvt(double, int, int*, int*) CMDSEEK_MSVC_UNSAFE;
char* __cdecl _fcvt(double, int, int*, int*) CMDSEEK_MSVC_UNSAFE;
char* __cdecl _gcvt(double, int, char*) CMDSEEK_MSVC_UNSAFE;
int __cdecl putenv(const char*) CMDSEEK_MSVC_POSIX_NAME;
void __cdecl swab(char*, char*, int) CMDSEEK_MSVC_POSIX_NAME;
char* __cdecl itoa(int, char*, int) CMDSEEK_MSVC_POSIX_NAME;
char* __cdecl ltoa(long, char*, int) CMDSEEK_MSVC_POSIX_NAME;
char* __cdecl ultoa(unsigned long, char*, int) CMDSEEK_MSVC_POSIX_NAME;
char* __cdecl ecvt(double, int, int*, int*) CMDSEEK_MSVC_POSIX_NAME;
char* __cdecl fcvt(double, int, int*, int*) CMDSEEK_MSVC_POSIX_NAME;
char* __cdecl gcvt(double, int, char*) CMDSEEK_MSVC_POSIX_NAME;
wchar_t* __cdecl _itow(int, wchar_t*, int) CMDSEEK_MSVC_UNSAFE;
wchar_t* __cdecl _ltow(long, wchar_t*, int) CMDSEEK_MSVC_UNSAFE;
wchar_t* __cdecl _ultow(unsigned long, wchar_t*, int) CMDSEEK_MSVC_UNSAFE;
char* __cdecl _i64toa(long long, char*, int) CMDSEEK_MSVC_UNSAFE;
char* __cdecl _ui64toa(unsigned long long, char*, int) CMDSEEK_MSVC_UNSAFE;
wchar_t* __cdecl _i64tow(long long, wchar_t*, int) CMDSEEK_MSVC_UNSAFE;
wchar_t* __cdecl _ui64tow(unsigned long long, wchar_t*, int) CMDSEEK_MSVC_UNSAFE;
void __cdecl _wsearchenv(const wchar_t*, const wchar_t*, wchar_t*) CMDSEEK_MSVC_UNSAFE;
void __cdecl _wsplitpath(const wchar_t*, wchar_t*, wchar_t*, wchar_t*, wchar_t*) CMDSEEK_MSVC_UNSAFE;
void __cdecl _wmakepath(wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) CMDSEEK_MSVC_UNSAFE;

// stdio.h (sprintf, vsprintf and the scanf family are the C++ inline forms that MinGW-w64
// defines outside extern "C")
std::FILE* __cdecl fopen(const char*, const char*) CMDSEEK_MSVC_UNSAFE;
std::FILE* __cdecl freopen(const char*, const char*, std::FILE*) CMDSEEK_MSVC_UNSAFE;
std::FILE* __cdecl _wfopen(const wchar_t*, const wchar_t*) CMDSEEK_MSVC_UNSAFE;
std::FILE* __cdecl _wfreopen(const wchar_t*, const wchar_t*, std::FILE*) CMDSEEK_MSVC_UNSAFE;
std::FILE* __cdecl tmpfile(void) CMDSEEK_MSVC_UNSAFE;
char* __cdecl tmpnam(char*) CMDSEEK_MSVC_UNSAFE;
void __cdecl setbuf(std::FILE*, char*) CMDSEEK_MSVC_UNSAFE;
wchar_t* __cdecl _wtmpnam(wchar_t*) CMDSEEK_MSVC_UNSAFE;
int __cdecl _snprintf(char*, std::size_t, const char*, ...) CMDSEEK_MSVC_UNSAFE;
int __cdecl _vsnprintf(char*, std::size_t, const char*, std::va_list) CMDSEEK_MSVC_UNSAFE;
int __cdecl _snwprintf(wchar_t*, std::size_t, const wchar_t*, ...) CMDSEEK_MSVC_UNSAFE;
int __cdecl _vsnwprintf(wchar_t*, std::size_t, const wchar_t*, std::va_list) CMDSEEK_MSVC_UNSAFE;
int __cdecl _swprintf(wchar_t*, const wchar_t*, ...) CMDSEEK_MSVC_UNSAFE;
std::FILE* __cdecl fdopen(int, const char*) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl fileno(std::FILE*) CMDSEEK_MSVC_POSIX_NAME;
char* __cdecl tempnam(const char*, const char*) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl fcloseall(void) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl flushall(void) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl getw(std::FILE*) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl putw(int, std::FILE*) CMDSEEK_MSVC_POSIX_NAME;

// string.h and wchar.h
char* __cdecl strcpy(char*, const char*) CMDSEEK_MSVC_UNSAFE;
char* __cdecl strcat(char*, const char*) CMDSEEK_MSVC_UNSAFE;
char* __cdecl strncpy(char*, const char*, std::size_t) CMDSEEK_MSVC_UNSAFE;
char* __cdecl strncat(char*, const char*, std::size_t) CMDSEEK_MSVC_UNSAFE;
char* __cdecl strerror(int) CMDSEEK_MSVC_UNSAFE;
char* __cdecl _strerror(const char*) CMDSEEK_MSVC_UNSAFE;
char* __cdecl strtok(char*, const char*) CMDSEEK_MSVC_UNSAFE;
char* __cdecl _strlwr(char*) CMDSEEK_MSVC_UNSAFE;
char* __cdecl _strupr(char*) CMDSEEK_MSVC_UNSAFE;
char* __cdecl _strset(char*, int) CMDSEEK_MSVC_UNSAFE;
char* __cdecl _strnset(char*, int, std::size_t) CMDSEEK_MSVC_UNSAFE;
wchar_t* __cdecl wcscpy(wchar_t*, const wchar_t*) CMDSEEK_MSVC_UNSAFE;
wchar_t* __cdecl wcscat(wchar_t*, const wchar_t*) CMDSEEK_MSVC_UNSAFE;
wchar_t* __cdecl wcsncpy(wchar_t*, const wchar_t*, std::size_t) CMDSEEK_MSVC_UNSAFE;
wchar_t* __cdecl wcsncat(wchar_t*, const wchar_t*, std::size_t) CMDSEEK_MSVC_UNSAFE;
std::size_t __cdecl mbsrtowcs(wchar_t*, const char**, std::size_t, std::mbstate_t*) CMDSEEK_MSVC_UNSAFE;
std::size_t __cdecl wcsrtombs(char*, const wchar_t**, std::size_t, std::mbstate_t*) CMDSEEK_MSVC_UNSAFE;
std::size_t __cdecl wcrtomb(char*, wchar_t, std::mbstate_t*) CMDSEEK_MSVC_UNSAFE;
// wcstok as each MinGW-w64 declares it (a redeclaration of another form would conflict): up to
// 12, the standard's three arguments with the Universal C Runtime and two with msvcrt.dll; from
// 14, three with either, and two as a C++ overload (below) that calls _wcstok, which its inline
// body has already referenced as imported. 13 was not tried and gets neither.
#if __MINGW64_VERSION_MAJOR >= 14
wchar_t* __cdecl wcstok(wchar_t*, const wchar_t*, wchar_t**) CMDSEEK_MSVC_UNSAFE;
#elif __MINGW64_VERSION_MAJOR <= 12 && defined(_UCRT)
wchar_t* __cdecl wcstok(wchar_t*, const wchar_t*, wchar_t**) CMDSEEK_MSVC_UNSAFE;
#elif __MINGW64_VERSION_MAJOR <= 12
wchar_t* __cdecl wcstok(wchar_t*, const wchar_t*) CMDSEEK_MSVC_UNSAFE;
#endif
wchar_t* __cdecl _wcserror(int) CMDSEEK_MSVC_UNSAFE;
wchar_t* __cdecl _wcslwr(wchar_t*) CMDSEEK_MSVC_UNSAFE;
wchar_t* __cdecl _wcsupr(wchar_t*) CMDSEEK_MSVC_UNSAFE;
char* __cdecl strdup(const char*) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl strcmpi(const char*, const char*) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl stricmp(const char*, const char*) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl strnicmp(const char*, const char*, std::size_t) CMDSEEK_MSVC_POSIX_NAME;
char* __cdecl strlwr(char*) CMDSEEK_MSVC_POSIX_NAME;
char* __cdecl strupr(char*) CMDSEEK_MSVC_POSIX_NAME;
char* __cdecl strnset(char*, int, std::size_t) CMDSEEK_MSVC_POSIX_NAME;
char* __cdecl strrev(char*) CMDSEEK_MSVC_POSIX_NAME;
char* __cdecl strset(char*, int) CMDSEEK_MSVC_POSIX_NAME;
void* __cdecl memccpy(void*, const void*, int, std::size_t) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl memicmp(const void*, const void*, std::size_t) CMDSEEK_MSVC_POSIX_NAME;
wchar_t* __cdecl wcsdup(const wchar_t*) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl wcsicmp(const wchar_t*, const wchar_t*) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl wcsnicmp(const wchar_t*, const wchar_t*, std::size_t) CMDSEEK_MSVC_POSIX_NAME;

// time.h
std::tm* __cdecl localtime(const std::time_t*) CMDSEEK_MSVC_UNSAFE;
std::tm* __cdecl gmtime(const std::time_t*) CMDSEEK_MSVC_UNSAFE;
char* __cdecl ctime(const std::time_t*) CMDSEEK_MSVC_UNSAFE;
char* __cdecl asctime(const std::tm*) CMDSEEK_MSVC_UNSAFE;
wchar_t* __cdecl _wctime(const std::time_t*) CMDSEEK_MSVC_UNSAFE;
char* __cdecl _strtime(char*) CMDSEEK_MSVC_UNSAFE;
char* __cdecl _strdate(char*) CMDSEEK_MSVC_UNSAFE;
wchar_t* __cdecl _wasctime(const std::tm*) CMDSEEK_MSVC_UNSAFE;
wchar_t* __cdecl _wstrtime(wchar_t*) CMDSEEK_MSVC_UNSAFE;
wchar_t* __cdecl _wstrdate(wchar_t*) CMDSEEK_MSVC_UNSAFE;
void __cdecl tzset(void) CMDSEEK_MSVC_POSIX_NAME;

// io.h, direct.h and process.h: declared here whether or not a file includes them, with the
// types they have there
int __cdecl _open(const char*, int, ...) CMDSEEK_MSVC_UNSAFE;
int __cdecl _wopen(const wchar_t*, int, ...) CMDSEEK_MSVC_UNSAFE;
int __cdecl _sopen(const char*, int, int, ...) CMDSEEK_MSVC_UNSAFE;
int __cdecl _wsopen(const wchar_t*, int, int, ...) CMDSEEK_MSVC_UNSAFE;
char* __cdecl _mktemp(char*) CMDSEEK_MSVC_UNSAFE;
int __cdecl _umask(int) CMDSEEK_MSVC_UNSAFE;
int __cdecl access(const char*, int) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl chmod(const char*, int) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl chsize(int, long) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl close(int) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl creat(const char*, int) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl dup(int) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl dup2(int, int) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl eof(int) CMDSEEK_MSVC_POSIX_NAME;
long __cdecl filelength(int) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl isatty(int) CMDSEEK_MSVC_POSIX_NAME;
long __cdecl lseek(int, long, int) CMDSEEK_MSVC_POSIX_NAME;
char* __cdecl mktemp(char*) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl open(const char*, int, ...) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl read(int, void*, unsigned int) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl setmode(int, int) CMDSEEK_MSVC_POSIX_NAME;
long __cdecl tell(int) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl umask(int) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl unlink(const char*) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl write(int, const void*, unsigned int) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl chdir(const char*) CMDSEEK_MSVC_POSIX_NAME;
char* __cdecl getcwd(char*, int) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl mkdir(const char*) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl rmdir(const char*) CMDSEEK_MSVC_POSIX_NAME;
int __cdecl getpid(void) CMDSEEK_MSVC_POSIX_NAME;
}

#if __MINGW64_VERSION_MAJOR >= 14 && !defined(_CRT_NO_INLINE_DEPRECATED_WCSTOK)
extern "C++" wchar_t* __cdecl wcstok(wchar_t*, const wchar_t*) CMDSEEK_MSVC_UNSAFE;
#endif
int __cdecl sprintf(char*, const char*, ...) CMDSEEK_MSVC_UNSAFE;
int __cdecl vsprintf(char*, const char*, std::va_list) CMDSEEK_MSVC_UNSAFE;
int __cdecl scanf(const char*, ...) CMDSEEK_MSVC_UNSAFE;
int __cdecl fscanf(std::FILE*, const char*, ...) CMDSEEK_MSVC_UNSAFE;
int __cdecl sscanf(const char*, const char*, ...) CMDSEEK_MSVC_UNSAFE;
int __cdecl swscanf(const wchar_t*, const wchar_t*, ...) CMDSEEK_MSVC_UNSAFE;
int __cdecl wscanf(const wchar_t*, ...) CMDSEEK_MSVC_UNSAFE;
int __cdecl fwscanf(std::FILE*, const wchar_t*, ...) CMDSEEK_MSVC_UNSAFE;

#pragma GCC diagnostic pop

#undef CMDSEEK_MSVC_UNSAFE
#undef CMDSEEK_MSVC_POSIX_NAME
