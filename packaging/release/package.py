"""scripts/package: builds the Windows release into dist/: the ZIP, the installer (MSI),
SHA256SUMS, the manifests when their addresses are known, and a record of what built them.
What a maintainer types, and what each mode does, is on scripts/package's first lines."""

import hashlib
import os
import re
import shutil
import stat
import subprocess
import sys
import time

from . import folders, manifests, record, runs
from .folders import Lock, check_file, check_tree, make_folder, own_folder, remove_ended, shown
from .msi import make_msi
from .readme import ship
from .release_files import publisher_part
from .runs import Programs, Stop, say

# The signing module is imported where a run signs or attaches: it needs python3-cryptography,
# which an unsigned run does without.

USAGE = "usage: scripts/package [--sign KEY.p12 | --attach SIGNATURES-DIR]"
# Nothing of the caller's compiler, linker, archiver or loader settings reaches the packages:
# only the commit shapes the bytes.
UNSET = """CFLAGS CXXFLAGS CPPFLAGS LDFLAGS RCFLAGS ASMFLAGS CC CXX RC AR LD NM RANLIB STRIP OBJCOPY OBJDUMP
CPATH C_INCLUDE_PATH CPLUS_INCLUDE_PATH LIBRARY_PATH COMPILER_PATH GCC_EXEC_PREFIX DEPENDENCIES_OUTPUT
SUNPRO_DEPENDENCIES CMAKE_GENERATOR CMAKE_GENERATOR_PLATFORM CMAKE_GENERATOR_TOOLSET CMAKE_BUILD_TYPE
CMAKE_CONFIGURATION_TYPES CMAKE_TOOLCHAIN_FILE CMAKE_PREFIX_PATH CMAKE_PROGRAM_PATH CMAKE_INCLUDE_PATH
CMAKE_LIBRARY_PATH CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_LINKER_LAUNCHER
CMAKE_CXX_LINKER_LAUNCHER CMAKE_EXPORT_COMPILE_COMMANDS CMAKE_INSTALL_MODE MAKEFLAGS ZIP ZIPOPT UNZIP UNZIPOPT
GZIP TAR_OPTIONS LD_PRELOAD LD_LIBRARY_PATH OPENSSL_CONF DESTDIR CDPATH LANGUAGE GIT_DIR GIT_WORK_TREE
GIT_INDEX_FILE GIT_OBJECT_DIRECTORY GIT_ALTERNATE_OBJECT_DIRECTORIES GIT_CEILING_DIRECTORIES""".split()
# The build that is packaged takes no settings of its own: a cache configured with the caller's
# flags (CXXFLAGS at the first configure stays in it for good) is refused.
RELEASE_CACHE = {
    "CMAKE_BUILD_TYPE": "Release", "CMAKE_C_FLAGS": "", "CMAKE_CXX_FLAGS": "", "CMAKE_RC_FLAGS": "",
    "CMAKE_C_FLAGS_RELEASE": "-O3 -DNDEBUG", "CMAKE_CXX_FLAGS_RELEASE": "-O3 -DNDEBUG", "CMAKE_RC_FLAGS_RELEASE": "",
    "CMAKE_EXE_LINKER_FLAGS": "", "CMAKE_EXE_LINKER_FLAGS_RELEASE": "", "CMAKE_STATIC_LINKER_FLAGS": "",
    "CMAKE_STATIC_LINKER_FLAGS_RELEASE": "", "CMAKE_CXX_COMPILER_LAUNCHER": "", "CMAKE_C_COMPILER_LAUNCHER": "",
    "CMDSEEK_STATIC": "ON", "CMDSEEK_SANITIZE": "OFF", "CMDSEEK_FUZZ": "OFF",
}
PACKAGES = ["cmake", "ninja-build", "g++-mingw-w64-x86-64-posix", "googletest", "wixl", "msitools", "zip", "git",
            "python3"]
SIGNING_PACKAGES = ["osslsigncode", "openssl", "python3-cryptography"]
CMAKE_MINIMUM = (3, 21)


