#!/bin/sh
# A transcript of zkzk-cli over a table of cases: for each case the command,
# its exit status, its stdout and its stderr, and at the end every file the
# cases left behind, with its bytes' SHA-256 (and the text of the small
# ones). Two builds that behave alike give the same transcript, so a change
# that should leave every output as it was is checked with
#
#   scripts/cli-transcript.sh OLD/zkzk-cli before.txt
#   scripts/cli-transcript.sh NEW/zkzk-cli after.txt
#   diff before.txt after.txt
#
# The cases run in a fresh folder (its path shows as $T) under the C locale
# (Japanese texts) and a few under en_US.UTF-8; the date in an SFV's header
# shows as DATE. Needs sha256sum, od and a UTF-8 capable shell.
set -eu
[ $# -eq 2 ] || { echo "usage: $0 ZKZK-CLI TRANSCRIPT" >&2; exit 2; }
cli=$(readlink -f "$1")
out=$(readlink -f "$(dirname "$2")")/$(basename "$2")
T=$(mktemp -d)
trap 'chmod -R u+rwX "$T"; rm -rf "$T"' EXIT
cd "$T"
: >"$out"

# The folder's path and the SFV's date are the only things that differ
# between two runs of one build.
normal() {
  LC_ALL=C sed -e "s|$T|\$T|g" \
      -e 's/on [0-9-]* at [0-9:.]*/on DATE/' \
      -e 's/[0-9]\{4\}\/[0-9][0-9]\/[0-9][0-9] [0-9:]*/DATE/g'
}

# case LOCALE ARGS...: runs zkzk-cli with ARGS under LOCALE, stdin empty.
n=0
case_() {
  n=$((n + 1))
  loc=$1
  shift
  status=0
  LC_ALL=$loc LANG=$loc LANGUAGE= "$cli" "$@" </dev/null >"$T/.out" 2>"$T/.err" || status=$?
  {
    echo "=== case $n [$loc] zkzk-cli $*"
    echo "--- status $status"
    echo "--- stdout"
    normal <"$T/.out"
    echo "--- stderr"
    normal <"$T/.err"
  } >>"$out"
  rm -f "$T/.out" "$T/.err"
}

# The fixtures: a folder of files with plain, spaced, Japanese and
# punctuated names, a subfolder, a file large enough to span several
# blocks of the block repair, and an empty file.
mkdir -p set/sub set/深い good damaged other
printf 'abc' >set/abc.txt
printf '123456789' >set/check.txt
printf 'spaces in name' >"set/a name with spaces.txt"
printf 'にほんご' >set/日本語のファイル.txt
printf 'semi' >"set/;semicolon.txt"
printf 'hash' >"set/#hash.txt"
printf 'deep' >set/sub/deep.bin
printf 'x' >set/深い/中.txt
: >set/empty.dat
i=0
while [ $i -lt 300 ]; do printf 'block %05d of the movie, padded to a longer line...........\n' $i; i=$((i + 1)); done >good/movie.avi
head -c 1000000 /dev/zero | tr '\0' 'z' >>good/movie.avi
cp good/movie.avi damaged/movie.avi
printf 'DAMAGED!' | dd of=damaged/movie.avi bs=1 seek=70000 conv=notrunc 2>/dev/null
printf 'DAMAGED!' | dd of=damaged/movie.avi bs=1 seek=900000 conv=notrunc 2>/dev/null
printf 'not a list\n' >other/notes.txt
head -c 5000 /dev/zero | tr '\0' 'c' >other/cut.bin
printf 'tiny' >other/tiny.bin

# The program's own texts.
case_ C --help
case_ en_US.UTF-8 --help
case_ C --version
case_ C crc-list --crc 8 set
case_ C crc-list --cut-kib 3 set
case_ C bogus set
case_ C crc-list
case_ C --dry-run 0 ./set/ missing other

# The CRC list, saved in each form.
case_ C crc-list --save-log set/list.crc set
case_ C crc-list --crc 16 --save-log set/list16.crc set
case_ en_US.UTF-8 crc-list --threads 1 --save-log set/list-en.crc set
case_ C crc-list --save-log set/list.sfv set
case_ C crc-list --crc 16 --save-log set/bad.sfv set
case_ C check-tags --save-log set/bad2.sfv set
case_ C crc-list --save-log elsewhere.crc set/abc.txt set/check.txt
case_ C crc-list set/abc.txt set/check.txt set/sub/deep.bin
case_ C crc-list --save-log set/abc.txt set/abc.txt

# The verification: all good, then one file changed and one gone.
case_ C crc-verify set/list.crc
case_ C crc-verify set/list.sfv
case_ C crc-verify --crc 16 set/list16.crc
printf 'ABC' >set/abc.txt
mv set/check.txt set/check.moved
case_ C crc-verify set/list.crc
case_ en_US.UTF-8 crc-verify set/list.sfv
case_ C crc-verify --save-log verify-log.txt set/list.crc set/list.sfv other/notes.txt
case_ C crc-verify other/notes.txt
case_ C crc-verify --save-log set/list.crc set/list.crc
mv set/check.moved set/check.txt
printf 'abc' >set/abc.txt

# CRC tags in file names, in both forms and widths.
mkdir tags
cp set/abc.txt set/check.txt "set/a name with spaces.txt" set/日本語のファイル.txt tags/
printf 'rc' >tags/.bashrc
case_ C tag --yes tags
case_ C check-tags tags
case_ C untag --yes tags
case_ C tag --yes --crc 16 tags
case_ en_US.UTF-8 check-tags tags
case_ C untag --yes tags
case_ C tag --yes --tag-form bare tags
case_ C tag --tag-form bare --crc 16 tags
printf 'changed' >"tags/abc [352441C2].txt"
case_ C check-tags --save-log tags-log.txt tags
case_ C untag --yes tags

# The tail cut: refused, declined, done.
case_ C cut --cut-kib 1 other/tiny.bin
case_ C cut --cut-kib 1 other/cut.bin
case_ C cut --cut-kib 1 --yes other/cut.bin
case_ en_US.UTF-8 cut --cut-kib 2 --yes other/cut.bin
case_ C cut other/cut.bin other/tiny.bin

# Dummy files.
mkdir dummies
cp set/abc.txt good/movie.avi dummies/
case_ C dummy dummies
case_ C dummy --prefix 'x_' --unit KB --ext .dat dummies/abc.txt dummies/movie.avi
case_ C dummy --unit MB dummies/movie.avi
case_ en_US.UTF-8 dummy --unit Byte dummies/abc.txt

# The block repair, the three steps, and its refusals: the info file goes
# to the good side, the repair file comes back; declined once, then done.
case_ C repair damaged/movie.avi
mv damaged/*.zkc good/
case_ C repair good/*.zkc
case_ C repair good/movie.avi.zkc
mkdir lone
cp good/*.zkc lone/
case_ C repair lone/*.zkc
case_ C repair --choose good/movie.avi lone/*.zkc
mv good/*.zkr damaged/
case_ C repair --save-log repair-log.txt damaged/*.zkr
case_ C repair --yes --save-log repair-log2.txt damaged/*.zkr
case_ C repair --yes damaged/*.zkr
case_ en_US.UTF-8 repair damaged/movie.avi
case_ C repair missing.bin
case_ C repair set/abc.txt set/check.txt
case_ C repair other/notes.txt.zkr

# What the cases left behind: every file, its size and SHA-256, and the
# bytes of the small ones as od shows them (CP932 and UTF-8 alike).
echo "=== files" >>"$out"
# shown FILE: the file's bytes, text files normalized (logs and lists hold
# the folder's path, an SFV its date).
shown() {
  case "$1" in
    *.zkc | *.zkr | *.avi | *.bin) cat "$1" ;;
    *) normal <"$1" ;;
  esac
}
find . -type f | LC_ALL=C sort | while IFS= read -r f; do
  echo "$f $(wc -c <"$f") $(shown "$f" | sha256sum | cut -c1-16)" >>"$out"
  if [ "$(wc -c <"$f")" -le 2048 ]; then shown "$f" | od -An -c -v >>"$out"; fi
done
