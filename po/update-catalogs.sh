#!/bin/sh
# Refreshes po/: the template zkzk.pot from the sources, then en.po and
# ja.po from the template. A new text arrives in both catalogs
# untranslated and fails the catalog test until its translation is written;
# a text gone from the sources leaves them.
#   po/update-catalogs.sh     (or: cmake --build BUILD --target zkzk_update_catalogs)
set -eu
po=$(cd "$(dirname "$0")" && pwd)
"$po/extract-texts.sh" "$po/.." "$po/zkzk.pot"
for language in en ja; do
  msgmerge --quiet --update --backup=none --no-fuzzy-matching --no-wrap \
    --add-location=file --sort-by-file "$po/$language.po" "$po/zkzk.pot"
  # Texts that left the sources are dropped rather than kept as comments.
  msgattrib --no-obsolete --no-wrap --output-file="$po/$language.po" "$po/$language.po"
done
