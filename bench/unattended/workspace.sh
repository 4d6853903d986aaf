# Sourced by the unattended-run benchmarks: the programs to compare, a scratch folder that is
# removed at exit (the current folder from then on), and in it a USB reader for the simulator
# with a configuration file that differs from it, so that every unattended run writes; and
# the two measures every benchmark takes: one timed run, and a column's median.
bin="${BIN:-$PWD/build/bin}"
probe="$PWD/build/bin/libbench_firstpaint.so"
floor="$PWD/build/bin/bench_floorwindow"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
# The runtime folder, where the run lock lives, is in memory as a desktop or ssh session's is
# (/run/user/UID): on disk, the lock file's sync to disk would be timed too.
runtime="$(mktemp -d -p /dev/shm 2>/dev/null || echo "$work/run")"
trap 'rm -rf "$work" "$runtime"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$runtime"
export VELCONSIM_SCENARIO="$work/reader.txt" VELCONSIM_STATE="$work/reader.state"
unset VELCONSIM_CALLLOG VELCONSIM_FAULTS
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
printf 'reader usb\naddress 0\nversion 0x0561\n' > reader.txt
# The demo reader's configuration with another hold time (line 20) and bBeepID 1 (line 12).
lines=('"0"' '"40"' '"0"' '"0"' '"1"' '"1"' '"16"' '"26"' 0 0 0 1 0 0 0 0 '"50"' '"2000"'
       '"1234"' '"2000"' '"4"' '"4"' '"0"' '"0"' '"0"' '"0"' 0 0 0 0 0 0 '"Text8"' '"Text8"'
       0 0 0 0 0 0 0 '"0"' '"0"' '"0"' '"0"' 0 0)
printf '%s\r\n' "${lines[@]}" > reader.hwg

# One run of a command: "wall-µs peak-KiB exit-status".
one() {
    local start end status
    start=$EPOCHREALTIME
    status=0
    /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1 || status=$?
    end=$EPOCHREALTIME
    echo "$(( ${end/[.,]/} - ${start/[.,]/} )) $(tail -n 1 "$work/peak") $status"
}
stat() { # a column of "results" (an awk expression), printf format -> "median (min-max)"
    awk "{ print $1 }" results | sort -g |
        awk -v fmt="$2" '{ v[NR] = $1 } END { printf fmt " (" fmt "-" fmt ")", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
