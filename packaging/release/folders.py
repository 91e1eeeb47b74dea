"""Who may change what a run touches. A folder the run reads from or writes to, and each of its
parents up to /, must be owned by the caller or root and writable by no one else; a sticky
folder (/tmp) is allowed only as a parent, where each user's entries stay their own. All of it
is checked before anything is written; the run's own folder is made 0700 and checked again."""

import contextlib
import ctypes
import errno
import fcntl
import os
import pwd
import shutil
import stat
import time

from .runs import Stop, say, signals_held


def owner_name(uid):
    try:
        return pwd.getpwuid(uid).pw_name
    except KeyError:
        return f"user {uid}"


def shown(path, root):
    """A path as messages give it: relative to the clone when inside it."""
    if root and path.startswith(root + "/"):
        return os.path.relpath(path, root)
    return path


def unsafe_reason(path, *, as_parent, uid=None):
    """Why another user could change what the folder PATH holds, or None. PATH is a real path."""
    uid = os.getuid() if uid is None else uid
    try:
        status = os.lstat(path)
    except FileNotFoundError:
        return None
    mode = stat.S_IMODE(status.st_mode)
    owner = owner_name(status.st_uid)
    if stat.S_ISLNK(status.st_mode):
        return f"is a link ({owner}'s), which another user's folder may replace"
    if not stat.S_ISDIR(status.st_mode):
        return f"is no folder ({owner}'s, mode {mode:o})"
    if status.st_uid not in (uid, 0):
        return f"is {owner}'s (mode {mode:o}), who could swap what it holds"
    if mode & 0o022:
        if mode & stat.S_ISVTX:
            if as_parent:
                return None
            return (f"is a sticky folder open to every user ({owner}'s, mode {mode:o}), where others may plant "
                    "files before the run writes them")
        return f"may be written by another user ({owner}'s, mode {mode:o}), who could swap what it holds"
    return None


def first_unsafe(real, *, as_parent=False):
    """The first folder from the real path REAL up to / that another user could change, with why,
    or None. REAL itself is judged as a parent when AS_PARENT (a sticky folder passes)."""
    folder = real
    while True:
        reason = unsafe_reason(folder, as_parent=as_parent)
        if reason:
            return folder, reason
        as_parent = True
        if folder == "/":
            return None
        folder = os.path.dirname(folder)


def check_tree(path, what, root=None):
    """Stops, naming the first folder from PATH up to / that another user could change. PATH may
    name a link or not exist yet: the folder it is (or will be) is resolved first, and every
    component of that is checked."""
    real = os.path.realpath(path)
    unsafe = first_unsafe(real)
    if unsafe:
        folder, reason = unsafe
        name = shown(folder, root)
        where = f"({what})" if folder == real else f"(a parent of {what})"
        raise Stop(f"{name} {where} {reason}: make it this user's and writable by its owner alone (chmod go-w {name}), "
                   "or package in a clone under folders only you and root may change; nothing written")
    return real


def check_file(path, what):
    """A file the run reads trust from (a key, a root, a password): it and its folders."""
    real = os.path.realpath(path)
    status = os.stat(real)
    if stat.S_ISREG(status.st_mode):
        if status.st_uid not in (os.getuid(), 0) or stat.S_IMODE(status.st_mode) & 0o022:
            raise Stop(f"{path} ({what}) may be written by another user ({owner_name(status.st_uid)}'s, mode "
                       f"{stat.S_IMODE(status.st_mode):o}): make it yours and writable by you alone; nothing written")
        check_tree(os.path.dirname(real), f"the folder of {what}")
    else:
        check_tree(real, what)


def make_folder(path):
    """A folder of the run's, made if missing (its parents already checked; the caller checks it)."""
    with contextlib.suppress(FileExistsError):
        os.mkdir(path, 0o755)
    return path


def own_folder(path):
    """Makes PATH, this user's alone (0700); stops if it existed or is anything else after."""
    try:
        os.mkdir(path, 0o700)
    except OSError as error:
        raise Stop(f"cannot make the run's own folder {path}: {error.strerror}; nothing written") from None
    status = os.lstat(path)
    if not stat.S_ISDIR(status.st_mode) or status.st_uid != os.getuid() or stat.S_IMODE(status.st_mode) != 0o700:
        raise Stop(f"{path} is not a folder of this user's alone (mode 0700); nothing written")
    return path


