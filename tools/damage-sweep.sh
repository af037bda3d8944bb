#!/usr/bin/env bash
# Runs the player on many damaged copies of the sample content and sorts how each run ended.
# Not part of the test suite: a full sweep takes many minutes. Cases that it finds go into the
# player's damage tests or the scene fuzz corpus once they are fixed.
#
# Usage: tools/damage-sweep.sh [options]
#   --player PATH   the player to run (default build/run/Classes/velta-player)
#   --asan PATH     also run this player (e.g. build/test/Classes/velta-player, built with the
#                   sanitizers) on one case in --asan-every and look for sanitizer reports
#   --asan-every N  (default 25)
#   --data FOLDER   the content to damage (default data)
#   --out FOLDER    results (default build/damage-sweep): results.tsv, one line per case
#                   (class, exit code, case number, file and changes as offset=value),
#                   summary.txt, and cases/<n>.log with the output of every case that is not
#                   a clean result
#   --pairs N       random two-byte changes (default 5000), --seed S for them (default 1)
#   --singles no    leave out the single-byte changes
#   --timeout S     seconds before a run counts as hung (default 5; ASan runs get 6 times it)
#   --jobs N        runs at once (default 4)
#   --files "A B"   the files to damage (default all four)
#
# Single-byte changes: every byte of each file inverted, and every byte of the header and
# metadata (before the object data) also set to 0x00 and to 0xFF, where that changes it.
# Each run is headless, 10 frames of 0.02 s. The classes of results.tsv:
#   ran           exit 0, no error logged
#   ran-warned    exit 0, warnings but no error logged
#   refused       exit 1 with a message naming the damaged file
#   ERROR-hang    still running when the timeout ended it
#   ERROR-signal  ended by a signal (a crash)
#   ERROR-sanitizer  the sanitizer player reported (with its exit code; the report is in the log)
#   ran-with-errors  exit 0 with errors logged: the summary lists their messages, to tell
#                 repairs of damaged data (the content ran) from failures reported as success
#   ERROR-unnamed exit 1 without the damaged file named in the output
#   ERROR-loaded-then-refused  exit 1 after a line reporting the scene as loaded
#   ERROR-exit-N  any other exit code
set -euo pipefail
cd "$(dirname "$0")/.."

player=build/run/Classes/velta-player asan="" asan_every=25 data=data out=build/damage-sweep
pairs=5000 seed=1 singles=yes timeout=5 jobs=4
files="globalgamemanagers globalgamemanagers.assets level0 sharedassets0.assets"
while [ $# -gt 0 ]; do
    case $1 in
    --player) player=$2 ;; --asan) asan=$2 ;; --asan-every) asan_every=$2 ;;
    --data) data=$2 ;; --out) out=$2 ;; --pairs) pairs=$2 ;; --seed) seed=$2 ;;
    --singles) singles=$2 ;; --timeout) timeout=$2 ;; --jobs) jobs=$2 ;; --files) files=$2 ;;
    *) echo "damage-sweep: unknown option '$1'" >&2; exit 2 ;;
    esac
    shift 2
done
player=$(realpath "$player") data=$(realpath "$data")
[ -n "$asan" ] && asan=$(realpath "$asan")
rm -rf "$out"; mkdir -p "$out/cases"; out=$(realpath "$out")

