#!/bin/sh
# Extracts every text marked for the catalogs (Tr, TrLater, TrLines) from the
# program's sources into a catalog template.
#   po/extract-texts.sh SOURCE_DIR OUTPUT.pot
# The refresh of po/ (update-catalogs.sh) and the catalog tests both use it,
# so that they see the same texts.
set -eu
src=$1 out=$2
files=$(cd "$src" && find system core checksum repair fileutil crctag crclist shell app cli \
  \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
# Locations name the file only: a line moved is no change of the catalogs.
(cd "$src" && xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=Tr \
  --keyword=TrLater --keyword=TrLines --package-name=zkzk \
  --msgid-bugs-address=zkzk@localhost --no-wrap \
  --add-location=file --sort-by-file --output=- $files) |
  # A template's header is a form to fill in; the charset is known. No
  # date: a refresh that finds the same texts changes nothing.
  sed -e 's/charset=CHARSET/charset=UTF-8/' -e '/^"POT-Creation-Date: /d' >"$out"
