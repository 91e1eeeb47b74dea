"""Writes the winget and Scoop manifests of a release from the very files it packaged.

    python3 -m release.manifests --url URL --version V --release-date YYYY-MM-DD
        --zip ZIP --msi MSI --sums SHA256SUMS --product-code {...} --upgrade-code {...}
        --license LICENSE --description TEXT --homepage URL [--publisher PART] --publisher-name NAME --out DIST

URL is the release's address, which holds the version (…/1.1.0/ or …/download/v1.1.0/);
HOMEPAGE the project's page. The first part of winget's identifier is PART, or by default the
owner of a GitHub project page (https://github.com/OWNER/cmdseek); winget's Publisher is NAME,
the MSI's Manufacturer, which winget matches installed programs by. winget: manifest version 1.28.0, multi-file, in
DIST/winget/manifests/<letter>/<Publisher>/cmdseek/<Version>/ as the package repository lays
it out. Scoop: DIST/scoop/bucket/cmdseek.json, a bucket's layout. Each file once more in DIST
itself, by its name, as a release page publishes them. The same arguments give the
same bytes. A release address without the version, or no publisher, writes nothing and says
why (status 3).
"""

import argparse
import json
import pathlib
import re
import sys

from . import release_files

MANIFEST_VERSION = "1.28.0"
NAME = "cmdseek"
TAGS = ["cli", "command-line", "path", "pathext", "lookup"]
DESCRIPTION = (
    "cmdseek tells which file would run if a command name were typed at a Windows prompt. With each "
    "extension of PATHEXT in turn, it looks in the current folder and then in each folder of PATH, and "
    "prints the first candidate that exists, as PATH and PATHEXT spell it, or says that there is none, "
    "with an exit status that scripts can test. cmd.exe itself takes one folder at a time with every "
    "extension in it, so where two folders hold the name with different extensions it may run another "
    "file; the project's page has a guide to when."
)
GITHUB = release_files.GITHUB
issues_url, publisher_part = release_files.issues_url, release_files.publisher_part


def project_urls(homepage, url, version):
    """The publisher's page, the licence and the version's release notes, from the project's page:
    on GitHub the owner's page and the files of the release's tag; elsewhere the files beside
    the page."""
    github = GITHUB.fullmatch(homepage)
    publisher_url = f"https://github.com/{github.group(1)}" if github else homepage
    return (publisher_url, release_files.file_url(homepage, url, version, "LICENSE"),
            release_files.file_url(homepage, url, version, "CHANGELOG.md#" + notes_anchor(version)))


def notes_anchor(version):
    changelog = pathlib.Path(__file__).resolve().parents[2] / "CHANGELOG.md"
    anchor = release_files.changelog_anchor(changelog, version)
    if anchor is None:
        raise Refused(f"{changelog} has no section for {version}")
    return anchor


def yaml_text(value):
    """A YAML scalar that every reader takes as this very text."""
    return "'" + str(value).replace("'", "''") + "'"


def yaml_document(kind, lines):
    header = f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{kind}.{MANIFEST_VERSION}.schema.json"
    return "\n".join([header, "", *lines, f"ManifestType: {kind}", f"ManifestVersion: {MANIFEST_VERSION}", ""])


def sums_of(path):
    """File name to SHA-256, from a sha256sum listing."""
    sums = {}
    for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines():
        match = re.fullmatch(r"([0-9a-f]{64}) [ *](.+)", line)
        if match:
            sums[match.group(2)] = match.group(1)
    return sums


def licence_of(path):
    """The licence's name (its first line, "MIT License" giving "MIT") and its copyright line."""
    lines = pathlib.Path(path).read_text(encoding="utf-8").splitlines()
    name = lines[0].strip()
    if name.endswith(" License"):
        name = name[: -len(" License")]
    copyright_line = next((line.strip() for line in lines if line.startswith("Copyright ")), "")
    return name, copyright_line


