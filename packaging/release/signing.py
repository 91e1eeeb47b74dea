"""Signing for scripts/package: the password, the signer's certificate and chain and their
checks, signing, and attaching published signatures. The key never reaches a file: it is read
from the .p12 into this process, and handed to osslsigncode as a .p12 of its own under a
one-time password, each through a pipe."""

import calendar
import getpass
import os
import re
import secrets
import shutil
import subprocess
import sys
import threading
import time

from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.serialization import pkcs12

from . import certificates as x509s
from .certificates import causes_in, Chain, TRUSTED_ROOTS
from .folders import utc
from .runs import Stop, say, space_note


class Pipe:
    """A pipe whose read end a program opens as /dev/fd/N; DATA is written by a thread, so a
    program that reads late (or not at all) cannot block the run."""

    def __init__(self, data):
        self.read, write = os.pipe()
        os.set_inheritable(self.read, True)
        self._thread = threading.Thread(target=self._write, args=(write, data), daemon=True)
        self._thread.start()

    @staticmethod
    def _write(descriptor, data):
        try:
            view = memoryview(data)
            while view:
                view = view[os.write(descriptor, view):]
        except OSError:
            pass
        finally:
            os.close(descriptor)

    @property
    def path(self):
        return f"/dev/fd/{self.read}"

    def close(self):
        os.close(self.read)
        self._thread.join(5)


def take_password(p12, from_environment):
    """The .p12's password: from CMDSEEK_SIGNING_PASSWORD (taken out of the environment before any
    program started), from the file CMDSEEK_SIGNING_PASSWORD_FILE names, or asked for without
    echo on a terminal; none (None) when there is neither."""
    if from_environment is not None:
        return from_environment
    password_file = os.environ.get("CMDSEEK_SIGNING_PASSWORD_FILE")
    if password_file:
        try:
            with open(password_file, encoding="utf-8", errors="surrogateescape") as text:
                line = text.readline()
        except OSError:
            line = ""
        if not line:
            raise Stop(f"cannot read the password from {password_file} (CMDSEEK_SIGNING_PASSWORD_FILE)")
        return line.rstrip("\n")
    if sys.stdin.isatty():
        try:
            return getpass.getpass(f"Password of {p12} (Enter for none): ", stream=sys.stderr)
        except EOFError:
            return ""
    return None


