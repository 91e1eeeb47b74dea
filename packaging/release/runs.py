"""How the release runs programs and ends: every program from an argument list (never a shell),
with an environment the release chose; every ending (a refusal, a failed step, a signal) in one
place, main(), which removes what the run made and says why it stopped."""

import contextlib
import errno
import os
import shutil
import signal
import subprocess
import sys

# The signals that end a run, each said by name; QUIT is held off only while dist/ is replaced.
ENDING = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


class Stop(Exception):
    """A refusal or a failure: the message (without "cmdseek: ") and the exit status."""

    def __init__(self, message, status=1):
        super().__init__(message)
        self.status = status


class Interrupted(BaseException):
    """A signal that ends the run, raised where the run next looks for one."""

    def __init__(self, signum):
        super().__init__(signum)
        self.signum = signum


class _Signals:
    """The first ending signal that came, and the program running, which it is passed on to."""

    received = None
    running = None


def _on_signal(signum, _frame):
    # Only noted here, never raised: an exception from a handler can come between a lock's
    # acquiring and the block that releases it (subprocess's own waitpid lock among them), and a
    # run then hangs on that lock for good (seen: a TERM as a program ended left the run waiting,
    # its child a zombie). The run raises it where it looks, between steps.
    if _Signals.received is None:
        _Signals.received = signum
    process = _Signals.running
    if process is not None and process.returncode is None:
        with contextlib.suppress(ProcessLookupError):
            os.kill(process.pid, signum)


def stop_if_signalled():
    """Raises Interrupted for an ending signal that has come."""
    if _Signals.received is not None:
        raise Interrupted(_Signals.received)


def catch_signals():
    """INT, TERM and HUP end the run by that signal once it has cleaned up. A signal ignored when
    the run started (HUP under nohup) stays ignored, as its caller asked."""
    for signum in ENDING:
        if signal.getsignal(signum) != signal.SIG_IGN:
            signal.signal(signum, _on_signal)


@contextlib.contextmanager
def signals_held():
    """No ending signal (QUIT neither) takes effect inside: one that comes is delivered after."""
    held = set(ENDING) | {signal.SIGQUIT}
    previous = signal.pthread_sigmask(signal.SIG_BLOCK, held)
    try:
        yield
    finally:
        signal.pthread_sigmask(signal.SIG_SETMASK, previous)


def space_note(folder, said=""):
    """": no space left in FOLDER (N KiB free)" where its file system is (nearly) full, or where
    what a program SAID is the system's "No space left on device" (the file it failed to write
    gone since); else ""."""
    try:
        stats = os.statvfs(folder)
    except OSError:
        return ""
    free = stats.f_bavail * stats.f_frsize // 1024
    if free <= 64 or "No space left on device" in said:
        return f": no space left in {folder} ({free} KiB free)"
    return ""


class Programs:
    """Runs programs with one environment, their temporary files in the run's own folder."""

    def __init__(self, environment):
        self.environment = dict(environment)
        self.logs = None  # the folder for the logs of quiet steps, once the run has one
        self._steps = 0

    def use_temporary_folder(self, folder):
        for name in ("TMPDIR", "TMP", "TEMP"):
            self.environment[name] = folder

    def run(self, arguments, *, cwd=None, stdin=subprocess.DEVNULL, stdout=None, stderr=None,
            pass_fds=(), input_bytes=None):
        """Runs one program to its end; an ending signal that comes meanwhile is passed on to it
        (the terminal's Ctrl-C already reached it), it is killed if it has not ended 30 s after,
        and the run stops once it has ended. Returns (status, out)."""
        stop_if_signalled()
        program = shutil.which(arguments[0], path=self.environment.get("PATH")) or arguments[0]
        process = subprocess.Popen(list(arguments), executable=program, cwd=cwd,
                                   env=self.environment, stdin=subprocess.PIPE if input_bytes is not None else stdin,
                                   stdout=stdout, stderr=stderr, pass_fds=pass_fds)
        _Signals.running = process
        if _Signals.received is not None:  # it came as the program started, before it was known
            process.send_signal(_Signals.received)
        out, seconds, signalled_for = None, 0, 0
        try:
            while True:
                try:
                    # Woken each second, so that a program that outlives a signal is killed.
                    out, _ = process.communicate(input_bytes if seconds == 0 else None, timeout=1)
                    break
                except subprocess.TimeoutExpired:
                    seconds += 1
                    if _Signals.received is not None:
                        signalled_for += 1
                        if signalled_for > 30:
                            process.kill()
        finally:
            _Signals.running = None
        stop_if_signalled()
        return process.returncode, out

    def output(self, arguments, **options):
        """The program's standard output as text, or None when it fails."""
        status, out = self.run(arguments, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, **options)
        return out.decode("utf-8", "replace") if status == 0 else None

    def quietly(self, arguments, *, cwd=None, space_in=None):
        """A build step with its output kept aside, shown when it fails (the run then stops with
        the step's status)."""
        self._steps += 1
        log_path = os.path.join(self.logs, f"step-{self._steps}.log")
        with open(log_path, "wb") as log:
            status, _ = self.run(arguments, cwd=cwd, stdout=log, stderr=subprocess.STDOUT)
        if status != 0:
            with open(log_path, "rb") as log:
                said = log.read()
            sys.stderr.buffer.write(said)
            sys.stderr.flush()
            note = space_note(space_in, said.decode("utf-8", "replace")) if space_in else ""
            raise Stop(f"failed ({status}): {' '.join(arguments)}{note}", status)
        os.unlink(log_path)


def say(message):
    print(f"cmdseek: {message}", file=sys.stderr, flush=True)


def main(program, body, cleanup):
    """Runs body(); whatever ends it, cleanup() runs, and the ending is said: a Stop by its
    message and status, an ending signal in one line with the signal, the run then ending by
    that very signal (status 128 + its number), as its caller expects."""
    catch_signals()
    try:
        try:
            body()
            stop_if_signalled()
        finally:
            with signals_held():
                cleanup()
        stop_if_signalled()
    except Stop as stop:
        if str(stop):
            say(str(stop))
        return stop.status
    except OSError as error:  # a file the run itself writes or reads: a full disk, a lost folder
        where = os.path.dirname(error.filename) if isinstance(error.filename, str) else ""
        if error.errno in (errno.ENOSPC, errno.EDQUOT):
            say(f"no space left in {where or 'the folder it wrote to'} ({error.strerror} writing {error.filename}); "
                "dist/ is as it was")
        else:
            say(f"{error.strerror}: {error.filename}; dist/ is as it was")
        return 1
    except Interrupted as interrupt:
        for signum in ENDING:
            signal.signal(signum, signal.SIG_IGN)
        name = signal.Signals(interrupt.signum).name
        say(f"{program} was interrupted ({name}); what it had begun is removed")
        signal.signal(interrupt.signum, signal.SIG_DFL)
        signal.pthread_sigmask(signal.SIG_UNBLOCK, {interrupt.signum})
        os.kill(os.getpid(), interrupt.signum)
        return 128 + interrupt.signum
    except KeyboardInterrupt:  # SIGINT before the handlers were in place
        return 128 + signal.SIGINT
    return 0
