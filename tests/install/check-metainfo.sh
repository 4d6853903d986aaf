#!/usr/bin/env bash
# The window's AppStream metainfo, validated on its own and in a tree beside the desktop entry
# it names (as share/metainfo/ and share/applications/ of an installation hold them). Skipped
# (77) where appstreamcli is not installed. Usage: check-metainfo.sh METAINFO DESKTOP-ENTRY
set -euo pipefail
if ! command -v appstreamcli >/dev/null; then
    echo "appstreamcli is not installed (Debian package appstream): skipped"
    exit 77
fi
# The window's desktop name (QGuiApplication::setDesktopFileName) is "tormelin", so the desktop
# entry and the component that names it keep that name rather than a reverse domain name.
checks=(--no-net --override=cid-desktopapp-is-not-rdns=info)
appstreamcli validate "${checks[@]}" "$1"

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/usr/share/metainfo" "$tree/usr/share/applications"
cp "$1" "$tree/usr/share/metainfo/"
cp "$2" "$tree/usr/share/applications/"
appstreamcli validate-tree "${checks[@]}" "$tree"
