"""scripts/export: a source export of a commit that scripts/package can check: the commit's
files as git archive gives them (scripts/release-commit then names the commit and its date),
with release-files.sha256 listing each file's SHA-256, so that an export whose files were
changed after it was made is refused rather than packaged as the commit. The same commit gives
the same archive, byte for byte."""

import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

from . import runs
from .folders import first_unsafe, remove_ended
from .runs import Programs, Stop

USAGE = "usage: scripts/export [COMMIT [OUT.tar.gz]]"


class Export:
    def __init__(self, argv):
        self.arguments = argv[1:]
        if len(self.arguments) > 2 or any(a.startswith("-") for a in self.arguments):
            print(USAGE, file=sys.stderr)
            raise Stop("", 2)
        self.out = os.path.realpath(self.arguments[1]) if len(self.arguments) > 1 else None
        self.cwd = os.getcwd()
        self.root = os.path.realpath(os.path.join(os.path.dirname(os.path.realpath(argv[0])), ".."))
        self.work = None

    def cleanup(self):
        if self.work:
            shutil.rmtree(self.work, ignore_errors=True)

    def main(self):
        os.umask(0o022)
        os.chdir(self.root)
        environment = {name: value for name, value in os.environ.items()
                       if name not in ("GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "TAR_OPTIONS", "GZIP", "CDPATH")}
        environment.update(LC_ALL="C", TZ="UTC")
        programs = Programs(environment)
        # The work folder is the caller's TMPDIR's, in a folder of this run's alone: refused where
        # another user could change what it holds.
        temporary = os.path.realpath(os.environ.get("TMPDIR") or "/tmp")
        unsafe = first_unsafe(temporary, as_parent=True)
        if unsafe:
            raise Stop(f"TMPDIR is {temporary}, which another user may write to (or own): {unsafe[0]} {unsafe[1]}; "
                       "name a folder of your own in TMPDIR; nothing written")
        remove_ended(temporary, "cmdseek.", "export")
        self.work = tempfile.mkdtemp(prefix=f"cmdseek.{os.getpid()}.", dir=temporary)
        programs.use_temporary_folder(self.work)

        revision = self.arguments[0] if self.arguments else "HEAD"
        commit = programs.output(["git", "rev-parse", "--verify", f"{revision}^{{commit}}"])
        if commit is None:
            raise Stop(f"{revision} names no commit of this clone")
        commit = commit.strip()
        date = programs.output(["git", "log", "-1", "--format=%ct", commit]).strip()
        name = f"cmdseek-{commit[:12]}"
        out = self.out or os.path.join(self.cwd, f"{name}-source.tar.gz")
        tree = os.path.join(self.work, "tree")
        os.mkdir(tree)
        archive = os.path.join(self.work, "archive.tar")
        with open(archive, "wb") as tar:
            if programs.run(["git", "archive", "--format=tar", f"--prefix={name}/", commit], stdout=tar)[0]:
                raise Stop(f"git archive of {commit} failed")
        if programs.run(["tar", "-x", "-C", tree, "-f", archive])[0]:
            raise Stop(f"the archive of {commit} could not be unpacked in {self.work}")
        top = os.path.join(tree, name)
        files = sorted((os.path.relpath(os.path.join(folder, entry), top).encode("utf-8", "surrogateescape")
                        for folder, _, entries in os.walk(top) for entry in entries
                        if not os.path.islink(os.path.join(folder, entry))), key=bytes)
        files = [f for f in files if f != b"release-files.sha256"]
        with open(os.path.join(top, "release-files.sha256"), "wb") as sums:
            for relative in files:
                with open(os.path.join(os.fsencode(top), relative), "rb") as data:
                    sums.write(hashlib.sha256(data.read()).hexdigest().encode() + b"  " + relative + b"\n")
        # Modes as a plain checkout has them, whatever the caller's umask, user and tar.umask made of
        # the files unpacked above.
        partial = out + ".partial"
        with open(partial, "wb") as compressed:
            tar = subprocess.Popen(["tar", "--sort=name", f"--mtime=@{date}", "--owner=0", "--group=0", "--numeric-owner",
                                    "--mode=u=rwX,go=rX", "--format=gnu", "-C", tree, "-cf", "-", name],
                                   stdout=subprocess.PIPE, env=programs.environment)
            status, _ = programs.run(["gzip", "-n", "-9"], stdin=tar.stdout, stdout=compressed)
            tar.stdout.close()
            if tar.wait() or status:
                os.unlink(partial)
                raise Stop(f"the archive {out} could not be written{runs.space_note(os.path.dirname(out))}")
        os.replace(partial, out)
        print(f"{out}: the source of {commit}, {len(files)} files listed with their hashes")


def main(argv):
    holder = {}

    def body():
        holder["export"] = Export(argv)
        holder["export"].main()

    return runs.main(argv[0], body, lambda: holder["export"].cleanup() if "export" in holder else None)
