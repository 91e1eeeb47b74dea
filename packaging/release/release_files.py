"""Where a release's files are read on the project's page, for the manifests and for the README
that the packages hold: on GitHub the files of the release's tag, so that an address never
shows a later version's text; elsewhere the files beside the project's page."""

import re

GITHUB = re.compile(r"https://github\.com/([A-Za-z0-9](?:[A-Za-z0-9-]{0,38}))/([A-Za-z0-9._-]+?)/?")
# A GitHub release's download address names its tag: …/releases/download/TAG/.
GITHUB_DOWNLOAD = re.compile(r"https://github\.com/[^/]+/[^/]+/releases/download/([^/]+)/")


def issues_url(homepage):
    """Where users ask for help: a GitHub project's issues; none known elsewhere."""
    github = GITHUB.fullmatch(homepage)
    return f"https://github.com/{github.group(1)}/{github.group(2)}/issues" if github else ""


def publisher_part(homepage):
    """The first part of winget's identifier a project's page gives: a GitHub project's owner."""
    github = GITHUB.fullmatch(homepage)
    return github.group(1) if github else ""


def tag_of(release_url, version):
    """The release's tag: the one its download address names, else "v" and the version."""
    download = GITHUB_DOWNLOAD.match(release_url)
    return download.group(1) if download else "v" + version


def file_url(homepage, release_url, version, path):
    """The address of one of the release's files (LICENSE, CHANGELOG.md, docs/…) as the project's
    page shows it."""
    github = GITHUB.fullmatch(homepage)
    if github:
        owner, repository = github.groups()
        return f"https://github.com/{owner}/{repository}/blob/{tag_of(release_url, version)}/{path}"
    return (homepage if homepage.endswith("/") else homepage + "/") + path


def changelog_anchor(changelog, version):
    """The anchor GitHub gives the heading of the version's section of CHANGELOG.md ("## [1.1.0] -
    2027-01-03" gives "110---2027-01-03"): lower case, punctuation but hyphens and underscores
    dropped, spaces made hyphens. None when no heading names the version."""
    for line in changelog.read_text(encoding="utf-8").splitlines():
        heading = re.fullmatch(r"## +(\[?([0-9][0-9.]*)\]?.*?) *", line)
        if heading and heading.group(2) == version:
            return re.sub(r"[^\w\- ]", "", heading.group(1).lower()).replace(" ", "-")
    return None
