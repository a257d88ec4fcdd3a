#!/bin/sh
# The two builds of zkzk-cli on the two sides of each exchange: the Linux
# program and the Windows one (under wine). Each makes what the other
# reads, and the result must be what it would be on one side alone.
#   scripts/windows-round-trips.sh LINUX_CLI WINDOWS_EXE
# - block repair both ways (.zkc on one side, .zkr on the other, applied
#   on the first), for a small file and a sparse file over 4 GiB, the
#   repaired copy byte for byte the good one;
# - a CRC list, an SFV and a SHA-256 file made on one side verify on the
#   other, and so do tags added to file names;
# - under wine, a second run on a file that a run reads is refused, and a
#   run stopped with Ctrl-C (SIGINT, which wine hands the program as the
#   console's Ctrl-C event) leaves nothing half-written.
# Wine's own messages are turned off; WINEPREFIX, when set, is the prefix
# it uses.
set -eu
[ $# -eq 2 ] || { echo "usage: $0 LINUX_CLI WINDOWS_EXE" >&2; exit 2; }
linux=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
exe=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEDEBUG=-all LC_ALL=C.UTF-8
unset LANGUAGE LANG LC_MESSAGES
work=$(mktemp -d "${TMPDIR:-/tmp}/zkzk-round-trips-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0

# SIDE FOLDER ARGS...: runs zkzk-cli of that side ("linux" or "windows")
# in FOLDER; its status in $status, its output in $work/out.
run() {
  side=$1
  folder=$2
  shift 2
  status=0
  if [ "$side" = linux ]; then
    (cd "$folder" && exec "$linux" "$@") >"$work/out" 2>&1 || status=$?
  else
    (cd "$folder" && exec "$wine" "$exe" "$@") >"$work/out" 2>&1 || status=$?
  fi
}
check() {
  if [ "$1" -ne 0 ]; then
    echo "FAIL: $2" >&2
    sed 's/^/    /' "$work/out" >&2
    failed=$((failed + 1))
  else
    echo "ok: $2"
  fi
}
other() { if [ "$1" = linux ]; then echo windows; else echo linux; fi; }
# The one file of FOLDER whose name ends in EXT.
only() { find "$1" -maxdepth 1 -name "*$2" | head -n 1; }

# A block repair of FILE (in $work/good and $work/damaged) with the .zkc
# made by DAMAGED_SIDE, the .zkr by the other side, applied by the first.
repair_round() {
  file=$1
  damaged_side=$2
  good_side=$(other "$damaged_side")
  what="$file: .zkc by $damaged_side, .zkr by $good_side"
  rm -f "$work"/good/*.zk? "$work"/damaged/*.zk?
  cp --sparse=always "$work/damaged-$file" "$work/damaged/$file"
  run "$damaged_side" "$work/damaged" repair "$file"
  zkc=$(only "$work/damaged" .zkc)
  [ -n "$zkc" ] || { check 1 "$what: no .zkc"; return; }
  cp "$zkc" "$work/good/"
  run "$good_side" "$work/good" repair "$(basename "$zkc")"
  zkr=$(only "$work/good" .zkr)
  [ -n "$zkr" ] || { check 1 "$what: no .zkr"; return; }
  cp "$zkr" "$work/damaged/"
  run "$damaged_side" "$work/damaged" repair --yes "$(basename "$zkr")"
  cmp -s "$work/good/$file" "$work/damaged/$file" && same=0 || same=1
  check $same "$what, applied: the good copy byte for byte"
}

mkdir -p "$work/good" "$work/damaged"
# A small file, damaged in two blocks and a byte of a third.
seq 1 400000 >"$work/good/small.bin"
cp "$work/good/small.bin" "$work/damaged-small.bin"
printf 'XXXX' | dd of="$work/damaged-small.bin" bs=1 seek=70000 conv=notrunc 2>/dev/null
printf 'Y' | dd of="$work/damaged-small.bin" bs=1 seek=2000000 conv=notrunc 2>/dev/null
# A sparse file of 4.5 GiB, the 64-bit forms: its bytes at its start,
# across the 4 GiB mark and at its end, damaged in each stretch.
truncate -s 4608M "$work/good/large.bin"
for at in 0 4294967290 4831838200; do
  printf 'good bytes here' | dd of="$work/good/large.bin" bs=1 seek="$at" conv=notrunc 2>/dev/null
done
cp --sparse=always "$work/good/large.bin" "$work/damaged-large.bin"
for at in 5 4294967295 4831838205; do
  printf '!' | dd of="$work/damaged-large.bin" bs=1 seek="$at" conv=notrunc 2>/dev/null
done
for file in small.bin large.bin; do
  repair_round "$file" linux
  repair_round "$file" windows
done

# Lists made on one side, verified on the other: names in a subfolder and
# in Japanese, "/" between folders in every list.
mkdir -p "$work/set/sub"
printf 'alpha\n' >"$work/set/a.txt"
printf 'beta\n' >"$work/set/sub/b.txt"
printf 'gamma\n' >"$work/set/sub/表.txt"
for maker in linux windows; do
  checker=$(other "$maker")
  for list in list.crc list.sfv SHA256SUMS; do
    algorithm=crc32
    [ "$list" = SHA256SUMS ] && algorithm=sha256
    rm -f "$work/set/$list"
    run "$maker" "$work" crc-list --algorithm "$algorithm" --save-log "set/$list" set
    check "$status" "$list made by $maker"
    run "$checker" "$work" crc-verify "set/$list"
    check "$status" "$list made by $maker, verified by $checker"
    rm -f "$work/set/$list"
  done
done
# A list as a Windows user's program writes it, "\" between folders and
# CR LF, verifies on both sides.
run linux "$work" crc-list --save-log set/list.crc set
sed 's#sub/#sub\\#; s/$/\r/' "$work/set/list.crc" >"$work/set/windows.crc"
rm "$work/set/list.crc"
for checker in linux windows; do
  run "$checker" "$work" crc-verify set/windows.crc
  check "$status" "a list with \\ between folders, verified by $checker"
done
rm "$work/set/windows.crc"

# Tags added on one side check on the other, and come off there.
for tagger in linux windows; do
  checker=$(other "$tagger")
  run "$tagger" "$work" tag --yes set
  check "$status" "tags added by $tagger"
  run "$checker" "$work" check-tags set
  check "$status" "tags added by $tagger, checked by $checker"
  run "$checker" "$work" untag --yes set
  [ -f "$work/set/sub/表.txt" ] && [ "$status" -eq 0 ] && untagged=0 || untagged=1
  check $untagged "tags added by $tagger, removed by $checker"
done

# Paths as a Windows user writes them: a drive, "\" between folders.
zdrive="Z:$(echo "$work/good/small.bin" | tr / '\\')"
run windows "$work" crc-list "$zdrive"
grep -q '^small\.bin' "$work/out" && listed=0 || listed=1
check $listed "a path with a drive and \\ between folders"

# A run that reads a file, under wine, holds it: from the moment its info
# file is begun (a hidden temporary name in the folder) until it ends. A
# second run that would cut the file meanwhile is refused, and Ctrl-C then
# stops the first, which leaves neither its info file nor a temporary one.
mkdir -p "$work/busy"
truncate -s 64G "$work/busy/huge.bin"
(cd "$work/busy" && exec "$wine" "$exe" repair --threads 1 huge.bin) >"$work/first" 2>&1 &
first=$!
while [ -z "$(find "$work/busy" -name '.zkzk-part-*')" ] && kill -0 "$first" 2>/dev/null; do
  sleep 0.1
done
run windows "$work/busy" cut --yes --cut-kib 1 huge.bin
[ "$status" -eq 1 ] && grep -q 'huge.bin' "$work/out" &&
  [ "$(stat -c %s "$work/busy/huge.bin")" -eq $((64 << 30)) ] && refused=0 || refused=1
check $refused "a second run on a file that a run reads is refused"
kill -INT "$first" 2>/dev/null || true
first_status=0
wait "$first" || first_status=$?
cp "$work/first" "$work/out"
[ "$first_status" -eq 1 ] && [ "$(ls -A "$work/busy")" = huge.bin ] && clean=0 || clean=1
check $clean "a run stopped with Ctrl-C leaves nothing half-written (status $first_status)"

[ "$failed" -eq 0 ] || { echo "$failed round trips failed" >&2; exit 1; }
echo "Every round trip between the two builds passed."
