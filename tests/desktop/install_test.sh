#!/bin/sh
# Installs the build into a scratch tree (cmake --install) or builds the
# Debian package (cpack -G DEB) and unpacks it, then checks what a desktop
# and a shell read from it: the programs, the desktop entry, the AppStream
# metainfo, the icons, the file types (as a file manager sees them), the
# manual pages and the bash completion; and that each of them that names a
# version names the project's.
#   install_test.sh install|package BUILD_DIR APP_ID MIME_PROBE VERSION
set -eu
mode=$1 build=$2 app_id=$3 mime_probe=$4 version=$5
# The programs' texts as the source writes them, whatever the tester's locale.
export LC_ALL=C.UTF-8

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

root=$work/root
if [ "$mode" = install ]; then
  DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" ||
    fail "cmake --install: $(cat "$work/install.log")"
else
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$work/cpack.log")"
  deb=$(ls "$work"/package/zkzk_*.deb)
  # The libraries come from dpkg-shlibdeps, the run-time data by name.
  depends=$(dpkg-deb -f "$deb" Depends)
  for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-translations-l10n \
    fonts-ipafont-gothic; do
    echo "$depends" | grep -q "\(^\|, \)$package\( \|,\|$\)" || fail "Depends lacks $package: $depends"
  done
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
    fail "package version $(dpkg-deb -f "$deb" Version), not $version"
  dpkg-deb -x "$deb" "$root"
  # What the package installs is what cmake --install installs, and what
  # Debian asks of a package besides.
  DESTDIR=$work/reference cmake --install "$build" --prefix /usr >/dev/null
  (cd "$root" && find . -type f | sort) >"$work/package.files"
  {
    (cd "$work/reference" && find . -type f)
    printf './usr/share/%s\n' doc/zkzk/copyright doc/zkzk/changelog.gz lintian/overrides/zkzk
  } | sort >"$work/install.files"
  diff "$work/install.files" "$work/package.files" >&2 || fail "package and install differ"
  doc=$root/usr/share/doc/zkzk
  head -n 1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
    fail "the copyright file is not machine-readable"
  grep -q '^License: Expat$' "$doc/copyright" || fail "the copyright file lacks the project's licence"
  # The changelog's latest entry is this version.
  zcat "$doc/changelog.gz" | head -n 1 | grep -q "^zkzk ($version) " ||
    fail "changelog: $(zcat "$doc/changelog.gz" | head -n 1)"
fi
usr=$root/usr
share=$usr/share

# --- the programs ---
for program in zkzk zkzk-cli; do
  [ -x "$usr/bin/$program" ] || fail "no $program in bin"
done
[ "$("$usr/bin/zkzk-cli" --version)" = "zkzk-cli $version" ] ||
  fail "zkzk-cli --version: $("$usr/bin/zkzk-cli" --version)"

# --- desktop entry and metainfo ---
desktop=$share/applications/$app_id.desktop
[ -f "$desktop" ] || fail "no desktop entry $app_id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=zkzk %F' "$desktop" || fail "Exec line"
grep -qx 'StartupWMClass=zkzk' "$desktop" || fail "StartupWMClass"
grep -qx 'Icon=zkzk' "$desktop" || fail "Icon"
metainfo=$share/metainfo/$app_id.metainfo.xml
# Not even a pedantic remark: its exit status counts errors and warnings only.
appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$work/appstream.log")"
! grep -q '^[EWIP]: ' "$work/appstream.log" || fail "appstreamcli validate: $(cat "$work/appstream.log")"
grep -q "<release version=\"$version\" date=\"[0-9-]*\">" "$metainfo" ||
  fail "the metainfo has no release $version"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the metainfo names no licence"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "metainfo does not launch the desktop entry"

# --- icons: the SVG, and each PNG at the size its folder names ---
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }
for icon in apps/zkzk mimetypes/application-x-zkzk-info mimetypes/application-x-zkzk-repair; do
  [ -f "$share/icons/hicolor/scalable/$icon.svg" ] || fail "no scalable $icon"
  for size in 16 22 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x$size/$icon.png
    [ -f "$png" ] || fail "no $png"
    [ "$(png_size "$png")" = "${size}x$size" ] || fail "$png is $(png_size "$png")"
  done
done

