# Shared by the scripts: installs the Debian or Ubuntu packages a step needs, when missing.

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
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

native_packages=(cmake ninja-build g++ libgtest-dev)
