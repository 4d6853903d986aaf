#!/usr/bin/env bash
# The collection's sanity as Ansible's own collections are checked, with what runs offline on
# Debian's packages: ansible-test's sanity tests that need no virtual environment, and for
# those that do (their pinned requirements come from PyPI, out of reach here) the same checker
# run directly on Debian's Python: validate-modules, pep8 (pycodestyle, ansible-test's
# settings), yamllint (ansible-test's settings) and ansible-doc of each module, which must
# render without a warning. Then ansible-galaxy builds the collection.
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

needs_venv=(ansible-doc import pep8 pylint runtime-metadata validate-modules yamllint)
skips=()
for test in "${needs_venv[@]}"; do skips+=(--skip-test "$test"); done
timeout 600 ansible-test sanity --local --python "$($python -c 'import sys; print("%d.%d" % sys.version_info[:2])')" \
    "${skips[@]}" || fail "ansible-test sanity"

modules=(plugins/modules/*.py)
# The project's own licence, not the GPL: the one error these modules are allowed. "--arg" (the
# checker's option for it, which it takes by its first letters) also compares each module's
# options, with their types and defaults, against its documentation.
timeout 300 $python "$sanity/validate-modules/validate.py" --format json --arg \
    --collection ansible_collections/tormelin/readers \
    --collection-version "$(sed -n 's/^version: //p' galaxy.yml)" "${modules[@]}" > "$work/vm.json"
$python - "$work/vm.json" <<'PY' || fail "validate-modules"
import json, sys
errors = [(path, e['code'], e['msg']) for path, found in json.load(open(sys.argv[1])).items()
          for e in found['errors'] + found['warnings'] if e['code'] != 'missing-gplv3-license']
for error in errors:
    print('validate-modules: %s: %s: %s' % error)
sys.exit(1 if errors else 0)
PY

$python -m pycodestyle --max-line-length 160 \
    --ignore "$(grep -v '^#' "$sanity/pep8/current-ignore.txt" | paste -sd,)" \
    $(find plugins -name '*.py') || fail "pep8"
$python -m yamllint -c "$sanity/yamllint/config/default.yml" galaxy.yml meta/runtime.yml \
    || fail "yamllint"

for module in "${modules[@]}"; do
    name="tormelin.readers.$(basename "$module" .py)"
    if ! ansible-doc "$name" > "$work/doc" 2>&1 || grep -q -E 'WARNING|ERROR' "$work/doc"; then
        cat "$work/doc"; fail "ansible-doc $name"
    fi
done

timeout 300 ansible-galaxy collection build --output-path "$work" . > "$work/build" 2>&1 \
    && [ -f "$work/tormelin-readers-$(sed -n 's/^version: //p' galaxy.yml).tar.gz" ] \
    || { cat "$work/build"; fail "ansible-galaxy collection build"; }

[ $status -eq 0 ] && echo "collection sanity: every check passed"
exit $status
