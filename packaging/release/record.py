"""The build record: what shaped the bits, for whoever rebuilds the release to compare: the
toolchain and the libraries that wixl and msitools (and osslsigncode, when signing) load, each
with its version, the suite it came from and the day it was installed (Debian's snapshot archive
keeps every version by date), and one line that installs exactly those versions."""

import glob
import os
import re
import shutil
import time

TOOLCHAIN = ["g++-mingw-w64-x86-64-posix", "gcc-mingw-w64-x86-64-posix", "gcc-mingw-w64-x86-64-posix-runtime",
             "binutils-mingw-w64-x86-64", "mingw-w64-x86-64-dev", "cmake", "ninja-build", "wixl", "wixl-data",
             "msitools", "zip"]
CODENAMES = {10: "buster", 11: "bullseye", 12: "bookworm", 13: "trixie", 14: "forky", 15: "duke"}


def this_release():
    try:
        with open("/etc/os-release", encoding="utf-8") as release:
            return next((line.strip().split("=", 1)[1] for line in release if line.startswith("VERSION_CODENAME=")), "")
    except OSError:
        return ""


def suite_by_version(version, release=None):
    """The Debian suite a package version comes from, told by its form, for a version the apt
    sources no longer hold: a backport (~bpo12+1), an update to a release (+deb12u1 or ~deb12u1:
    its security suite or a point release), or else the release itself (RELEASE, by default
    this machine's)."""
    release = release or this_release() or "the release of this machine"
    backport = re.search(r"~bpo([0-9]+)[+]", version)
    if backport:
        number = int(backport.group(1))
        return f"{CODENAMES.get(number, f'Debian {number}')}-backports"
    update = re.search(r"[~+]deb([0-9]+)u[0-9]+", version)
    if update:
        name = CODENAMES.get(int(update.group(1)), f"Debian {update.group(1)}")
        return f"{name}-security or a {name} point release"
    return release


def installed_on(package):
    for listing in [f"/var/lib/dpkg/info/{package}.list", *glob.glob(f"/var/lib/dpkg/info/{package}:*.list")]:
        if os.path.isfile(listing):
            return time.strftime("%Y-%m-%d", time.gmtime(os.path.getmtime(listing)))
    return "unknown"


def suites_of(programs, package, version):
    """The suites of this machine's apt sources that hold its installed version, or the suite
    its version names when none does (any longer)."""
    policy = programs.output(["apt-cache", "policy", package]) or ""
    suites, mine = set(), False
    for line in policy.splitlines():
        if line.startswith(" *** "):
            mine = True
            continue
        if re.match(r"^     [^ ]", line):
            mine = False
            continue
        fields = line.split()
        if mine and len(fields) >= 3 and "://" in fields[1]:
            suites.add(fields[2].split("/")[0])
    if suites:
        return ",".join(sorted(suites))
    return f"{suite_by_version(version)}, by its version: no apt source of this machine holds it now"


def libraries_of(programs, executables):
    """The packages of the shared libraries EXECUTABLES load (as they load them: a library
    preloaded into this run is no part of them)."""
    out = programs.output(["ldd", *executables]) or ""
    libraries = sorted({fields[2] for fields in (line.split() for line in out.splitlines())
                        if len(fields) >= 3 and fields[1] == "=>" and fields[2].startswith("/")})
    packages = set()
    for library in libraries:
        for candidate in (library, "/usr" + library, library[4:] if library.startswith("/usr") else None):
            if candidate is None:
                continue
            owner = programs.output(["dpkg", "-S", candidate])
            if owner:
                packages.update(line.split(":")[0] for line in owner.splitlines() if ":" in line)
                break
    return sorted(packages)


def write(programs, path, lines_before, signing):
    """Writes the record: LINES_BEFORE (what the run knows), then the toolchain and libraries."""
    toolchain = list(TOOLCHAIN)
    executables = [shutil.which("wixl", path=programs.environment.get("PATH")) or "wixl",
                   shutil.which("msibuild", path=programs.environment.get("PATH")) or "msibuild"]
    if signing:
        toolchain.append("osslsigncode")
        executables.append(shutil.which("osslsigncode", path=programs.environment.get("PATH")) or "osslsigncode")
    names = toolchain + libraries_of(programs, executables)
    listing = ["dpkg-query", "-W", "-f=${db:Status-Abbrev}${Package} ${Version}\\n"]
    queried = programs.output([*listing, *names])
    if queried is None:  # a name this distribution does not have is no failure: ask one by one
        queried = "".join(programs.output([*listing, name]) or "" for name in names)
    installed = sorted({re.sub(r"^ii +", "", line) for line in queried.splitlines() if line.startswith("ii ")})
    lines = list(lines_before)
    lines.append("toolchain and libraries (Debian package, version, the suite it came from, the day it was installed):")
    for entry in installed:
        package, version = entry.split(" ", 1)
        lines.append(f"  {package} {version} (from {suites_of(programs, package, version)}, installed "
                     f"{installed_on(package)})")
    lines.append("to install exactly these versions (as root, with each suite above in the apt sources):")
    lines.append("  apt-get install" + "".join(f" {entry.replace(' ', '=', 1)}" for entry in installed))
    with open(path, "w", encoding="utf-8") as record:
        record.write("\n".join(lines) + "\n")
