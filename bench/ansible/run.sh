#!/usr/bin/env bash
# The collection's cost over 16 local hosts (ansible_connection: local, 16 forks), each with
# one simulated USB reader, its own state, run lock and folders, in interleaved rounds:
# - reader_config on readers that already hold the file, against the engine's floor, the
#   command module running `tormelinctl check FILE --all` on the same hosts. Goal: at most
#   1.2x the floor's wall time;
# - reader_config writing the file to all 16 hosts (each reader set back first). Goal: at
#   most 1.5x the floor.
#   bash bench/ansible/run.sh        ROUNDS=N (7 when not given); BIN=FOLDER measures the
#   tormelinctl of another build, which is then not built (a sanitized build's wants the
#   sanitizers' settings in the environment, as the test suite gives them)
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-packages.sh time ansible-core
[ -n "${BIN:-}" ] || scripts/setup.sh tormelinctl VelconAPI

rounds="${ROUNDS:-7}"
hosts=16
collections="$PWD/ansible"
source bench/unattended/workspace.sh

# The inventory: each host's readers and folders through the play's environment.
python3 - "$work" "$bin" "$hosts" > inventory.json <<'PY'
import json, sys
work, bin_dir, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
hosts = {}
for n in range(count):
    folder = '%s/host%d' % (work, n)
    hosts['host%d' % n] = {
        'ansible_connection': 'local',
        'reader_environment': {
            'PATH': bin_dir + ':/usr/bin:/bin',
            'VELCONSIM_SCENARIO': work + '/reader.txt',
            'VELCONSIM_STATE': folder + '/reader.state',
            'TORMELIN_LOCK_FILE': folder + '/tormelin.lock',
            'XDG_DATA_HOME': folder + '/data',
            'XDG_CONFIG_HOME': folder + '/config',
        }}
json.dump({'fleet': {'hosts': hosts}}, sys.stdout, indent=1)
PY
for ((n = 0; n < hosts; n++)); do mkdir -p "host$n"; done

cat > playbook.yml <<PLAY
- hosts: fleet
  gather_facts: false
  environment: "{{ reader_environment }}"
  tasks:
    - name: The readers hold the file
      tormelin.readers.reader_config:
        path: $work/reader.hwg
      tags: [module]
    - name: The bare command
      ansible.builtin.command: tormelinctl check $work/reader.hwg --all
      changed_when: false
      tags: [command]
PLAY

export ANSIBLE_COLLECTIONS_PATH="$collections" ANSIBLE_PYTHON_INTERPRETER=/usr/bin/python3 \
    ANSIBLE_LOCAL_TEMP="$work/ansible-local" ANSIBLE_REMOTE_TEMP="$work/ansible-remote" \
    ANSIBLE_RETRY_FILES_ENABLED=0
play() { one ansible-playbook -i inventory.json --forks "$hosts" playbook.yml --tags "$1"; }
set_back() { rm -f host*/reader.state; rm -rf host*/data; }
check() { [ "${2##* }" = 0 ] || { echo "$1 ended with ${2##* }" >&2; exit 1; }; }

: > results
for ((i = -1; i < rounds; i++)); do # the first round warms the caches and is not counted
    set_back
    w=$(play module); check "reader_config writing" "$w"
    m=$(play module); check "reader_config, readers holding the file" "$m"
    c=$(play command); check "the command module" "$c"
    [ "$i" -ge 0 ] && echo "$m $c $w" >> results
done

echo "$rounds interleaved rounds over $hosts local hosts, medians (min-max)"
echo "floor, command: tormelinctl check: $(stat '$4 / 1000' %.0f) ms"
echo "reader_config, readers hold the file: $(stat '$1 / 1000' %.0f) ms," \
     "ratio $(stat '$1 / $4' %.2f) (goal <= 1.20)"
echo "reader_config, writing every host: $(stat '$7 / 1000' %.0f) ms," \
     "ratio $(stat '$7 / $4' %.2f) (goal <= 1.50)"
