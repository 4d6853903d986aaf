#!/usr/bin/env bash
# The collection's sanity as Ansible's own collections are checked, with what runs offline on
# Debian's packages: ansible-test's sanity tests that need no virtual environment, and for
# those that do (their pinned requirements come from PyPI, out of reach here) the same checker
# run directly on Debian's Python: validate-modules, pep8 (pycodestyle, ansible-test's
# settings), yamllint (ansible-test's settings) and ansible-doc of each module, which must
# render without a warning; each plugin file carries its licence's SPDX line. Then ansible-galaxy
# builds the collection, installs the tarball into an empty folder, and ansible-doc renders the
# modules from there.
# Skipped (77) where ansible-core is not installed.
# Usage: sanity.sh SOURCE_DIR
set -uo pipefail
source_dir="$1"
collection="$source_dir/ansible/ansible_collections/tormelin/readers"
for tool in ansible-test ansible-doc ansible-galaxy; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (ansible-core): skipped"; exit 77; }
done
sanity=/usr/lib/python3/dist-packages/ansible_test/_util/controller/sanity
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"; rm -rf "$collection/tests/output"' EXIT
export ANSIBLE_COLLECTIONS_PATH="$source_dir/ansible" ANSIBLE_NOCOLOR=1
status=0
fail() { echo "FAILED: $1"; status=1; }
cd "$collection" || exit 1

needs_venv=(ansible-doc changelog import pep8 pylint runtime-metadata validate-modules yamllint)
skips=()
for test in "${needs_venv[@]}"; do skips+=(--skip-test "$test"); done
timeout 600 ansible-test sanity --local --python "$($python -c 'import sys; print("%d.%d" % sys.version_info[:2])')" \
    "${skips[@]}" || fail "ansible-test sanity"

modules=(plugins/modules/*.py)
# "--arg" (the checker's option for it, which it takes by its first letters) also compares each
# module's options, with their types and defaults, against its documentation.
timeout 300 $python "$sanity/validate-modules/validate.py" --format json --arg \
    --collection ansible_collections/tormelin/readers \
    --collection-version "$(sed -n 's/^version: //p' galaxy.yml)" "${modules[@]}" > "$work/vm.json"
$python - "$work/vm.json" <<'PY' || fail "validate-modules"
import json, sys
errors = [(path, e['code'], e['msg']) for path, found in json.load(open(sys.argv[1])).items()
          for e in found['errors'] + found['warnings']]
for error in errors:
    print('validate-modules: %s: %s: %s' % error)
sys.exit(1 if errors else 0)
PY

$python -m pycodestyle --max-line-length 160 \
    --ignore "$(grep -v '^#' "$sanity/pep8/current-ignore.txt" | paste -sd,)" \
    $(find plugins -name '*.py') || fail "pep8"
$python -m yamllint -c "$sanity/yamllint/config/default.yml" galaxy.yml meta/runtime.yml \
    changelogs/*.yaml changelogs/fragments/*.yml || fail "yamllint"

# The changelog as antsibull-changelog's lint reads it (the tool is not in Debian): each fragment
# holds known sections, each one listed under a release of changelog.yaml with its entries, and
# CHANGELOG.rst holds every entry of every release.
$python - <<'PY' || fail "changelog"
import os, sys, yaml
config = yaml.safe_load(open('changelogs/config.yaml'))
sections = dict(config['sections'])
releases = yaml.safe_load(open('changelogs/changelog.yaml'))['releases']
rst = open('CHANGELOG.rst').read()
problems = []
listed = {f: v for v, r in releases.items() for f in r.get('fragments', [])}
for name in sorted(os.listdir('changelogs/fragments')):
    fragment = yaml.safe_load(open('changelogs/fragments/' + name))
    if name not in listed:
        problems.append('%s is in no release' % name)
        continue
    changes = releases[listed[name]]['changes']
    for section, entries in fragment.items():
        if section == config['prelude_section_name']:
            if changes.get(section) != entries or not isinstance(entries, str):
                problems.append('%s: its %s is not its release\'s' % (name, section))
        elif section not in sections or not isinstance(entries, list):
            problems.append('%s: %s is no section of lists' % (name, section))
        else:
            problems += ['%s: not in changelog.yaml: %s' % (name, e) for e in entries
                         if e not in changes.get(section, [])]
for version, release in releases.items():
    if 'v%s\n' % version not in rst:
        problems.append('CHANGELOG.rst lacks v%s' % version)
    for section, entries in release['changes'].items():
        for entry in [entries] if isinstance(entries, str) else entries:
            if ' '.join(entry.split()) not in rst:
                problems.append('CHANGELOG.rst lacks: %s' % entry)
version = open('galaxy.yml').read().split('\nversion: ')[1].split()[0]
if version not in releases:
    problems.append('galaxy.yml\'s version %s is no release of the changelog' % version)
print('\n'.join(problems))
sys.exit(1 if problems else 0)
PY

for file in $(find plugins -name '*.py'); do
    grep -q -x '# SPDX-License-Identifier: GPL-3.0-or-later' "$file" || fail "no SPDX line in $file"
done

# ansible-doc renders each module without a warning, from the collections in $ANSIBLE_COLLECTIONS_PATH.
docs() {
    for module in "${modules[@]}"; do
        name="tormelin.readers.$(basename "$module" .py)"
        if ! ansible-doc "$name" > "$work/doc" 2>&1 || grep -q -E 'WARNING|ERROR' "$work/doc"; then
            cat "$work/doc"; fail "ansible-doc $name $1"
        fi
    done
}
docs "from the source tree"

tarball="$work/tormelin-readers-$(sed -n 's/^version: //p' galaxy.yml).tar.gz"
timeout 300 ansible-galaxy collection build --output-path "$work" . > "$work/build" 2>&1 \
    && [ -f "$tarball" ] || { cat "$work/build"; fail "ansible-galaxy collection build"; }
# Installed from the tarball alone, offline, into an empty folder.
if timeout 300 ansible-galaxy collection install --offline -p "$work/installed" "$tarball" \
        > "$work/install" 2>&1 && [ -f "$work/installed/ansible_collections/tormelin/readers/MANIFEST.json" ]; then
    ANSIBLE_COLLECTIONS_PATH="$work/installed" docs "installed from $tarball"
else
    cat "$work/install"; fail "ansible-galaxy collection install"
fi

[ $status -eq 0 ] && echo "collection sanity: every check passed"
exit $status
