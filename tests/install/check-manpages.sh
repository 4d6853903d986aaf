#!/usr/bin/env bash
# Renders each manual page as man(1) does and fails on any warning of groff, or on a page that
# lacks one of the sections every page has. Skipped (77) where groff is not installed.
# Usage: check-manpages.sh PAGE...
set -uo pipefail
if ! command -v groff >/dev/null; then
    echo "groff is not installed (Debian package groff-base): skipped"
    exit 77
fi
status=0
for page in "$@"; do
    warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
    if [ -n "$warnings" ]; then
        echo "$page: groff warns:"; echo "$warnings"; status=1
    fi
    text=$(groff -man -Tutf8 -P-cbou "$page" 2>/dev/null)
    for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "SEE ALSO"; do
        if ! grep -qx "$section" <<<"$text"; then
            echo "$page: no section $section"; status=1
        fi
    done
done
[ $status -eq 0 ] && echo "manual pages: $# rendered without warnings"
exit $status
