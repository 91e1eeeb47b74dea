# Shared by the scripts: the packages each build needs, and Wine for the Windows build.

native_packages=(cmake ninja-build g++ libgtest-dev)
windows_packages=(g++-mingw-w64-x86-64-posix wine64)
checker_packages=(clang libclang-rt-14-dev valgrind)
package_packages=(wixl msitools)

wine_loader=/usr/lib/wine/wine64
wine_server=/usr/lib/wine/wineserver

# ensure_packages PACKAGE...: installs the ones dpkg does not list as installed (as root with
# apt-get; otherwise it says what to install and stops).
ensure_packages() {
  local missing=() package
  if ! command -v dpkg-query >/dev/null 2>&1; then
    return 0  # not Debian or Ubuntu: the tools are assumed to be there
  fi
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "cmdseek: missing packages: ${missing[*]}" >&2
    echo "cmdseek: install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "cmdseek: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
}

# start_wine PREFIX: a new Wine prefix, and one wineserver kept alive for the many short runs
# that follow; stop_wine ends it and every Wine process of the prefix.
start_wine() {
  export WINEPREFIX
  WINEPREFIX=$(realpath -m "$1")
  export WINEDEBUG=-all
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  trap stop_wine EXIT
  # Files, not pipes: Wine's services keep the handles they inherit.
  "$wine_server" -p 120 </dev/null >/dev/null 2>&1
  "$wine_loader" wineboot -i </dev/null >/dev/null 2>&1
  touch "$WINEPREFIX/.cmdseek-ready"
}

stop_wine() {
  "$wine_server" -k </dev/null >/dev/null 2>&1 || true
  "$wine_server" -w </dev/null >/dev/null 2>&1 || true
}