def publisher_of(copyright_line):
    """Who the copyright line names: "Copyright (c) 2026 the cmdseek authors" gives "the cmdseek authors"."""
    match = re.fullmatch(r"Copyright (?:\([cC]\) )?[0-9, -]+ (.+)", copyright_line)
    return match.group(1) if match else copyright_line


def winget_files(args, sums, licence, copyright_line):
    zip_name = pathlib.Path(args.zip).name
    msi_name = pathlib.Path(args.msi).name
    identifier = f"{args.publisher}.{NAME}"
    publisher_url, licence_url, notes_url = project_urls(args.homepage, args.url, args.version)
    support_url = issues_url(args.homepage)
    common = [f"PackageIdentifier: {identifier}", f"PackageVersion: {yaml_text(args.version)}"]
    version = yaml_document("version", common + ["DefaultLocale: en-US"])
    locale_lines = common + [
        "PackageLocale: en-US",
        f"Publisher: {yaml_text(args.publisher_name)}",
        f"PublisherUrl: {yaml_text(publisher_url)}",
        *([f"PublisherSupportUrl: {yaml_text(support_url)}"] if support_url else []),
        f"Author: {yaml_text(publisher_of(copyright_line))}",
        f"PackageName: {NAME}",
        f"PackageUrl: {yaml_text(args.homepage)}",
        f"License: {yaml_text(licence)}",
        f"LicenseUrl: {yaml_text(licence_url)}",
        f"Copyright: {yaml_text(copyright_line)}",
        f"ShortDescription: {yaml_text(args.description)}",
        f"Description: {yaml_text(DESCRIPTION)}",
        f"Moniker: {NAME}",
        "Tags:",
        *[f"- {tag}" for tag in TAGS],
        f"ReleaseNotesUrl: {yaml_text(notes_url)}",
    ]
    locale = yaml_document("defaultLocale", locale_lines)
    installer = yaml_document(
        "installer",
        common
        + [
            # No MinimumOSVersion: winget itself runs on no Windows older than any cmdseek runs on.
            f"ReleaseDate: {args.release_date}",
            "Commands:",
            f"- {NAME}",
            "Installers:",
            "- Architecture: x64",
            "  InstallerType: msi",
            "  Scope: user",
            f"  InstallerUrl: {yaml_text(args.url + msi_name)}",
            f"  InstallerSha256: {sums[msi_name].upper()}",
            f"  ProductCode: {yaml_text(args.product_code)}",
            "  UpgradeBehavior: install",
            "  AppsAndFeaturesEntries:",
            f"  - ProductCode: {yaml_text(args.product_code)}",
            f"    UpgradeCode: {yaml_text(args.upgrade_code)}",
            "- Architecture: x64",
            "  InstallerType: zip",
            "  NestedInstallerType: portable",
            "  NestedInstallerFiles:",
            "  - RelativeFilePath: cmdseek.exe",
            "    PortableCommandAlias: cmdseek",
            f"  InstallerUrl: {yaml_text(args.url + zip_name)}",
            f"  InstallerSha256: {sums[zip_name].upper()}",
        ],
    )
    folder = pathlib.Path("winget", "manifests", args.publisher[0].lower(), args.publisher, NAME, args.version)
    return {
        folder / f"{identifier}.yaml": version,
        folder / f"{identifier}.locale.en-US.yaml": locale,
        folder / f"{identifier}.installer.yaml": installer,
    }


def version_segment(url, version):
    """The release address cut before the path segment that holds the version, and that segment
    with the version as a regular expression's group (…/download/v1.1.0/ gives …/download/ and
    v([0-9]+\\.[0-9]+\\.[0-9]+)/)."""
    at = url.index(version)
    start = url.rindex("/", 0, at) + 1
    end = url.index("/", at) + 1
    segment = url[start:end]
    prefix, _, suffix = segment.partition(version)
    return url[:start], re.escape(prefix) + r"([0-9]+\.[0-9]+\.[0-9]+)" + re.escape(suffix)