class Lock:
    """One packaging at a time in a clone: the lock file in the build folder, held by an open
    descriptor (closed on exec, so no program the run starts holds it)."""

    def __init__(self, folder, root, holder):
        self.path = os.path.join(folder, "package.lock")
        name = shown(self.path, root)
        flags = os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW | os.O_CLOEXEC | os.O_NONBLOCK
        try:
            self.descriptor = os.open(self.path, flags, 0o644)
        except OSError as error:
            if error.errno == errno.ELOOP:
                raise Stop(f"{name} is a link (to {os.readlink(self.path)}), which no packaging makes: remove it; "
                           "nothing written") from None
            if error.errno == errno.EACCES and os.path.exists(self.path):
                owner = owner_name(os.lstat(self.path).st_uid)
                raise Stop(f"{name} is {owner}'s lock, which this user may not take: package in a clone of your own, "
                           f"or as {owner}; nothing written") from None
            raise Stop(f"cannot open {name}: {error.strerror}; nothing written") from None
        status = os.fstat(self.descriptor)
        if not stat.S_ISREG(status.st_mode) or status.st_uid != os.getuid():
            os.close(self.descriptor)
            raise Stop(f"{name} is {owner_name(status.st_uid)}'s, not this user's: remove it; nothing written")
        try:
            fcntl.flock(self.descriptor, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            other = os.pread(self.descriptor, 4096, 0).decode("utf-8", "replace")
            os.close(self.descriptor)
            raise Stop(f"another packaging runs in this clone ({other}): wait for it to end, or package in another "
                       "clone; nothing written") from None
        os.ftruncate(self.descriptor, 0)
        os.pwrite(self.descriptor, holder.encode(), 0)

    def release(self):
        os.close(self.descriptor)


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    return True


def remove_ended(folder, prefix, what):
    """Removes what runs that have ended (a SIGKILL, a lost machine) left in FOLDER under names
    PREFIX.PID; a signing key that older versions kept there goes first, and is said."""
    for entry in sorted(os.listdir(folder)):
        if not entry.startswith(prefix):
            continue
        pid = entry[len(prefix):].split(".")[0]
        if pid.isdigit() and (int(pid) == os.getpid() or alive(int(pid))):
            continue
        path = os.path.join(folder, entry)
        if os.lstat(path).st_uid != os.getuid():
            continue
        if os.path.isdir(path) and not os.path.islink(path):
            keys = [os.path.join(top, name) for top, _, names in os.walk(path) for name in names if name.endswith(".p12")]
            for key in keys:
                os.unlink(key)
            if keys:
                say(f"removed the signing key that an ended {what} ({pid}) left in {path}")
            shutil.rmtree(path)
        else:
            os.unlink(path)


def _exchange(first, second):
    """Swaps two entries of one folder in one step (renameat2 with RENAME_EXCHANGE); False where
    the file system cannot."""
    libc = ctypes.CDLL(None, use_errno=True)
    renameat2 = getattr(libc, "renameat2", None)
    if renameat2 is None:
        return False
    at_cwd = -100
    if renameat2(at_cwd, os.fsencode(first), at_cwd, os.fsencode(second), 2) == 0:
        return True
    code = ctypes.get_errno()
    if code in (errno.EINVAL, errno.ENOSYS, errno.ENOTSUP):
        return False
    raise OSError(code, os.strerror(code), second)


def replace_folder(new, old):
    """Puts the folder NEW (beside OLD, in the same folder) in OLD's place in one step: whenever
    the run stops, OLD is the old folder or the new one, whole. The old one is then removed."""
    with signals_held():
        if not os.path.lexists(old):
            os.rename(new, old)
            return
        if not _exchange(old, new):
            aside = f"{new}.old"
            os.rename(old, aside)
            try:
                os.rename(new, old)
            except OSError:
                os.rename(aside, old)
                raise
            new = aside
    if os.path.isdir(new) and not os.path.islink(new):
        shutil.rmtree(new)
    else:
        os.unlink(new)


def sync_folder(folder):
    """Every file of FOLDER on disk, and the folder itself: a full disk is found here, not after."""
    def sync(path):
        descriptor = os.open(path, os.O_RDONLY)
        try:
            os.fsync(descriptor)
        finally:
            os.close(descriptor)

    for top, _, names in os.walk(folder):
        for name in names:
            sync(os.path.join(top, name))
        sync(top)


def utc(seconds):
    return time.strftime("%Y-%m-%d %H:%M:%S UTC", time.gmtime(seconds))
