#!/bin/sh
# Runs the player on a copy of the sample content with one file damaged and prints its exit
# code after its output, for the test to match both.
# Usage: player_reports_damaged_content.sh PLAYER DATA_FOLDER FILE DAMAGE
#   DAMAGE: header  the first four bytes (the metadata size) set to all ones
#           noise   the whole file replaced by text, as bytes of no serialized file
#           missing the file removed
#           flip:N  the byte at offset N inverted
set -u
player=$1 data=$2 file=$3 damage=$4
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp "$data"/globalgamemanagers "$data"/globalgamemanagers.assets "$data"/level0 \
   "$data"/sharedassets0.assets "$copy"/
target="$copy/$file"
case $damage in
header) printf '\377\377\377\377' | dd of="$target" bs=1 seek=0 conv=notrunc 2>/dev/null ;;
noise)
    size=$(wc -c < "$target")
    yes 'Not a serialized file: 0123456789abcdefghijklmnopqrstuvwxyz' | head -c "$size" > "$target" ;;
missing) rm "$target" ;;
flip:*)
    offset=${damage#flip:}
    byte=$(od -An -tu1 -j "$offset" -N1 "$target" | tr -d ' ')
    printf "\\$(printf '%03o' $((byte ^ 255)))" |
        dd of="$target" bs=1 seek="$offset" conv=notrunc 2>/dev/null ;;
*) echo "unknown damage '$damage'"; exit 2 ;;
esac
"$player" --data "$copy" --headless --frames 10 --frame-time 0.02 2>&1
echo "exit code $?"
