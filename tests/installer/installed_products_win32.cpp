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
  char product[39];
  for (DWORD i = 0; MsiEnumRelatedProductsA(argv[1], 0, i, product) == ERROR_SUCCESS; ++i) {
    char version[64] = "";
    DWORD size = sizeof version;
    MsiGetProductInfoA(product, INSTALLPROPERTY_VERSIONSTRING, version, &size);
    std::printf("%s %s\n", product, version);
  }
  return 0;
}
