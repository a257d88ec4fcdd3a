#!/bin/sh
# The file managers' context-menu actions as installed: Dolphin's service
# menus pass desktop-file-validate; each action of Dolphin, Nemo, Nautilus
# and Thunar (whose actions a command adds to the user's uca.xml, beside the
# user's own) runs the function it is named after on a fixture. The window
# is stood in for by a zkzk that checks the arguments' shape
# (--function NAME -- PATH...) and runs that function with zkzk-cli.
#   file_manager_actions_test.sh BUILD_DIR ZKZK_CLI
set -eu
build=$1 cli=$2
export LC_ALL=C.UTF-8

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

DESTDIR=$work/root cmake --install "$build" --prefix /usr >"$work/install.log" ||
  fail "cmake --install: $(cat "$work/install.log")"
share=$work/root/usr/share

mkdir "$work/bin"
cat >"$work/bin/zkzk" <<STAND_IN
#!/bin/sh
[ "\$1" = --function ] && [ "\$3" = -- ] || { echo "zkzk \$*" >"$work/bad-arguments"; exit 2; }
function=\$2
shift 3
exec "$cli" "\$function" --yes -- "\$@" >"$work/out" 2>&1
STAND_IN
chmod +x "$work/bin/zkzk"
PATH=$work/bin:$PATH

# A fresh fixture, in a folder whose name has a space: the file or folder
# an action is tried on, for each action's name.
fixture() {
  rm -rf "$work/f" "$work/out" "$work/bad-arguments"
  mkdir -p "$work/f/my set"
  printf 123456789 >"$work/f/my set/a.txt"
  case $1 in
    "Make CRC list") target="$work/f/my set" ;;
    "Verify checksums")
      printf 'a.txt CBF43926\n' >"$work/f/my set/a.sfv"
      target="$work/f/my set/a.sfv"
      ;;
    "Add CRC to file names" | "Repair with ZKZK") target="$work/f/my set/a.txt" ;;
    *) fail "no action is named \"$1\"" ;;
  esac
}
# Whether the function the action is named after ran on the fixture.
check() {
  [ ! -e "$work/bad-arguments" ] || fail "$2: $(cat "$work/bad-arguments")"
  case $1 in
    "Make CRC list") grep -q '^a\.txt  *CBF43926' "$work/out" ;;
    "Verify checksums") grep -q '^◎ a\.txt$' "$work/out" ;;
    "Add CRC to file names") [ -e "$work/f/my set/a [CRC32_CBF43926].txt" ] ;;
    "Repair with ZKZK") [ -e "$work/f/my set/[ZKZK] a.txt (9).zkc" ] ;;
  esac || fail "$2 did not run \"$1\": $(cat "$work/out" 2>/dev/null)"
}
# Runs an Exec line (or Thunar's command) with its field code replaced by
# the target, as the file manager would pass it.
run_exec() {
  command=$(printf '%s\n' "$1" | sed 's/ %[fFuU]$/ "$@"/')
  sh -c "$command" sh "$target"
}

# --- Dolphin ---
tried=""
for file in "$share"/kio/servicemenus/zkzk-servicemenu*.desktop; do
  desktop-file-validate "$file" || fail "desktop-file-validate $file"
  # Each action's group: its English name and its Exec line.
  awk '/^\[Desktop Action /{a=1;next} /^\[/{a=0} a&&/^Name=/{sub(/^Name=/,"");n=$0}
       a&&/^Exec=/{sub(/^Exec=/,"");print n "\t" $0}' "$file" >"$work/actions"
  while IFS="$(printf '\t')" read -r name exec; do
    fixture "$name"
    run_exec "$exec"
    check "$name" "Dolphin's $name"
    tried="$tried|$name"
  done <"$work/actions"
done
[ "$tried" = "|Repair with ZKZK|Make CRC list|Verify checksums|Add CRC to file names" ] ||
  fail "Dolphin's actions: $tried"

# --- Nemo ---
count=0
for file in "$share"/nemo/actions/zkzk-*.nemo_action; do
  head -n 1 "$file" | grep -q '^\[Nemo Action\]$' || fail "$file: no [Nemo Action] group"
  name=$(sed -n 's/^Name=//p' "$file")
  fixture "$name"
  run_exec "$(sed -n 's/^Exec=//p' "$file")"
  check "$name" "Nemo's $name"
  count=$((count + 1))
done
[ $count = 4 ] || fail "$count Nemo actions"

# --- Nautilus: run in the folder shown, the selected items by their names ---
count=0
for script in "$share"/zkzk/nautilus-scripts/ZKZK/*; do
  [ -x "$script" ] || fail "$script is not executable"
  name=$(basename "$script")
  fixture "$name"
  (cd "$(dirname "$target")" && "$script" "$(basename "$target")")
  check "$name" "Nautilus's $name"
  count=$((count + 1))
done
[ $count = 4 ] || fail "$count Nautilus scripts"

# --- Thunar: the user's own action stays, ours come once however often
# the command runs ---
mkdir -p "$work/config/Thunar"
cat >"$work/config/Thunar/uca.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<actions>
<action>
	<icon>utilities-terminal</icon>
	<name>Open Terminal Here</name>
	<unique-id>1234567890-1</unique-id>
	<command>exo-open --working-directory %f --launch TerminalEmulator</command>
	<description>The user's own</description>
	<patterns>*</patterns>
	<directories/>
</action>
</actions>
XML
for run in 1 2; do
  XDG_CONFIG_HOME=$work/config python3 "$share/zkzk/add-thunar-actions.py" >/dev/null ||
    fail "add-thunar-actions.py, run $run"
done
python3 - "$work/config/Thunar/uca.xml" >"$work/thunar" <<'PY' || fail "uca.xml: $(cat "$work/config/Thunar/uca.xml")"
import sys, xml.etree.ElementTree as ET
actions = ET.parse(sys.argv[1]).getroot().findall("action")
ids = [a.findtext("unique-id") for a in actions]
assert ids == ["1234567890-1", "zkzk-crc-list", "zkzk-crc-verify", "zkzk-tag", "zkzk-repair"], ids
assert actions[0].findtext("command").startswith("exo-open "), "the user's action changed"
for a in actions[1:]:
    print(a.findtext("name") + "\t" + a.findtext("command"))
PY
while IFS="$(printf '\t')" read -r name command; do
  fixture "$name"
  run_exec "$command"
  check "$name" "Thunar's $name"
done <"$work/thunar"
echo "every action runs its function"