def ensure_packages(programs, packages):
    """Installs the packages dpkg does not list as installed (as root, with apt-get; another user
    is told what to install), then checks CMake's version."""
    missing = [name for name in packages
               if "install ok installed" not in (programs.output(["dpkg-query", "-W", "-f=${Status}", name]) or "")]
    if missing and os.path.exists("/usr/bin/dpkg-query"):
        if os.getuid() != 0:
            raise Stop(f"missing packages: {' '.join(missing)}\ncmdseek: install them with: sudo apt-get install "
                       f"{' '.join(missing)}")
        say(f"installing {' '.join(missing)}")
        programs.environment["DEBIAN_FRONTEND"] = "noninteractive"
        for arguments in (["apt-get", "update", "-qq"], ["apt-get", "install", "-y", "-qq", *missing]):
            programs.quietly(arguments)
        del programs.environment["DEBIAN_FRONTEND"]
    version = programs.output(["cmake", "--version"])
    if version is None:
        raise Stop("no cmake on PATH")
    numbers = tuple(int(part) for part in re.findall(r"cmake version (\d+)\.(\d+)", version)[0])
    if numbers < CMAKE_MINIMUM:
        raise Stop(f"CMake {'.'.join(map(str, numbers))} is too old: the presets need "
                   f"{'.'.join(map(str, CMAKE_MINIMUM))} or newer")


def cache_entries(build):
    entries = {}
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8", errors="replace") as cache:
        for line in cache:
            match = re.match(r"([A-Za-z_0-9]+):[A-Z]*=(.*)$", line.rstrip("\n"))
            if match:
                entries[match.group(1)] = match.group(2)
    return entries


def sha256_of(path):
    with open(path, "rb") as data:
        return hashlib.sha256(data.read()).hexdigest()


def same_program(unsigned, stripped):
    """Whether STRIPPED (a signed program less its signature) is UNSIGNED but for the PE checksum
    and the zeros, fewer than 8, that pad the file for the signature's table."""
    size = len(unsigned)
    if len(stripped) < size or len(stripped) - size >= 8 or stripped[size:].strip(b"\0"):
        return False
    at = int.from_bytes(unsigned[60:64], "little") + 88
    first, second = bytearray(unsigned), bytearray(stripped[:size])
    first[at:at + 4] = second[at:at + 4] = b"\0\0\0\0"
    return first == second


