"""Makes the README that the packages hold: its links to the project's other pages (docs/…,
CHANGELOG.md), which the packages do not hold, become addresses on the project's page, for
the release's tag; LICENSE, which they hold, and links within the page stay as they are.

The same arguments give the same bytes.
"""

import pathlib
import re

from . import release_files

SHIPPED = {"LICENSE"}
LINK = re.compile(r"\]\(([^)\s]+)\)")


def ship(readme, homepage, release_url, version):
    """Rewrites the README at the path README in place."""
    readme = pathlib.Path(readme)

    def absolute(match):
        target = match.group(1)
        if re.match(r"[a-z]+:", target) or target.startswith("#") or target.split("#", 1)[0] in SHIPPED:
            return match.group(0)
        return "](" + release_files.file_url(homepage, release_url, version, target) + ")"

    readme.write_bytes(LINK.sub(absolute, readme.read_text(encoding="utf-8")).encode("utf-8"))
