#!/bin/sh
# Every marked text has its form in the other language, so that no user
# meets an untranslated text: a text with Japanese in it needs its English
# in en.po; a text in plain ASCII (the command line's English) needs its
# Japanese in ja.po, unless en.po gives it an English form (a window text
# such as the function list's "ZKZK", which is Japanese by design though
# written in ASCII). A translation must keep the text's {0}, {1}, ... places.
# An entry marked fuzzy counts as missing, as msgfmt leaves it out.
#   check_catalogs.sh SOURCE_DIR EN_PO JA_PO
set -eu
src=$1 en_po=$2 ja_po=$3
# The texts of the template, one a line in their escaped form.
texts() {
  LC_ALL=C awk '
    /^msgid / { state = "id"; id = substr($0, 8, length($0) - 8); next }
    /^"/ { if (state == "id") id = id substr($0, 2, length($0) - 2); next }
    { if (state == "id" && id != "") print id; state = "" }
    END { if (state == "id" && id != "") print id }
  ' "$1"
}
# The translations of a catalog: text TAB translation, fuzzy and empty
# ones left out.
translations() {
  LC_ALL=C awk '
    function flush() {
      if (id != "" && str != "" && !fuzzy) print id "\t" str
      state = ""; id = ""; str = ""; fuzzy = 0
    }
    /^#,.*fuzzy/ { fuzzy = 1; next }
    /^#/ { next }
    /^msgid / { state = "id"; id = substr($0, 8, length($0) - 8); next }
    /^msgstr / { state = "str"; str = substr($0, 9, length($0) - 9); next }
    /^"/ {
      part = substr($0, 2, length($0) - 2)
      if (state == "id") id = id part; else if (state == "str") str = str part
      next
    }
    /^$/ { flush() }
    END { flush() }
  ' "$1"
}

pot=$(mktemp) en=$(mktemp) ja=$(mktemp) wanted=$(mktemp)
trap 'rm -f "$pot" "$en" "$ja" "$wanted"' EXIT
sh "$src/po/extract-texts.sh" "$src" "$pot"
translations "$en_po" >"$en"
translations "$ja_po" >"$ja"
texts "$pot" >"$wanted"

LC_ALL=C awk -F '\t' '
  function places(s,   n, a, i, j, t, out) {
    n = 0
    while (match(s, /\{[0-9]\}/)) { a[++n] = substr(s, RSTART, RLENGTH); s = substr(s, RSTART + RLENGTH) }
    for (i = 2; i <= n; i++)
      for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    out = ""
    for (i = 1; i <= n; i++) if (i == 1 || a[i] != a[i - 1]) out = out a[i]
    return out
  }
  FILENAME == en_file { en[$1] = $2; next }
  FILENAME == ja_file { ja[$1] = $2; next }
  {
    text = $0
    if (text ~ /[\200-\377]/) {
      if (!(text in en)) { print "en.po has no English for: \"" text "\""; bad = 1; next }
      translation = en[text]; catalog = "en.po"
    } else if (text in en) {
      translation = en[text]; catalog = "en.po"
    } else if (text in ja) {
      translation = ja[text]; catalog = "ja.po"
    } else {
      print "ja.po has no Japanese for: \"" text "\""; bad = 1; next
    }
    if (places(text) != places(translation)) {
      print catalog ": the places {n} differ: \"" text "\" -> \"" translation "\""
      bad = 1
    }
  }
  END { exit bad }
' en_file="$en" ja_file="$ja" "$en" "$ja" "$wanted"
