"""The installer: wixl builds it from cmdseek.wxs; the PATH entry, which wixl takes no element
for, goes in as a table with the standard actions that write it at install and take it out at
uninstall; the summary's times and package code are made the same for the same bytes. The
same version, stage and epoch give the same bytes."""

import hashlib
import os
import re
import subprocess
import time
import uuid

from . import release_files
from .runs import Stop, space_note

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ZERO = "00000000-0000-0000-0000-000000000000"


def name_uuid(namespace, name):
    """The name-based (SHA-1, version 5) UUID of NAME, in capitals."""
    return str(uuid.uuid5(uuid.UUID(namespace), name)).upper()


def upgrade_code():
    with open(os.path.join(HERE, "cmdseek.wxs"), encoding="utf-8") as source:
        match = re.search(r'UpgradeCode="([^"]*)"', source.read())
    if not match:
        raise Stop("no UpgradeCode in packaging/cmdseek.wxs")
    return match.group(1)


def entry_links(homepage):
    """The installed-apps entry's links: the project's page and, on GitHub, its issues for help."""
    if not homepage:
        return {}
    return {"ARPURLINFOABOUT": homepage, "ARPHELPLINK": release_files.issues_url(homepage) or homepage}


PAGES_MARK = "<!-- the pages: the release's msi module puts the docs/ folder and its pages here -->"


def with_pages(code, stage):
    """cmdseek.wxs with the component of the pages in STAGE/docs (one component for all of them,
    its GUID derived from their names, so that another set of pages is another component)."""
    with open(os.path.join(HERE, "cmdseek.wxs"), encoding="utf-8") as source:
        text = source.read()
    if PAGES_MARK not in text:
        raise Stop("packaging/cmdseek.wxs has no place for the pages (the comment \"the pages\")")
    pages = sorted(name for name in os.listdir(os.path.join(stage, "docs")) if name.endswith(".md"))
    if not pages or any(not re.fullmatch(r"[A-Za-z0-9._-]+", name) for name in pages):
        raise Stop(f"the pages in {stage}/docs cannot go into the installer as they are named: {pages}")
    files = "".join(f'\n                <File Id="Page_{re.sub(r"[^A-Za-z0-9_.]", "_", name)}" Name="{name}" '
                    f'Source="docs/{name}"/>' for name in pages)
    component = f"""<Directory Id="PagesFolder" Name="docs">
              <Component Id="Pages" Guid="{name_uuid(code, 'pages ' + ' '.join(pages))}">{files}
                <RegistryValue Root="HKCU" Key="Software\\cmdseek" Name="Pages" Type="integer" Value="1"
                               KeyPath="yes"/>
                <RemoveFolder Id="RemovePagesFolder" On="uninstall"/>
              </Component>
            </Directory>"""
    return text.replace(PAGES_MARK, component)


def make_msi(programs, version, stage, output, manufacturer, epoch, tables, homepage=""):
    """Builds OUTPUT from STAGE (cmdseek.exe, README.md and LICENSE with the times the package is
    to carry), its tables made in the folder TABLES, which the caller owns. HOMEPAGE, when given,
    is the installed-apps entry's link, with the project's issues (on GitHub) for help."""
    code = upgrade_code()
    # One version is one product: its ProductCode comes from the name, the version and the
    # platform, under the product's UpgradeCode.
    product_code = name_uuid(code, f"cmdseek {version} x64")
    if os.path.lexists(output):
        os.unlink(output)

    def step(arguments, cwd=None):
        status, out = programs.run(arguments, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if status != 0:
            said = out.decode("utf-8", "replace").strip()
            raise Stop(f"{arguments[0]} failed ({status}) making {os.path.basename(output)}: {said}"
                       f"{space_note(os.path.dirname(output), said)}")
        return out.decode("utf-8", "replace")

    source = os.path.join(tables, "cmdseek.wxs")
    with open(source, "w", encoding="utf-8") as wxs:
        wxs.write(with_pages(code, stage))
    step(["wixl", "-a", "x64", "-D", f"Version={version}", "-D", f"ProductCode={product_code}", "-D",
          f"Manufacturer={manufacturer}", "-o", output, source], cwd=stage)
    with open(os.path.join(HERE, "Environment.idt"), "rb") as source, \
            open(os.path.join(tables, "Environment.idt"), "wb") as copy:
        copy.write(source.read())
    sequence = step(["msiinfo", "export", output, "InstallExecuteSequence"])
    with open(os.path.join(tables, "InstallExecuteSequence.idt"), "w", encoding="utf-8", newline="") as table:
        table.write(sequence + "RemoveEnvironmentStrings\t\t3300\r\nWriteEnvironmentStrings\t\t5200\r\n")
    # The installed-apps entry: nothing to modify (one feature, nothing to choose), and the
    # project's links when it has a page.
    properties = step(["msiinfo", "export", output, "Property"])
    rows = {"ARPNOMODIFY": "1", **entry_links(homepage)}
    with open(os.path.join(tables, "Property.idt"), "w", encoding="utf-8", newline="") as table:
        table.write(properties + "".join(f"{name}\t{value}\r\n" for name, value in rows.items()))
    step(["msibuild", output, "-i", os.path.join(tables, "Environment.idt"), "-i",
          os.path.join(tables, "InstallExecuteSequence.idt"), "-i", os.path.join(tables, "Property.idt")])
    # wixl writes the build time and a random package code: the times become the epoch's, and
    # the package code is derived from the package built with a zero code, so that identical
    # bits carry an identical code and different bits a different one.
    stamp = time.strftime("%Y/%m/%d %H:%M:%S", time.gmtime(epoch))

    def summary(package_code):
        text = step(["msiinfo", "export", output, "_SummaryInformation"])
        lines = []
        for line in text.split("\n"):
            if line.startswith("9\t"):
                line = "9\t{" + package_code + "}"
            elif line.startswith("12\t") or line.startswith("13\t"):
                line = line[:line.index("\t")] + "\t" + stamp
            lines.append(line)
        with open(os.path.join(tables, "_SummaryInformation.idt"), "w", encoding="utf-8", newline="") as table:
            table.write("\n".join(lines))
        step(["msibuild", output, "-i", os.path.join(tables, "_SummaryInformation.idt")])

    summary(ZERO)
    with open(output, "rb") as package:
        digest = hashlib.sha256(package.read()).hexdigest()
    summary(name_uuid(code, f"package {digest}"))
    return product_code