# --- file types, by name and by content ---
cp -R "$share/mime" "$work/mime"
update-mime-database "$work/mime" 2>/dev/null
mkdir "$work/files" "$work/mimeroot"
mv "$work/mime" "$work/mimeroot/mime"
head -c 70000 /dev/urandom >"$work/files/movie.bin"
"$usr/bin/zkzk-cli" repair "$work/files/movie.bin" >/dev/null 2>&1
info="$work/files/[ZKZK] movie.bin (70,000).zkc"
cp "$info" "$work/files/no-extension-info"
cp "$work/files/movie.bin" "$work/files/good.bin"
printf 'ZKC\000' >"$work/files/old-form-info"
printf 'zkr32\000\000\000' >"$work/files/repair-file"
printf 'ZKR2\000' >"$work/files/old-form-repair"
printf 'ZKR2x\000\001' >"$work/files/not-a-repair-file"
expected="$info=application/x-zkzk-info
$work/files/no-extension-info=application/x-zkzk-info
$work/files/old-form-info=application/x-zkzk-info
$work/files/repair-file=application/x-zkzk-repair
$work/files/old-form-repair=application/x-zkzk-repair
$work/files/not-a-repair-file=application/octet-stream"
echo "$expected" | while IFS='=' read -r file type; do
  seen=$(XDG_DATA_DIRS="$work/mimeroot:/usr/share" "$mime_probe" "$file")
  [ "$seen" = "$type" ] || fail "$(basename "$file"): $seen, not $type"
done
grep -q 'MimeType=application/x-zkzk-info;application/x-zkzk-repair;' "$desktop" ||
  fail "the desktop entry does not open the file types"

# --- manual pages, English and Japanese: they render without warnings
# (the Japanese through preconv, as man-db renders them) and list the
# command line ---
for page in man1/zkzk man1/zkzk-cli ja/man1/zkzk ja/man1/zkzk-cli; do
  man=$share/man/$page.1.gz
  [ -f "$man" ] || fail "no manual page $page.1.gz"
  zcat "$man" | groff -k -man -Tutf8 -ww -z 2>"$work/groff.log"
  [ ! -s "$work/groff.log" ] || fail "$page.1: $(cat "$work/groff.log")"
  zcat "$man" | head -n 1 | grep -q "^\.TH .* \"ZKZK $version\" " ||
    fail "$page.1 header: $(zcat "$man" | head -n 1)"
done
help=$("$usr/bin/zkzk-cli" --help)
functions=$(echo "$help" | sed -n '/^FUNCTION (/,/^$/p' | awk '/^  [a-z]/ { print $1 }')
options=$(echo "$help" | sed -n '/^Options:/,/^$/p' | grep -o -- '--[a-z-]*')
if [ -z "$functions" ] || [ -z "$options" ]; then fail "no functions or options in the help"; fi
for page in man1 ja/man1; do
  text=$(zcat "$share/man/$page/zkzk-cli.1.gz" | groff -k -man -Tutf8 2>/dev/null | sed 's/.\x08//g')
  for word in $functions $options; do
    echo "$text" | grep -q -- "$word" || fail "the manual page $page/zkzk-cli.1 lacks $word"
  done
done
# The Japanese page is the Japanese help's: its options' lines too.
zcat "$share/man/ja/man1/zkzk-cli.1.gz" | grep -q 'このヘルプを表示して終了する' ||
  fail "the Japanese manual page is not written from the Japanese help"

# --- bash completion ---
completion=$share/bash-completion/completions/zkzk-cli
[ -f "$completion" ] || fail "no bash completion"
# complete WORDS...: what the completion offers for the last word (compopt
# works only inside a real completion).
complete_words() {
  bash -c 'compopt() { :; }; . "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _zkzk_cli
           [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}"' complete "$completion" "$@" | sort | tr '\n' ' '
}
[ "$(complete_words zkzk-cli '')" = "$(echo "$functions" | sort | tr '\n' ' ')" ] ||
  fail "function names: $(complete_words zkzk-cli '')"
[ "$(complete_words zkzk-cli c)" = "check-tags crc-list crc-verify cut " ] ||
  fail "functions starting with c: $(complete_words zkzk-cli c)"
[ "$(complete_words zkzk-cli --cr)" = "--crc " ] || fail "--cr: $(complete_words zkzk-cli --cr)"
[ "$(complete_words zkzk-cli --crc '')" = "16 32 " ] || fail "--crc: $(complete_words zkzk-cli --crc '')"
[ "$(complete_words zkzk-cli --unit = K)" = "KB " ] || fail "--unit=K: $(complete_words zkzk-cli --unit = K)"
# Past the function (an option's value is no function) come files.
[ "$(complete_words zkzk-cli --crc 16 tag c)" = "" ] || fail "after the function"
offered=$(complete_words zkzk-cli --)
for option in $options; do
  echo " $offered" | grep -q -- " $option " || fail "the completion lacks $option"
done
echo "$mode tree: programs, desktop entry, metainfo, icons, file types, manual pages, completion"