class Signer:
    """The signer of --sign, checked before anything is built."""

    def __init__(self, programs, work, logs, p12, password, commit_time):
        self.programs, self.work, self.logs, self.p12 = programs, work, logs, p12
        given = password is not None
        self._password = (password or "").encode("utf-8", "surrogateescape")
        log_path = os.path.join(logs, "release-p12.log")
        certificates_pem, legacy = None, []
        with open(log_path, "wb") as log:
            for legacy in ([], ["-legacy"]):
                certificates_pem = self._openssl_pkcs12(legacy, ["-nokeys"], log)
                if certificates_pem is not None:
                    break
        if certificates_pem is None:
            said = read_text(log_path)
            if not given and re.search("mac verify", said, re.I):
                raise Stop(f"{p12} needs a password, and none was given: put it in the file that "
                           "CMDSEEK_SIGNING_PASSWORD_FILE names (or in CMDSEEK_SIGNING_PASSWORD), or run on a terminal to "
                           "be asked; nothing was signed")
            causes = causes_in(said)
            raise Stop(f"cannot read {p12}{': ' + causes if causes else ''} (a wrong password, or no PKCS#12 file)")
        key_pem = self._openssl_pkcs12(legacy, ["-nocerts", "-nodes"], subprocess.DEVNULL)
        try:
            self._key = serialization.load_pem_private_key(key_pem or b"", None)
        except ValueError:
            raise Stop(f"{p12} holds no private key") from None
        public = self._key.public_key().public_bytes(serialization.Encoding.DER,
                                                     serialization.PublicFormat.SubjectPublicKeyInfo)
        held = x509s.certificates_in(certificates_pem, programs)
        self.certificate = next((c for c in held if c.public_key_der() == public), None)
        if self.certificate is None:
            raise Stop(f"no certificate in {p12} belongs to its key{space_note(work)}")
        others = [c for c in held if c.fingerprint != self.certificate.fingerprint]
        self._check(held, commit_time)
        self.chain_certificates = [c for c in others if c.subject in self.chain.subjects]
        extra = [c.subject for c in others if c.subject not in self.chain.subjects]
        if extra:
            say(f"warning: {p12} also holds certificates outside the signer's chain, which the signatures leave "
                f"out: {'; '.join(extra)}")
        self.root = self.chain.root()
        if self.root is None:
            raise Stop(f"the root of the chain of {p12} cannot be told among its anchors; nothing was signed")
        # The key with that chain, for osslsigncode, under a password of this run's alone.
        self._one_time = secrets.token_hex(24).encode()
        self._signing_p12 = pkcs12.serialize_key_and_certificates(
            None, self._key, self.certificate.x509, [c.x509 for c in self.chain_certificates] or None,
            serialization.BestAvailableEncryption(self._one_time))

    def _openssl_pkcs12(self, legacy, options, log):
        """openssl pkcs12's output (the .p12's certificates or key, to this process alone), or None."""
        password = Pipe(self._password + b"\n")
        try:
            status, out = self.programs.run(["openssl", "pkcs12", *legacy, "-in", self.p12, *options,
                                             "-passin", f"fd:{password.read}"],
                                            stdout=subprocess.PIPE, stderr=log, pass_fds=(password.read,))
        finally:
            password.close()
        return out if status == 0 else None

    def _check(self, held, commit_time):
        """That the certificate may sign at the signing time (the commit's, or its start of
        validity when that is later, so that no signature predates its certificate) and now: valid,
        for code signing, its chain to a trusted root valid at both."""
        certificate, p12 = self.certificate, self.p12
        now = int(time.time())
        self.time = max(commit_time, certificate.not_before)
        reason = ""
        if self.time > certificate.not_after or now > certificate.not_after:
            reason = f"it expired on {utc(certificate.not_after)}"
        elif now < certificate.not_before:
            reason = f"it is valid only from {utc(certificate.not_before)}"
        elif not certificate.for_code_signing():
            reason = "it is not for code signing (its extended key usage lacks codeSigning)"
        elif certificate.lacks_digital_signature():
            reason = "its key usage lacks digitalSignature"
        else:
            self.anchors = anchors_for(held, self.programs)
            for at in (self.time, now):
                chain = Chain(self.programs, self.work, certificate, held, self.anchors, at)
                if chain.ok:
                    self.chain = chain
                    reason = intermediate_fault(chain, held)
                    if reason:
                        break
                    continue
                reason = chain_reason(chain, certificate, held, self.anchors, at, now)
                break
        if reason:
            raise Stop(f"the certificate of {p12} ({certificate.subject}) cannot sign: {reason}; nothing was signed")

    def sign(self, path, signatures, source):
        """Signs PATH in place (SHA-256, at the signing time, so that one key and one commit give
        one set of bytes), checks the signature against the signer's anchors and that it names the
        signer, and keeps it, PEM-encoded, in SIGNATURES with root.txt."""
        name = os.path.basename(path)
        signed = path + ".signed"
        log_path = os.path.join(self.logs, "release-sign.log")
        p12, password = Pipe(self._signing_p12), Pipe(self._one_time + b"\n")
        options = ["-pkcs12", p12.path, "-readpass", password.path, "-h", "sha256", "-time", str(self.time),
                   "-n", "cmdseek"]
        if os.environ.get("CMDSEEK_TIMESTAMP_URL"):
            options += ["-ts", os.environ["CMDSEEK_TIMESTAMP_URL"]]
        try:
            with open(log_path, "wb") as log:
                status, _ = self.programs.run(["osslsigncode", "sign", *options, "-in", path, "-out", signed],
                                              stdout=log, stderr=subprocess.STDOUT, pass_fds=(p12.read, password.read))
        finally:
            p12.close()
            password.close()
        said = read_text(log_path)
        if status != 0 or not os.path.isfile(signed):
            raise Stop(f"signing {name} failed: {causes_in(said) or 'osslsigncode says: ' + last_line(said)}"
                       f"{space_note(os.path.dirname(path), said)} (see {log_path})")
        verify = self.programs.run(["osslsigncode", "verify", "-CAfile", write_anchors(self.work, self.anchors),
                                    "-time", str(self.time), "-in", signed], stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT)
        append(log_path, verify[1])
        if verify[0] != 0:
            raise Stop(f"the signature of {name} does not verify against the chain of {source}: "
                       f"{causes_in(read_text(log_path))} (see {log_path})")
        os.replace(signed, path)
        os.makedirs(signatures, exist_ok=True)
        signature = os.path.join(signatures, name + ".pem")
        extract = self.programs.run(["osslsigncode", "extract-signature", "-pem", "-in", path, "-out", signature],
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        append(log_path, extract[1])
        if extract[0] != 0 or not os.path.getsize(signature):
            raise Stop(f"the signature of {name} could not be kept in {signatures}{space_note(signatures)} "
                       f"(see {log_path})")
        made_by = signer_of_signature(self.programs, signature)
        if made_by is None or made_by.fingerprint != self.certificate.fingerprint:
            raise Stop(f"the signature of {name} does not name the certificate of {source}")
        with open(os.path.join(signatures, "root.txt"), "w", encoding="utf-8") as root_text:
            root_text.write(f"The chain of these signatures ends at this root:\nsubject: {self.root.subject}\n"
                            f"SHA-256 fingerprint: {self.root.fingerprint}\n")


def read_text(path):
    with open(path, encoding="utf-8", errors="replace") as text:
        return text.read()


def append(path, data):
    with open(path, "ab") as log:
        log.write(data or b"")


def last_line(text):
    lines = [line for line in text.splitlines() if line.strip()]
    return lines[-1] if lines else "nothing"


def write_anchors(work, anchors):
    return x509s.write_pem(os.path.join(work, "signing-anchors.pem"), anchors)


def anchors_for(carried, programs):
    """The trust anchors of a chain. A root named in CMDSEEK_SIGNING_CA is the only root: the
    chain must end at one of its certificates. Without it, a self-signed certificate the chain
    carries (a self-signed signer is its own anchor) and the machine's trusted roots count; who
    signed is then what CMDSEEK_SIGNER_FINGERPRINT pins."""
    named = os.environ.get("CMDSEEK_SIGNING_CA")
    if named:
        try:
            roots = x509s.read_certificates(named, programs)
        except (OSError, ValueError):
            roots = []
        if not roots:
            raise Stop(f"CMDSEEK_SIGNING_CA names {named}, which is no file of PEM certificates; no package written")
        return roots
    return unpinned_anchors(carried, programs)


def unpinned_anchors(carried, programs):
    anchors = [c for c in carried if c.subject == c.issuer]
    if os.access(TRUSTED_ROOTS, os.R_OK):
        anchors += x509s.read_certificates(TRUSTED_ROOTS, programs)
    return anchors


def subjects_in(certificates):
    return "; ".join(f"{c.subject} (SHA-256 fingerprint {c.fingerprint})" for c in certificates)


def intermediate_fault(chain, carried):
    """Why Windows would refuse the chain of a verified signer: an intermediate whose extended
    key usage excludes code signing. Empty when there is none."""
    for subject in chain.subjects[1:-1]:
        certificate = x509s.named(carried, subject)
        if certificate is not None and not certificate.for_code_signing(absent_is=True):
            usages = ", ".join(certificate.extended_key_usage())
            return (f"the certificate {subject} of its chain is not for code signing (its extended key usage is "
                    f"{usages}), and Windows refuses a signer whose chain excludes it: ask the CA for a chain for "
                    "code signing")
    return ""


def chain_reason(chain, certificate, carried, anchors, at, now):
    """Why --sign refuses a chain that does not verify, and what to do."""
    at_fault = x509s.named(carried, chain.fault_subject)
    named = os.environ.get("CMDSEEK_SIGNING_CA")
    if chain.code in ("2", "20"):
        reason = f"its chain ends at {chain.fault_subject}, whose issuer ({(at_fault or certificate).issuer})"
        if named:
            return (reason + f" is none of the roots in CMDSEEK_SIGNING_CA ({named}: {subjects_in(anchors)}): name the "
                    "root of this chain there")
        return (reason + f" is neither in the .p12 nor among this machine's trusted roots ({TRUSTED_ROOTS}): name that "
                "root's PEM file in CMDSEEK_SIGNING_CA")
    if chain.code in ("9", "10"):
        at_fault = at_fault or x509s.named(anchors, chain.fault_subject)
        reason = f"the certificate {chain.fault_subject} of its chain"
        if at_fault:
            reason += f" is valid from {utc(at_fault.not_before)} to {utc(at_fault.not_after)}"
        else:
            reason += " is not valid"
        reason += ", and so not " + ("now" if at == now else f"at the signing time, {utc(at)}") + ":"
        if chain.code == "9":
            return (reason + " sign a commit made once it is valid (SOURCE_DATE_EPOCH sets the signing time), or give "
                    "the CA's certificate that was valid then")
        return reason + " the CA's current certificate is needed in the .p12 or in CMDSEEK_SIGNING_CA"
    return f"its chain does not verify: {chain.fault}"


def _pkcs7_print(programs, signature):
    return programs.output(["openssl", "pkcs7", "-in", signature, "-print"]) or ""


def signer_of_signature(programs, signature):
    """The signer's certificate among those a PEM signature carries: the one whose serial number
    the signer names (None when none, or two, have it)."""
    printed = _pkcs7_print(programs, signature)
    section = re.search(r"issuer_and_serial:.*?serial:\s*(\S+)", printed, re.S)
    if not section:
        return None
    serial = section.group(1)
    if serial.startswith("0x"):
        number = int(serial[2:], 16)
    elif serial.isdigit():
        number = int(serial)
    else:
        return None
    carried = x509s.certificates_in((programs.output(["openssl", "pkcs7", "-in", signature, "-print_certs"]) or
                                     "").encode(), programs)
    found = [c for c in carried if c.x509.serial_number == number]
    return found[0] if len(found) == 1 else None


def signing_time_of(programs, signature):
    """The signing time a signature carries, in seconds since 1970 (openssl prints it as
    "Jan  4 07:57:56 2027 GMT")."""
    match = re.search(r"signingTime.*?[A-Z]*TIME:(.*)", _pkcs7_print(programs, signature), re.S)
    if not match:
        return None
    text = " ".join(match.group(1).splitlines()[0].split())
    return calendar.timegm(time.strptime(text, "%b %d %H:%M:%S %Y GMT"))


class Attachment:
    """The published signatures of --attach, checked before anything is built: both present and
    whole, made by one signer (the expected one, when CMDSEEK_SIGNER_FINGERPRINT names it), whose
    chain ends at a root the signature carries, that CMDSEEK_SIGNING_CA names or that this
    machine trusts; root.txt, when there, pins that root as CMDSEEK_SIGNING_CA does."""

    def __init__(self, programs, work, logs, published, version):
        self.programs, self.work, self.logs, self.published = programs, work, logs, published
        names = ["cmdseek.exe", f"cmdseek-{version}-windows-x64.msi"]
        expected = os.environ.get("CMDSEEK_SIGNER_FINGERPRINT", "")
        wanted = ""
        if expected:
            wanted = re.sub(r"[: ]", "", expected).upper()
            if not re.fullmatch(r"[0-9A-F]{64}", wanted):
                raise Stop(f"CMDSEEK_SIGNER_FINGERPRINT is {expected}, which is no SHA-256 fingerprint (64 hexadecimal "
                           "digits, colons allowed); no package written")
        self.time = 0
        carried, signers = {}, {}
        for name in names:
            signature = os.path.join(published, name + ".pem")
            if not os.path.exists(signature):
                others = sorted(m.group(1) for m in (re.fullmatch(r"cmdseek-(.*)-windows-x64\.msi\.pem", entry)
                                                     for entry in os.listdir(published)) if m)
                if others:
                    raise Stop(f"{published} holds the signatures of {' '.join(others)}, not of {version}, the version of "
                               f"this source: check out the commit of that release, or download the signatures of "
                               f"{version}; no package written")
                raise Stop(f"the signature {signature} is missing; no package written")
            printed = programs.output(["openssl", "pkcs7", "-in", signature, "-print_certs"])
            if printed is None:
                with open(signature, "rb") as text:
                    short = x509s.truncated(text.read())
                if short:
                    raise Stop(f"{signature} is truncated (it holds {short} bytes): download it again; no package written")
                raise Stop(f"{signature} is no PEM-encoded signature; no package written")
            signer = signer_of_signature(programs, signature)
            if signer is None:
                raise Stop(f"{signature} does not carry the certificate it was made with; no package written")
            first = signers.get(names[0])
            if first is not None and signer.fingerprint != first.fingerprint:
                raise Stop(f"{signature} is signed by another certificate than {published}/{names[0]}.pem "
                           f"({signer.fingerprint} against {first.fingerprint}); no package written")
            if wanted and signer.fingerprint.replace(":", "") != wanted:
                raise Stop(f"{signature} is signed by {signer.subject} (SHA-256 fingerprint {signer.fingerprint}), not by "
                           f"the signer you expect, {expected} (CMDSEEK_SIGNER_FINGERPRINT); no package written")
            signers[name] = signer
            carried[name] = x509s.certificates_in(printed.encode(), programs)
            self.time = max([self.time] + [c.not_before for c in carried[name]])
        root_file = os.path.join(published, "root.txt")
        named_root = named_subject = ""
        if os.path.isfile(root_file):
            text = read_text(root_file)
            named_root = next(iter(re.findall(r"^SHA-256 fingerprint: (.*)$", text, re.M)), "")
            named_subject = next(iter(re.findall(r"^subject: (.*)$", text, re.M)), "")
            if not re.fullmatch(r"([0-9A-F]{2}:){31}[0-9A-F]{2}", named_root):
                raise Stop(f"{root_file} names no SHA-256 fingerprint of a root; no package written")
        ca = os.environ.get("CMDSEEK_SIGNING_CA", "")
        for name in names:
            signer, theirs = signers[name], carried[name]
            anchors = anchors_for(theirs, programs)
            if named_root:
                anchors = [c for c in anchors if c.fingerprint == named_root]
                if not anchors and ca:
                    raise Stop(f"{root_file} names the root {named_subject} (SHA-256 fingerprint {named_root}), which is "
                               f"none of the roots in CMDSEEK_SIGNING_CA ({ca}: {subjects_in(anchors_for(theirs, programs))}); "
                               "no package written")
            pinned = bool(named_root or ca)
            if not anchors:
                # The named root is nowhere here: the chain is judged against the roots that would
                # count without it, to tell where it ends, if anywhere.
                chain = Chain(programs, work, signer, theirs, unpinned_anchors(theirs, programs), self.time)
                chain.code = chain.code or "20"
            else:
                chain = Chain(programs, work, signer, theirs, anchors, self.time)
                if chain.ok:
                    fault = intermediate_fault(chain, theirs)
                    if fault:
                        raise Stop(f"{published}/{name}.pem cannot be trusted: {fault}; no package written")
                    self.root = chain.root()
                    if self.root is None:
                        raise Stop(f"the root of the chain of {published}/{name}.pem cannot be told; no package written")
                    self.anchors, self.chain, self.signer = anchors, chain, signer
                    continue
            self._refuse(chain, name, signer, theirs, pinned, named_root, named_subject, root_file)
        if not (named_root or ca or wanted):
            say("note: no root is named (no root.txt beside the signatures, no CMDSEEK_SIGNING_CA), so a chain that "
                "ends at this machine's trusted roots or at a self-signed signer is taken; name the expected signer in "
                "CMDSEEK_SIGNER_FINGERPRINT to take no other")
        if self.signer.self_issued and len(self.chain.subjects) == 1:
            say(f"note: the signer, {self.signer.subject} (SHA-256 fingerprint {self.signer.fingerprint}), is "
                "self-signed: it is its own root, whatever root.txt says, and only its fingerprint tells it from another; "
                f"{'CMDSEEK_SIGNER_FINGERPRINT pins it' if wanted else 'set CMDSEEK_SIGNER_FINGERPRINT to that fingerprint to pin it'}")

    def _refuse(self, chain, name, signer, carried, pinned, named_root, named_subject, root_file):
        published, ca = self.published, os.environ.get("CMDSEEK_SIGNING_CA", "")
        if chain.code not in ("2", "20", "18", "19"):
            raise Stop(f"{published}/{name}.pem is no valid signature: its chain does not verify: {chain.fault}; "
                       "no package written")
        certificate = x509s.named(carried, chain.fault_subject) or signer
        if pinned:
            # Where the chain does end, when a named root pinned it.
            others = unpinned_anchors(carried, self.programs)
            if ca:
                others += x509s.read_certificates(ca, self.programs)
            other_chain = Chain(self.programs, self.work, signer, carried, others, self.time)
            other_root = other_chain.root() if other_chain.ok else None
            if other_root is not None:
                vouching = (f"{root_file} names, {named_subject} (SHA-256 fingerprint {named_root})" if named_root else
                            f"CMDSEEK_SIGNING_CA names ({subjects_in(x509s.read_certificates(ca, self.programs))})")
                raise Stop(f"the chain of {published}/{name}.pem ends at {other_root.subject} (SHA-256 fingerprint "
                           f"{other_root.fingerprint}), not at the root that {vouching}: these signatures are not the "
                           "ones that root vouches for; no package written")
        issuer = certificate.issuer
        if named_root:
            issuer += f" (the release names it in {root_file}: {named_subject}, SHA-256 fingerprint {named_root})"
        if ca:
            raise Stop(f"the chain of {published}/{name}.pem ends at {chain.fault_subject}, issued by {issuer}, which is "
                       f"none of the roots in CMDSEEK_SIGNING_CA ({ca}: "
                       f"{subjects_in(x509s.read_certificates(ca, self.programs))}): name that root there; no package "
                       "written")
        raise Stop(f"the chain of {published}/{name}.pem ends at {chain.fault_subject}, issued by {issuer}, a root "
                   f"that is neither in the signature nor among this machine's trusted roots ({TRUSTED_ROOTS}): get that "
                   "root's certificate, check its fingerprint, and name its PEM file in CMDSEEK_SIGNING_CA; no package "
                   "written")

    def attach(self, path, signatures):
        """Attaches the published signature of PATH to the rebuilt PATH, which it must have been
        made for, whatever its certificate's dates (one that has expired since still attaches);
        keeps a copy in SIGNATURES, with the published root.txt."""
        name = os.path.basename(path)
        signature = os.path.join(self.published, name + ".pem")
        log_path = os.path.join(self.logs, f"release-attach-{name}.log")
        attached = path + ".signed"
        if os.path.exists(attached):
            os.unlink(attached)
        # osslsigncode checks the digest as it attaches (and, before 2.14, the signer against the
        # system's roots, which may fail here: the check that counts comes next). 2.14 writes
        # nothing when the digest differs.
        with open(log_path, "wb") as log:
            self.programs.run(["osslsigncode", "attach-signature", "-sigin", signature, "-in", path, "-out", attached],
                              stdout=log, stderr=subprocess.STDOUT)
            verified = os.path.isfile(attached) and self.programs.run(
                ["osslsigncode", "verify", "-CAfile", write_anchors(self.work, self.anchors), "-time", str(self.time),
                 "-in", attached], stdout=log, stderr=subprocess.STDOUT)[0] == 0
        if not verified:
            said = read_text(log_path)
            causes = causes_in(said)
            if re.search(r"^Calculated (message digest|DigitalSignature)[^:]*:.*mismatch", said, re.I | re.M):
                raise Stop(f"{signature} belongs to other bytes than the rebuilt {name} (see {log_path}); no package written")
            if (not re.search(r"signature failure|padding check failed|bad signature", causes, re.I)
                    and re.search(r"wrong tag|nested asn1 error", causes, re.I)):
                raise Stop(f"{signature} belongs to other bytes than the rebuilt {name}: it signs another kind of file "
                           f"(see {log_path}); no package written")
            raise Stop(f"{signature} is no valid signature: {causes or 'osslsigncode names no cause'} (see {log_path}); "
                       "no package written")
        os.replace(attached, path)
        os.makedirs(signatures, exist_ok=True)
        shutil.copyfile(signature, os.path.join(signatures, name + ".pem"))
        root_file = os.path.join(self.published, "root.txt")
        if os.path.isfile(root_file):
            shutil.copyfile(root_file, os.path.join(signatures, "root.txt"))