byte_at() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
# The object data starts at the big-endian offset in bytes 12 to 15 of the header.
data_offset() { od -An -tu1 -j 12 -N4 "$1" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'; }

# One case a line: file, then offset=value pairs.
list_cases() {
    local file path size offset end value
    if [ "$singles" = yes ]; then
        for file in $files; do
            path=$data/$file
            size=$(wc -c < "$path")
            end=$(data_offset "$path")
            od -An -v -tu1 -w1 "$path" | awk -v file="$file" -v end="$end" '
                { value = $1; offset = NR - 1
                  print file, offset "=" (255 - value)
                  if (offset < end) {
                      if (value != 0 && value != 255) print file, offset "=0"
                      if (value != 255 && value != 0) print file, offset "=255"
                  } }'
        done
    fi
    # Two random bytes of one file set to random values.
    awk -v pairs="$pairs" -v seed="$seed" -v files="$files" -v data="$data" '
        BEGIN {
            count = split(files, names, " ")
            for (i = 1; i <= count; i++) {
                command = "wc -c < \"" data "/" names[i] "\""
                command | getline sizes[i]; close(command)
            }
            srand(seed)
            for (n = 0; n < pairs; n++) {
                i = 1 + int(rand() * count)
                a = int(rand() * sizes[i]); b = int(rand() * sizes[i])
                print names[i], a "=" int(rand() * 256), b "=" int(rand() * 256)
            }
        }'
}

# Runs the cases given as lines "number file offset=value...", in one copy of the content of
# its own, each with only its file damaged.
run_cases() {
    local copy line number file changes change offset value result rc class log output named
    local errors_pattern='([0-9]+) errors, ([0-9]+) warnings'
    local sanitizer_pattern='ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:'
    copy=$(mktemp -d "${TMPDIR:-/tmp}/sweep.XXXXXX")
    cp "$SWEEP_DATA"/globalgamemanagers "$SWEEP_DATA"/globalgamemanagers.assets \
       "$SWEEP_DATA"/level0 "$SWEEP_DATA"/level0.resS "$SWEEP_DATA"/sharedassets0.assets "$copy"/
    log=$copy/output
    classify() {  # player timeout
        timeout -k 2 "$2" "$1" --data "$copy" --headless --frames 10 --frame-time 0.02 \
            > "$log" 2>&1
        rc=$?
        output=""
        IFS= read -r -d '' output < "$log"
        # The damaged file named on its own: globalgamemanagers not as part of
        # globalgamemanagers.assets.
        named=no
        [[ $output =~ (^|[^a-zA-Z0-9.])${file//./\\.}([^a-zA-Z0-9.]|\.?$) ]] && named=yes
        if [[ $output =~ $sanitizer_pattern ]]; then class=ERROR-sanitizer
        elif [ $rc -eq 124 ] || [ $rc -eq 137 ]; then class=ERROR-hang
        elif [ $rc -gt 128 ]; then class=ERROR-signal
        elif [ $rc -eq 0 ]; then
            if ! [[ $output =~ $errors_pattern ]]; then class=ERROR-no-summary
            elif [ "${BASH_REMATCH[1]}" != 0 ]; then class=ran-with-errors
            elif [ "${BASH_REMATCH[2]}" != 0 ]; then class=ran-warned
            else class=ran
            fi
        elif [ $rc -eq 1 ]; then
            if [ $named = no ]; then class=ERROR-unnamed
            elif [[ $output == *"Loaded scene"* ]]; then class=ERROR-loaded-then-refused
            else class=refused
            fi
        else class=ERROR-exit-$rc
        fi
    }
    for line in "$@"; do
        read -r number file changes <<< "$line"
        cp "$SWEEP_DATA/$file" "$copy/$file"
        for change in $changes; do
            offset=${change%=*} value=${change#*=}
            printf "\\$(printf '%03o' "$value")" |
                dd of="$copy/$file" bs=1 seek="$offset" conv=notrunc 2>/dev/null
        done
        classify "$SWEEP_PLAYER" "$SWEEP_TIMEOUT"
        result="$class	$rc	$number	$file $changes"
        case $class in ran|refused) ;; *) { echo "case: $file $changes"; cat "$log"; } \
            > "$SWEEP_OUT/cases/$number.log" ;; esac
        if [ -n "$SWEEP_ASAN" ] && [ $((number % SWEEP_ASAN_EVERY)) -eq 0 ]; then
            ASAN_OPTIONS=detect_leaks=1 classify "$SWEEP_ASAN" $((SWEEP_TIMEOUT * 6))
            result="$result	asan:$class"
            case $class in ran|refused) ;; *) { echo "case: $file $changes (sanitizer player)"
                cat "$log"; } > "$SWEEP_OUT/cases/$number.asan.log" ;; esac
        fi
        echo "$result"
        cp "$SWEEP_DATA/$file" "$copy/$file"
    done
    rm -rf "$copy"
}
export -f run_cases
export SWEEP_DATA=$data SWEEP_PLAYER=$player SWEEP_ASAN=$asan SWEEP_ASAN_EVERY=$asan_every
export SWEEP_TIMEOUT=$timeout SWEEP_OUT=$out

list_cases | awk '{ print NR, $0 }' > "$out/cases.txt"
echo "damage-sweep: $(wc -l < "$out/cases.txt") cases, $jobs at once, results in $out" >&2
start=$(date +%s)
xargs -P "$jobs" -d '\n' -n 50 bash -c 'run_cases "$@"' _ < "$out/cases.txt" > "$out/results.tsv"
{
    echo "cases: $(wc -l < "$out/results.tsv") in $(( $(date +%s) - start )) s"
    cut -f1 "$out/results.tsv" | sort | uniq -c | sort -rn
    if [ -n "$asan" ]; then
        echo "sanitizer player:"
        awk -F'\t' 'NF >= 5 { print $5 }' "$out/results.tsv" | sort | uniq -c | sort -rn
    fi
    echo "messages of the runs that ended with exit 0 and errors logged (cases):"
    awk -F'\t' '$1 == "ran-with-errors" { print $3 }' "$out/results.tsv" | while read -r number; do
        grep -avE '^(case: |Velta |Player data|Started:|Initialize engine|UnloadTime|Loaded scene|Ran |Shut down| ?$|\(Filename)' \
            "$out/cases/$number.log" | sed 's/[0-9][0-9]*/N/g; s/File: "[^"]*"/File: F/' | sort -u
    done | sort | uniq -c | sort -rn
    echo "per file:"
    awk -F'\t' '{ split($4, w, " "); print w[1], $1 }' "$out/results.tsv" | sort | uniq -c
} | tee "$out/summary.txt"
