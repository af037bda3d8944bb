#!/bin/sh
# Runs the player on a copy of the sample content with one file damaged and prints its exit
# code after its output, for the test to match both.
# Usage: player_reports_damaged_content.sh PLAYER DATA_FOLDER FILE DAMAGE
#   DAMAGE: header  the first four bytes (the metadata size) set to all ones
#           noise   the whole file replaced by text, as bytes of no serialized file
#           missing the file removed
#           flip:N  the byte at offset N inverted
#           bytes:PATH  the file replaced by the bytes of PATH
#           replace:OLD:NEW  the one place where the bytes OLD (hexadecimal) stand written
#                   over with NEW, as content that the writer refuses to write is made
set -u
player=$1 data=$2 file=$3 damage=$4
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp "$data"/globalgamemanagers "$data"/globalgamemanagers.assets "$data"/level0 "$data"/level0.resS \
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
bytes:*) cp "${damage#bytes:}" "$target" ;;
replace:*)
    pattern=${damage#replace:}
    old=${pattern%%:*} new=${pattern#*:}
    # Byte offsets of OLD in the file, found in its hexadecimal text at even positions.
    offsets=$(od -An -v -tx1 "$target" | tr -d ' \n' | awk -v old="$old" '{
        for (at = 1; at <= length($0); at += 2)
            if (substr($0, at, length(old)) == old) print (at - 1) / 2 }')
    if [ "$(echo "$offsets" | grep -c .)" -ne 1 ]; then
        echo "the bytes $old are not found once in $file"; exit 2
    fi
    # The new bytes as octal escapes, which every printf understands.
    octal=""
    rest=$new
    while [ -n "$rest" ]; do
        octal="$octal\\$(printf '%03o' $((0x$(echo "$rest" | cut -c1-2))))"
        rest=$(echo "$rest" | cut -c3-)
    done
    printf "$octal" | dd of="$target" bs=1 seek="$offsets" conv=notrunc 2>/dev/null ;;
*) echo "unknown damage '$damage'"; exit 2 ;;
esac
"$player" --data "$copy" --headless --frames 10 --frame-time 0.02 2>&1
echo "exit code $?"
