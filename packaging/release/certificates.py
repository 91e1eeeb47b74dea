"""X.509 certificates as the release reads them: parsed with python3-cryptography; their names
written as openssl writes them (RFC 2253), since openssl verify, which judges the chains, names
them so; chains judged by openssl verify, run as an argument list."""

import base64
import calendar
import os
import re

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.x509.oid import ExtendedKeyUsageOID

# The roots this machine trusts, as Debian's ca-certificates gathers them.
TRUSTED_ROOTS = "/etc/ssl/certs/ca-certificates.crt"
PEM_CERTIFICATE = re.compile(rb"-----BEGIN CERTIFICATE-----(.*?)-----END CERTIFICATE-----", re.S)


def _epoch(certificate, name):
    moment = getattr(certificate, name + "_utc", None) or getattr(certificate, name)
    return calendar.timegm(moment.utctimetuple())


class Certificate:
    def __init__(self, der, programs):
        self.der = der
        self.x509 = x509.load_der_x509_certificate(der)
        self._programs = programs
        self._names = {}

    @property
    def pem(self):
        return self.x509.public_bytes(serialization.Encoding.PEM)

    @property
    def fingerprint(self):
        return ":".join(f"{byte:02X}" for byte in self.x509.fingerprint(hashes.SHA256()))

    def _name(self, which):
        if which not in self._names:
            text = self._programs.output(["openssl", "x509", "-inform", "DER", "-noout", f"-{which}", "-nameopt",
                                          "RFC2253"], input_bytes=self.der) or ""
            self._names[which] = re.sub(rf"^{which}= *", "", text.strip())
        return self._names[which]

    @property
    def subject(self):
        return self._name("subject")

    @property
    def issuer(self):
        return self._name("issuer")

    @property
    def not_before(self):
        return _epoch(self.x509, "not_valid_before")

    @property
    def not_after(self):
        return _epoch(self.x509, "not_valid_after")

    @property
    def self_issued(self):
        return self.x509.subject == self.x509.issuer

    def public_key_der(self):
        return self.x509.public_key().public_bytes(serialization.Encoding.DER,
                                                   serialization.PublicFormat.SubjectPublicKeyInfo)

    def extended_key_usage(self):
        """The names of its extended key usages, or None without that extension."""
        try:
            usages = self.x509.extensions.get_extension_for_class(x509.ExtendedKeyUsage).value
        except x509.ExtensionNotFound:
            return None
        return [getattr(usage, "_name", None) or usage.dotted_string for usage in usages]

    def for_code_signing(self, *, absent_is=False):
        try:
            usages = self.x509.extensions.get_extension_for_class(x509.ExtendedKeyUsage).value
        except x509.ExtensionNotFound:
            return absent_is
        return ExtendedKeyUsageOID.CODE_SIGNING in usages or ExtendedKeyUsageOID.ANY_EXTENDED_KEY_USAGE in usages

    def lacks_digital_signature(self):
        try:
            usage = self.x509.extensions.get_extension_for_class(x509.KeyUsage).value
        except x509.ExtensionNotFound:
            return False
        return not usage.digital_signature


def certificates_in(data, programs):
    """The certificates of PEM text (bytes), in their order."""
    return [Certificate(base64.b64decode(b"".join(block.split())), programs) for block in PEM_CERTIFICATE.findall(data)]


def read_certificates(path, programs):
    with open(path, "rb") as bundle:
        return certificates_in(bundle.read(), programs)


def write_pem(path, certificates):
    with open(path, "wb") as out:
        for certificate in certificates:
            out.write(certificate.pem)
    return path


def named(certificates, subject):
    return next((certificate for certificate in certificates if certificate.subject == subject), None)


class Chain:
    """openssl verify's judgement of a chain: on success the subjects from the certificate to its
    anchor; otherwise the code, and which certificate is at fault and why."""

    def __init__(self, programs, work, certificate, untrusted, anchors, at):
        self.subjects, self.code, self.fault, self.fault_subject = [], "", "", ""
        self.leaf_file = write_pem(os.path.join(work, "verified.pem"), [certificate])
        self.untrusted_file = write_pem(os.path.join(work, "untrusted.pem"), untrusted)
        self.anchors = anchors
        self._programs, self._work, self._at = programs, work, at
        status, text = self._verify(anchors, show=True)
        self.ok = status == 0
        lines = text.splitlines()
        if self.ok:
            for line in lines:
                match = re.match(r"depth=\d+: (.*)", line)
                if match:
                    self.subjects.append(re.sub(r" \(untrusted\)$", "", match.group(1)))
            return
        for number, line in enumerate(lines):
            match = re.match(r"error (\d+) at \d+ depth lookup: (.*)", line)
            if match:
                self.code = match.group(1)
                self.fault_subject = lines[number - 1] if number else ""
                self.fault = f"{self.fault_subject}: {match.group(2)}"
                break
        if not self.fault:
            self.fault = causes_in(text)

    def _verify(self, anchors, show=False):
        anchors_file = write_pem(os.path.join(self._work, "anchors.pem"), anchors)
        arguments = ["openssl", "verify", "-no-CApath", "-no-CAstore", "-attime", str(self._at)]
        if show:
            arguments += ["-show_chain", "-nameopt", "RFC2253"]
        arguments += ["-CAfile", anchors_file]
        if os.path.getsize(self.untrusted_file):
            arguments += ["-untrusted", self.untrusted_file]
        status, out = self._programs.run(arguments + [self.leaf_file], stdout=-1, stderr=-2)
        return status, out.decode("utf-8", "replace")

    def root(self):
        """The one anchor the chain ends at, told by its key and not by its name alone (a root
        re-keyed under the same name is another root)."""
        for candidate in self.anchors:
            if candidate.subject == self.subjects[-1] and self._verify([candidate])[0] == 0:
                return candidate
        return None

    def text(self):
        return " < ".join(self.subjects)


def causes_in(text):
    """The reasons openssl and osslsigncode give in a log, on one line."""
    causes = []
    for line in text.splitlines():
        match = re.match(r".*:error:[^:]*:[^:]*:[^:]*:([^:]*):.*$", line) or re.match(r"\s*Error: (.*)", line)
        if match and match.group(1) not in causes:
            causes.append(match.group(1))
    return "; ".join(causes)


def truncated(pem_text):
    """"HAS of DECLARED" when a PEM signature was cut short: the length its DER encoding declares
    against the bytes it has; else None."""
    body = re.search(rb"-----BEGIN[^\n]*\n(.*?)(?:-----END|$)", pem_text, re.S)
    try:
        der = base64.b64decode(b"".join(body.group(1).split()) if body else b"")
    except ValueError:
        return None
    if len(der) < 2 or der[0] != 0x30:
        return None
    length = der[1]
    if length < 128:
        declared = length + 2
    else:
        count = length - 128
        if not 1 <= count <= 4 or len(der) < 2 + count:
            return None
        declared = int.from_bytes(der[2:2 + count], "big") + 2 + count
    return f"{len(der)} of {declared}" if len(der) < declared else None
