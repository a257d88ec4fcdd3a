#!/bin/sh
# Every text beyond ASCII (Japanese, above all) that a source file holds is
# marked for the catalogs (Tr, TrLater, TrLines), so that none reaches an
# English user untranslated; a text that is a file format (the same in
# every language) stands on a line that carries the comment
# "// format text".
#   check_marked.sh SOURCE_DIR PATH... [--except FILE...]
# PATH is a folder or a file, relative to SOURCE_DIR; the files after
# --except are left out.
set -eu
src=$1
shift
paths="" except=""
while [ $# -gt 0 ]; do
  case $1 in
    --except) shift; except="$*"; break ;;
    *) paths="$paths $1"; shift ;;
  esac
done
cd "$src"
files=""
for f in $(find $paths \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort); do
  case " $except " in *" $f "*) continue ;; esac
  files="$files $f"
done

all=$(mktemp) marked=$(mktemp)
trap 'rm -f "$all" "$marked"' EXIT
# Every string literal, and the marked ones, each with the places it
# stands (file:line).
xgettext --from-code=UTF-8 --language=C++ --extract-all --no-wrap --output="$all" $files 2>/dev/null
xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=Tr --keyword=TrLater \
  --keyword=TrLines --no-wrap --output="$marked" $files 2>/dev/null || : >"$marked"

# Places of texts beyond ASCII that no mark covers: "file:line".
unmarked=$(LC_ALL=C awk '
  /^#: / { for (i = 2; i <= NF; i++) refs = refs " " $i; next }
  /^msgid / { id = $0; next }
  /^"/ { id = id $0; next }
  /^msgstr/ {
    if (FILENAME == marked_file) { n = split(refs, a, " "); for (i = 1; i <= n; i++) covered[id, a[i]] = 1 }
    else if (id ~ /[\200-\377]/) { n = split(refs, a, " "); for (i = 1; i <= n; i++) texts[id, a[i]] = a[i] }
    refs = ""; id = ""; next
  }
  END { for (key in texts) if (!(key in covered)) print texts[key] }
' marked_file="$marked" "$marked" "$all" | LC_ALL=C sort -t: -k1,1 -k2,2n)

bad=0
for place in $unmarked; do
  file=${place%:*} line=${place##*:}
  if ! sed -n "${line}p" "$file" | grep -q '// format text'; then
    echo "$place: a text beyond ASCII is not marked for the catalogs:"
    sed -n "${line}p" "$file"
    bad=1
  fi
done
exit $bad