class Run:
    def __init__(self, argv, password):
        self.program = argv[0]
        self.password_from_environment = password
        self.arguments = argv[1:]
        self.cwd = os.getcwd()
        self.mode, self.source = "unsigned", None
        if self.arguments:
            if self.arguments[0] not in ("--sign", "--attach") or len(self.arguments) != 2:
                print(USAGE, file=sys.stderr)
                raise Stop("", 2)
            self.mode = self.arguments[0][2:]
            # A path on the command line is the caller's: it is resolved before the run moves to
            # the project's root. So are the files the settings name.
            self.source = os.path.realpath(os.path.join(self.cwd, self.arguments[1]))
            if not os.path.exists(self.source):
                raise Stop(f"{self.arguments[1]} does not exist (seen from {self.cwd})")
        for setting in ("CMDSEEK_SIGNING_CA", "CMDSEEK_SIGNING_PASSWORD_FILE"):
            if os.environ.get(setting):
                if not os.path.exists(os.environ[setting]):
                    raise Stop(f"{setting} names {os.environ[setting]}, which does not exist (seen from {self.cwd})")
                os.environ[setting] = os.path.realpath(os.environ[setting])
        self.root = os.path.realpath(os.path.join(os.path.dirname(os.path.realpath(argv[0])), ".."))
        self.build = os.path.join(self.root, "build", "windows")
        self.run_folder = self.out = self.lock = None

    def cleanup(self):
        for folder in (self.out, self.run_folder):
            if folder and os.path.isdir(folder):
                shutil.rmtree(folder, ignore_errors=True)
        if self.lock:
            self.lock.release()

    def main(self):
        os.umask(0o022)
        os.chdir(self.root)
        if ";" in self.root:
            raise Stop(f"the clone is at {self.root}, whose path has a \";\", which CMake reads as a list's separator: "
                       "move it to a path without one; nothing was run")
        environment = {name: value for name, value in os.environ.items() if name not in UNSET}
        environment.update(TZ="UTC", LC_ALL="C")
        programs = self.programs = Programs(environment)
        password = None
        if self.mode == "sign":
            from .signing import take_password
            password = take_password(self.arguments[1], self.password_from_environment)
        self.password_from_environment = None

        ensure_packages(programs, PACKAGES + (SIGNING_PACKAGES if self.mode != "unsigned" else []))
        commit, commit_date = self.commit()
        epoch = os.environ.get("SOURCE_DATE_EPOCH")
        if epoch is not None and not re.fullmatch(r"[0-9]{1,12}", epoch):
            raise Stop(f"SOURCE_DATE_EPOCH is {epoch}: give the release's date as whole seconds since 1970 (0 or more); "
                       "no package written")
        if epoch is None:
            if not commit_date:
                raise Stop("no git history here to date the release: set SOURCE_DATE_EPOCH (seconds since 1970)")
            epoch = commit_date
        epoch = int(epoch)
        programs.environment["SOURCE_DATE_EPOCH"] = str(epoch)
        publisher = self.publisher()
        bucket = os.environ.get("CMDSEEK_SCOOP_BUCKET", "")
        if bucket and not re.fullmatch(r"https://[^\s`'\"<>]+", bucket):
            raise Stop(f"CMDSEEK_SCOOP_BUCKET is {bucket}: give the address of the project's Scoop bucket (https://…); "
                       "no package written")

        self.check_folders()
        self.lock = Lock(self.build, self.root, f"process {os.getpid()}, scripts/package"
                         f"{' ' + self.arguments[0] if self.arguments else ''}, since "
                         f"{time.strftime('%Y-%m-%d %H:%M:%S UTC', time.gmtime())}")
        # What an earlier run left (one ended by SIGKILL) goes first.
        remove_ended(self.build, "release.", "packaging")
        for legacy in ("release-stage", "release-out", "release-old-dist"):
            if os.path.isdir(os.path.join(self.build, legacy)):
                shutil.rmtree(os.path.join(self.build, legacy))
        remove_ended(self.root, ".dist.new.", "packaging")
        # Every file of the run is in a folder of the clone that this run makes, this user's
        # alone, in folders no other user may change: never in TMPDIR, for no program it starts.
        run = self.run_folder = own_folder(os.path.join(self.build, f"release.{os.getpid()}"))
        programs.use_temporary_folder(own_folder(os.path.join(run, "tmp")))
        programs.logs = run

        signing = None
        if self.mode == "sign":
            from .signing import Signer
            signing = Signer(programs, run, self.build, self.source, password, epoch)
        elif self.mode == "attach":
            if not os.path.isdir(self.source):
                raise Stop(f"{self.source} is no folder of signatures (a dist/signatures/ folder); no package written")
            from .signing import Attachment
            signing = Attachment(programs, run, self.build, self.source, self.project_version())
        password = None

        # The publisher's name is cmdseek.exe's CompanyName too.
        programs.quietly(["cmake", "--preset", "windows", f"-DCMDSEEK_PUBLISHER_NAME={publisher}"], space_in=self.build)
        cache = cache_entries(self.build)
        own = [f"{entry}={cache[entry]}" for entry, expected in RELEASE_CACHE.items()
               if entry in cache and cache[entry] != expected]
        if own:
            raise Stop(f"build/windows was configured with settings of its own ({' '.join(own)}), which would give other "
                       "bytes than the commit's: remove build/windows and run again")
        programs.quietly(["cmake", "--build", "--preset", "windows", "--target", "cmdseek"], space_in=self.build)
        version = cache_entries(self.build).get("CMAKE_PROJECT_VERSION")
        if not version:
            raise Stop("no project version in build/windows/CMakeCache.txt")
        built_path = os.path.join(self.build, "cmdseek.exe")
        with open(built_path, "rb") as built_file:
            built = built_file.read()
        built_sum = hashlib.sha256(built).hexdigest()
        name = f"cmdseek-{version}-windows-x64"

        # Everything is made in a new dist/ beside the old one, which it replaces only when all
        # of it was made.
        self.out = out = os.path.join(self.root, f".dist.new.{os.getpid()}")
        os.mkdir(out, 0o755)
        stage = os.path.join(run, "stage")
        programs.quietly(["cmake", "--install", self.build, "--prefix", stage], space_in=run)
        exe = os.path.join(stage, "cmdseek.exe")
        self.same_as_built(exe, built_sum, "installed")
        signatures = os.path.join(out, "signatures")
        if self.mode == "sign":
            self.same_as_built(exe, built_sum, "about to be signed")
            signing.sign(exe, signatures, self.source)
            stripped = os.path.join(run, "stripped.exe")
            status, _ = programs.run(["osslsigncode", "remove-signature", "-in", exe, "-out", stripped],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            with open(stripped, "rb") if status == 0 else open(os.devnull, "rb") as stripped_file:
                if not same_program(built, stripped_file.read()):
                    raise Stop(f"the signed {exe} less its signature is not the cmdseek.exe the build made "
                               f"({built_path}, SHA-256 {built_sum}); nothing was published")
        elif self.mode == "attach":
            signing.attach(exe, signatures)

        # The README the packages hold links the project's other pages on its page.
        homepage, release_url = os.environ.get("CMDSEEK_HOMEPAGE", ""), os.environ.get("CMDSEEK_RELEASE_URL", "")
        ship(os.path.join(stage, "README.md"), homepage, release_url, version,
             os.environ.get("CMDSEEK_PUBLISHER") or publisher_part(homepage), os.environ.get("CMDSEEK_SCOOP_BUCKET", ""))
        if not homepage:
            say("CMDSEEK_HOMEPAGE (the project's page) is not set, so the packages' README links the pages they hold "
                "(docs/, CHANGELOG.md), and the installer's entry links no page")
        # Both packages hold the same files (the program, the README, the licence and the pages
        # the README links), with fixed modes and times.
        shipped = ["LICENSE", "README.md", "cmdseek.exe", "CHANGELOG.md"]
        shipped += sorted(f"docs/{page}" for page in os.listdir(os.path.join(stage, "docs")))
        for file_name in shipped:
            os.chmod(os.path.join(stage, file_name), 0o755 if file_name == "cmdseek.exe" else 0o644)
            os.utime(os.path.join(stage, file_name), (epoch, epoch))
        # Entries in a fixed order, without the owner and extended time fields or entries of
        # their own for folders.
        programs.quietly(["zip", "-q", "-X", "-D", os.path.join(out, name + ".zip"), *shipped], cwd=stage,
                         space_in=out)
        msi = os.path.join(out, name + ".msi")
        make_msi(programs, version, stage, msi, publisher, epoch, own_folder(os.path.join(run, "tables")), homepage)
        if self.mode == "sign":
            signing.sign(msi, signatures, self.source)
        elif self.mode == "attach":
            signing.attach(msi, signatures)
        with open(os.path.join(out, "SHA256SUMS"), "w", encoding="utf-8") as sums:
            for package in (name + ".zip", name + ".msi"):
                sums.write(f"{sha256_of(os.path.join(out, package))}  {package}\n")

        manifests_for = self.manifests(out, name, version, epoch, publisher, cache_entries(self.build))
        lines = [f"cmdseek {version}, Windows x64", f"commit: {commit}", f"SOURCE_DATE_EPOCH: {epoch}",
                 f"publisher: {publisher}"]
        if manifests_for:
            lines.append(f"manifests for: {manifests_for}")
        if bucket:
            lines.append(f"the README's Scoop bucket: {bucket}")
        if signing is not None:
            from .signing import signing_time_of
            signer = signing.certificate if self.mode == "sign" else signing.signer
            lines += [f"signed by the certificate with SHA-256 fingerprint {signer.fingerprint}",
                      f"its chain: {signing.chain.text()}"]
            if os.path.isfile(os.path.join(signatures, "root.txt")):
                lines.append(f"the root it ends at: {signing.root.subject}, SHA-256 fingerprint {signing.root.fingerprint}")
            signed_at = signing_time_of(programs, os.path.join(signatures, "cmdseek.exe.pem"))
            lines.append(f"signing time: {folders.utc(signed_at)} ({signed_at})")
            if os.environ.get("CMDSEEK_TIMESTAMP_URL"):
                lines.append(f"time stamps from: {os.environ['CMDSEEK_TIMESTAMP_URL']}")
        record.write(programs, os.path.join(out, name + ".build-record.txt"), lines, signing is not None)

        # No empty or partial file reaches dist/: each is whole on disk before the new dist/ is
        # put in the old one's place, in one step.
        empty = [path for top, _, names in os.walk(out) for path in (os.path.join(top, n) for n in names)
                 if not os.path.getsize(path)]
        if empty:
            raise Stop(f"{', '.join(shown(path, out) for path in empty)} came out empty{runs.space_note(out)}; "
                       "dist/ is as it was")
        try:
            folders.sync_folder(out)
            folders.replace_folder(out, os.path.join(self.root, "dist"))
        except OSError as error:
            raise Stop(f"cannot put the new release in dist/'s place: {error.strerror}{runs.space_note(self.root)}; "
                       "dist/ is as it was") from None
        self.out = None
        sys.stdout.flush()
        programs.run(["ls", "-l", "dist"])

    def same_as_built(self, path, built_sum, when):
        if sha256_of(path) != built_sum:
            raise Stop(f"the cmdseek.exe {when} ({path}) is not the one the build made (build/windows/cmdseek.exe, "
                       f"SHA-256 {built_sum}); nothing was published")

    def check_folders(self):
        """Before anything is written: the clone, build/, build/windows, dist/ and the files the
        run reads trust from, each with every parent, changeable by this user and root alone. A
        build folder not made yet is judged by its parents, then made and checked itself."""
        check_tree(self.root, "the clone", self.root)
        build_folders = ((os.path.dirname(self.build), "the build folders"), (self.build, "the build folder"))
        for folder, what in build_folders:
            check_tree(folder, what, self.root)
        dist = os.path.join(self.root, "dist")
        if os.path.lexists(dist) and not os.path.islink(dist):
            check_tree(dist, "the release folder", self.root)
            if os.lstat(dist).st_dev != os.lstat(self.root).st_dev:
                raise Stop("dist/ is on another file system than the clone (a mount point), which the new release, made "
                           "beside it, cannot replace in one step: unmount it, or remove it; nothing written")
        for path, what in ((self.source, "the signing key" if self.mode == "sign" else "the signatures"),
                           (os.environ.get("CMDSEEK_SIGNING_CA"), "the roots of CMDSEEK_SIGNING_CA"),
                           (os.environ.get("CMDSEEK_SIGNING_PASSWORD_FILE"), "the password file")):
            if path and self.mode != "unsigned":
                check_file(path, what)
        for folder, what in build_folders:
            real = os.path.realpath(folder)
            if not os.path.exists(real):
                make_folder(real)
                check_tree(real, what, self.root)
            if not os.access(real, os.W_OK | os.X_OK):
                status = os.stat(real)
                raise Stop(f"{shown(folder, self.root)} ({what}) is {folders.owner_name(status.st_uid)}'s (mode "
                           f"{stat.S_IMODE(status.st_mode):o}), and this user may not write to it: package in a clone of "
                           "your own; nothing written")

    def project_version(self):
        with open(os.path.join(self.root, "CMakeLists.txt"), encoding="utf-8") as lists:
            match = re.search(r"^project\(cmdseek VERSION ([0-9.]*)", lists.read(), re.M)
        return match.group(1) if match else ""

    def commit(self):
        """The commit and its date. git is asked only where this folder is the top of its work
        tree: an export unpacked inside another repository is no clone of that one. git's
        refusals (a clone that another user owns) are shown, never read as "no history"."""
        programs = self.programs
        status, out = programs.run(["git", "rev-parse", "--show-toplevel"], stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT)
        answer = out.decode("utf-8", "replace")
        commit = commit_date = ""
        if status == 0:
            if os.path.realpath(answer.strip()) == self.root:
                commit = programs.output(["git", "rev-parse", "HEAD"]).strip()
                commit_date = programs.output(["git", "log", "-1", "--format=%ct"]).strip()
                if programs.output(["git", "--no-optional-locks", "status", "--porcelain", "--untracked-files=no"]):
                    if self.mode == "sign":
                        raise Stop("the tree has changes that are not committed; a signed release is made only of a "
                                   "commit: commit them, or sign in a clean clone")
                    say(f"the tree has changes that are not committed. These packages carry the version and ProductCode "
                        f"of the release of {commit}, and Windows Installer will not install one over the other "
                        "(error 1638): do not hand them out.")
                    commit += ", with changes not committed"
        elif "not a git repository" not in answer:
            sys.stderr.write(answer)
            raise Stop("git refuses this folder (above), so its commit cannot be known; no package written")
        if not commit:
            with open(os.path.join(self.root, "scripts", "release-commit"), encoding="utf-8") as named:
                text = named.read()
            if "Format:" not in text:
                # A source export, which git archive dated and named in scripts/release-commit.
                exported = re.search(r"^commit (.*)$", text, re.M).group(1)
                commit_date = re.search(r"^date (.*)$", text, re.M).group(1)
                if os.path.isfile(os.path.join(self.root, "release-files.sha256")):
                    self.check_export_files()
                    commit = f"{exported} (a source export, its files checked against its list)"
                else:
                    if self.mode == "sign":
                        raise Stop(f"this source export of {exported} lists no hashes of its files "
                                   "(release-files.sha256): sign in a clone, or in an export made by scripts/export")
                    commit = f"a source export of {exported}, its files not checked against it"
        return commit or "unknown (no git history, no source export)", commit_date

    def check_export_files(self):
        """A source export made by scripts/export: every file as its list says, and no other
        (build/, dist/ and the run's new dist/ are the run's own)."""
        listed = {}
        with open(os.path.join(self.root, "release-files.sha256"), encoding="utf-8", errors="surrogateescape") as sums:
            for line in sums:
                match = re.fullmatch(r"([0-9a-f]{64}) [ *](.*)", line.rstrip("\n"))
                if match:
                    listed[match.group(2)] = match.group(1)
        differ = sorted(path for path, digest in listed.items()
                        if not os.path.isfile(path) or sha256_of(path) != digest)
        present = set()
        for top, subfolders, names in os.walk("."):
            if top == ".":
                subfolders[:] = [s for s in subfolders if s not in ("build", "dist") and not s.startswith(".dist.new.")]
            present.update(os.path.relpath(os.path.join(top, n), ".") for n in names)
        added = sorted(path for path in present - set(listed) if path != "release-files.sha256")
        if differ or added:
            raise Stop(f"this source export's files are not those its list (release-files.sha256) names: "
                       f"{' '.join((differ + added)[:10])} differ or were added; package a fresh export, or a clone; "
                       "no package written")

    def publisher(self):
        """Who publishes, by name: the MSI's Manufacturer and winget's Publisher, the same text. The
        holder of the licence's copyright, or CMDSEEK_PUBLISHER_NAME."""
        name = os.environ.get("CMDSEEK_PUBLISHER_NAME", "")
        if not name:
            with open(os.path.join(self.root, "LICENSE"), encoding="utf-8") as licence:
                name = next((m.group(1) for m in (re.match(r"Copyright (?:.[cC]. )?[0-9, -]* (.*)$", line.rstrip("\n"))
                                                  for line in licence) if m), "")
        if not re.fullmatch(r"[ -~]{1,256}", name) or name != name.strip(" ") or re.search(r'["\\]', name):
            raise Stop(f"the publisher's name is [{name}]: give CMDSEEK_PUBLISHER_NAME as 1 to 256 printable ASCII "
                       "characters, without a space at either end, a \" or a \\; no package written")
        return name

    def manifests(self, out, name, version, epoch, publisher, cache):
        """The winget and Scoop manifests, written from the packages just made, when the address
        they will be published under and the project's page are known. What the record says."""
        url, homepage = os.environ.get("CMDSEEK_RELEASE_URL", ""), os.environ.get("CMDSEEK_HOMEPAGE", "")
        if not url:
            say("CMDSEEK_RELEASE_URL is not set, so no winget or Scoop manifest is written")
            return ""
        if not homepage:
            say("CMDSEEK_HOMEPAGE (the project's page) is not set, so no winget or Scoop manifest is written")
            return ""
        properties = {}
        table = self.programs.output(["msiinfo", "export", os.path.join(out, name + ".msi"), "Property"]) or ""
        for line in table.replace("\r", "").splitlines():
            key, _, value = line.partition("\t")
            properties.setdefault(key, value)
        args = manifests.parse([
            "--url", url, "--version", version, "--release-date", time.strftime("%Y-%m-%d", time.gmtime(epoch)),
            "--zip", os.path.join(out, name + ".zip"), "--msi", os.path.join(out, name + ".msi"),
            "--sums", os.path.join(out, "SHA256SUMS"), "--product-code", properties.get("ProductCode", ""),
            "--upgrade-code", properties.get("UpgradeCode", ""), "--license", os.path.join(self.root, "LICENSE"),
            "--description", cache.get("CMAKE_PROJECT_DESCRIPTION", ""), "--homepage", homepage,
            "--publisher", os.environ.get("CMDSEEK_PUBLISHER", ""), "--publisher-name", publisher, "--out", out])
        try:
            manifests.write(args)
        except manifests.NoManifest as reason:
            say(f"no winget or Scoop manifest is written: {reason}")
            return ""
        except manifests.Refused as reason:
            raise Stop(f"the manifests cannot be written: {reason}; no package written") from None
        identifier = os.environ.get("CMDSEEK_PUBLISHER")
        return f"{url} (home page {homepage}{', identifier ' + identifier + '.cmdseek' if identifier else ''})"


def main(argv, password):
    holder = {}

    def body():
        holder["run"] = Run(argv, password)
        holder["run"].main()

    def cleanup():
        if "run" in holder:
            holder["run"].cleanup()

    return runs.main(argv[0], body, cleanup)
