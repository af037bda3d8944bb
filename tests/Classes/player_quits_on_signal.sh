#!/bin/sh
# Starts the player on a run that would last for days, waits until its output says that the
# first scene loaded (so the line has left the player through a pipe while it runs), sends it
# the signal and prints the rest of its output and its exit code, for the test to match.
# Usage: player_quits_on_signal.sh PLAYER DATA_FOLDER SIGNAL
set -u
player=$1 data=$2 signal=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkfifo "$dir/output"
"$player" --data "$data" --headless --frames 10000000 > "$dir/output" 2>&1 &
pid=$!
exec 3< "$dir/output"
while IFS= read -r line <&3; do
    printf '%s\n' "$line"
    case $line in
    "Loaded scene"*)
        kill -s "$signal" "$pid"
        break ;;
    esac
done
cat <&3
wait "$pid"
echo "exit code $?"
