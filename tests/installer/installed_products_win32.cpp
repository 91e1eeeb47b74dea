// Lists the installed products of one upgrade code, a line each: product code and version.
// The installer tests count them after an upgrade.
// msi.h needs the types of windows.h.
// clang-format off
#include <windows.h>
#include <msi.h>
// clang-format on

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s UPGRADE-CODE\n", argv[0]);
    return 2;
  }
  // The list ends with ERROR_NO_MORE_ITEMS; any other answer is a list that could not be read,
  // which must not pass for an empty one.
  char product[39];
  UINT status = ERROR_SUCCESS;
  for (DWORD i = 0; (status = MsiEnumRelatedProductsA(argv[1], 0, i, product)) == ERROR_SUCCESS; ++i) {
    char version[64] = "";
    DWORD size = sizeof version;
    const UINT info = MsiGetProductInfoA(product, INSTALLPROPERTY_VERSIONSTRING, version, &size);
    if (info != ERROR_SUCCESS) {
      std::fprintf(stderr, "%s: no version for %s (error %u)\n", argv[0], product, info);
      return 1;
    }
    std::printf("%s %s\n", product, version);
  }
  if (status != ERROR_NO_MORE_ITEMS) {
    std::fprintf(stderr, "%s: the products of %s cannot be listed (error %u)\n", argv[0], argv[1], status);
    return 1;
  }
  return 0;
}