def scoop_file(args, sums, licence):
    zip_name = pathlib.Path(args.zip).name
    manifest = {
        "version": args.version,
        "description": args.description,
        "homepage": args.homepage,
        "license": licence,
        "architecture": {"64bit": {"url": args.url + zip_name, "hash": sums[zip_name]}},
        "bin": "cmdseek.exe",
    }
    # A GitHub project's releases name its versions; any other page is the one above the
    # release's folder, a listing read newest first (listings ascend).
    if GITHUB.fullmatch(args.homepage):
        manifest["checkver"] = "github"
    else:
        listing, regex = version_segment(args.url, args.version)
        manifest["checkver"] = {"url": listing, "regex": regex, "reverse": True}
    manifest["autoupdate"] = {
        "architecture": {
            "64bit": {
                "url": args.url.replace(args.version, "$version") + zip_name.replace(args.version, "$version"),
                "hash": {"url": "$baseurl/SHA256SUMS", "regex": "$sha256\\s+\\*?$basename"},
            }
        }
    }
    return {
        pathlib.Path("scoop", "bucket", "cmdseek.json"): json.dumps(manifest, indent=4, ensure_ascii=False) + "\n"
    }


class Refused(Exception):
    """Arguments that name no release: the message says why."""


class NoManifest(Exception):
    """A release for which no manifest can be written (its address, its publisher): why."""


def parse(argv):
    parser = argparse.ArgumentParser(prog="manifests", description=__doc__.splitlines()[0])
    for option in ("url", "version", "release-date", "zip", "msi", "sums", "product-code", "upgrade-code",
                   "license", "description", "out"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--homepage", required=True)
    parser.add_argument("--publisher", default="")
    parser.add_argument("--publisher-name", required=True)
    return parser.parse_args(argv)


def write(args):
    """Writes the manifests into args.out; raises NoManifest or Refused."""
    if not args.url.endswith("/"):
        args.url += "/"
    for address in (args.url, args.homepage):
        if not re.fullmatch(r"https://[^\s'\"]+", address):
            raise Refused(f"{address} is no https address")
    if args.version not in args.url:
        raise NoManifest(f"the release address {args.url} does not hold the version {args.version}, so no later "
                         "version could be found at one like it: give the address of this version's files")
    args.publisher = args.publisher or publisher_part(args.homepage)
    if not args.publisher:
        raise NoManifest(f"the project's page {args.homepage} is no GitHub project, so it names no publisher: "
                         "set CMDSEEK_PUBLISHER")
    if not re.fullmatch(r"[^.\s\\/:*?\"<>|\x01-\x1f]{1,32}", args.publisher) or args.publisher.lower() == NAME:
        raise Refused(f"{args.publisher} cannot be the publisher part of a winget identifier")
    sums = sums_of(args.sums)
    for package in (args.zip, args.msi):
        if pathlib.Path(package).name not in sums:
            raise Refused(f"{args.sums} has no line for {pathlib.Path(package).name}")
    licence, copyright_line = licence_of(args.license)
    files = {**winget_files(args, sums, licence, copyright_line), **scoop_file(args, sums, licence)}
    # A release page holds files, not folders: each manifest once more beside the packages, by
    # its own name, which says which it is (the folders are the package repositories' layout).
    files.update({pathlib.Path(relative.name): text for relative, text in list(files.items())})
    for relative, text in files.items():
        path = pathlib.Path(args.out, relative)
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(text.encode("utf-8"))


def main(argv=None):
    """The command line: status 3 where no manifest can be written, 1 on a refusal."""
    try:
        write(parse(argv))
    except NoManifest as reason:
        print(f"manifests: {reason}", file=sys.stderr)
        return 3
    except Refused as reason:
        print(f"manifests: {reason}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
