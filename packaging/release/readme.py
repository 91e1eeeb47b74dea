"""Makes the README that the packages hold. What the release knows goes in: the address of its
files (https://RELEASE-ADDRESS/ in the project's README), the first part of its winget
identifier (PUBLISHER), and, when it names one, its Scoop bucket (at the line "<!-- the
release's Scoop bucket -->"). With the project's page known, the links to the project's other
pages (docs/…, CHANGELOG.md) become addresses on that page at the release's tag; without it
they stay relative, to the copies the packages hold. LICENSE and links within the page stay as
they are. The same arguments give the same bytes.
"""

import pathlib
import re

from . import release_files

SHIPPED = {"LICENSE"}
LINK = re.compile(r"\]\(([^)\s]+)\)")
RELEASE_ADDRESS = "https://RELEASE-ADDRESS/"
PUBLISHER = re.compile(r"\bPUBLISHER(?=\.cmdseek\b)")
BUCKET_MARK = "<!-- the release's Scoop bucket -->"


def bucket_text(bucket):
    return ("From the project's Scoop bucket instead, which `scoop update` follows:\n\n```powershell\n"
            f"scoop bucket add cmdseek {bucket}\nscoop install cmdseek/cmdseek\n```\n\nThen `scoop update cmdseek` "
            "upgrades it.")


def ship(readme, homepage, release_url, version, publisher_part="", bucket=""):
    """Rewrites the README at the path README in place, with what the release knows (each of
    HOMEPAGE, RELEASE_URL, PUBLISHER_PART and BUCKET may be empty: that part stays as it is)."""
    readme = pathlib.Path(readme)
    text = readme.read_text(encoding="utf-8")

    def absolute(match):
        target = match.group(1)
        if re.match(r"[a-z]+:", target) or target.startswith("#") or target.split("#", 1)[0] in SHIPPED:
            return match.group(0)
        return "](" + release_files.file_url(homepage, release_url, version, target) + ")"

    if homepage:
        text = LINK.sub(absolute, text)
    if release_url:
        text = text.replace(RELEASE_ADDRESS, release_url if release_url.endswith("/") else release_url + "/")
    if publisher_part:
        text = PUBLISHER.sub(publisher_part, text)
    text = re.sub(rf"^{re.escape(BUCKET_MARK)}\n\n", bucket_text(bucket) + "\n\n" if bucket else "", text, flags=re.M)
    readme.write_bytes(text.encode("utf-8"))
