#!/bin/sh
# The window on a real X display, driven from outside as a user would:
#   1. a second program starts a real XDND drag of a damaged file, the pointer
#      moved by the X test extension (xdotool), and drops it on the window;
#      the info file must appear beside the file;
#   2. the good side makes the repair file (zkzk-cli);
#   3. the window is started with the repair file on its command line, as a
#      file manager opens it on a double-click, in English and with another
#      function remembered; it asks first: No (the default) leaves the
#      damaged file and the remembered function as they were, Yes makes the
#      damaged file equal to the good one.
# It also checks the window's X class, which a desktop matches to the
# desktop entry.
#   real_drag_test.sh ZKZK ZKZK_CLI DRAG_SOURCE
set -eu
zkzk=$1 cli=$2 drag_source=$3

work=$(mktemp -d)
pids=""
cleanup() {
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
# wait_for SECONDS COMMAND...: retries COMMAND until it succeeds.
wait_for() {
  tries=$(($1 * 10))
  shift
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# A display of its own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids="$pids $!"
wait_for 20 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=:$(cat "$work/display")
export DISPLAY
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The window's texts as designed (the C locale), and settings of its own
# rather than the user's.
export LC_ALL=C.UTF-8
export XDG_CONFIG_HOME="$work/config"

mkdir "$work/damaged" "$work/good"
head -c 300000 /dev/urandom >"$work/good/movie.bin"
cp "$work/good/movie.bin" "$work/damaged/movie.bin"
# Two blocks damaged: bytes 70000.. and 200000..
printf 'damaged' | dd of="$work/damaged/movie.bin" bs=1 seek=70000 conv=notrunc 2>/dev/null
printf 'damaged' | dd of="$work/damaged/movie.bin" bs=1 seek=200000 conv=notrunc 2>/dev/null
info="$work/damaged/[ZKZK] movie.bin (300,000).zkc"
repair="$work/good/[ZKZK] movie.bin (300,000).zkr"

# --- 1. a real drag from another program onto the window ---
(cd "$work" && exec "$zkzk") >"$work/zkzk.log" 2>&1 &
zkzk_pid=$!
pids="$pids $zkzk_pid"
"$drag_source" "$work/damaged/movie.bin" >"$work/drag.out" 2>"$work/drag.log" &
pids="$pids $!"

find_window() { xdotool search --onlyvisible "$@" | head -n 1 | grep .; }
wait_for 30 find_window --class '^zkzk$' || fail "no window of class zkzk: $(cat "$work/zkzk.log")"
window=$(find_window --class '^zkzk$')
wait_for 30 find_window --name '^zkzk drag source$' || fail "no drag source window"
source=$(find_window --name '^zkzk drag source$')

class=$(xprop -id "$window" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "zkzk", "zkzk"' ] || fail "window class: $class"

# geometry WINDOW: sets X Y WIDTH HEIGHT.
geometry() { eval "$(xdotool getwindowgeometry --shell "$1")"; }
geometry "$source"
from_x=$((X + WIDTH / 2)) from_y=$((Y + HEIGHT / 2))
geometry "$window"
# The middle of the log, well away from the top row's controls.
to_x=$((X + WIDTH / 2)) to_y=$((Y + HEIGHT / 2))

# drag: presses on the source, moves the pointer onto the window in steps,
# as a hand moves it (the source tells the target each position and waits
# for its answer), and lets go there.
drag() {
  xdotool mousemove "$from_x" "$from_y" mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((from_x + (to_x - from_x) * step / 8)) $((from_y + (to_y - from_y) * step / 8))
    sleep 0.15
  done
  xdotool mousemove $((to_x + 2)) $((to_y + 1))
  sleep 0.3
  xdotool mouseup 1
}
# The source prints the action the target took, one line per drag. A busy
# machine may drop a drag on the way; a hand would try again.
drags_ended() { [ "$(wc -l <"$work/drag.out")" -ge "$1" ]; }
for attempt in 1 2 3; do
  drag
  wait_for 30 drags_ended "$attempt" || fail "the drag did not end"
  [ "$(tail -n 1 "$work/drag.out")" = none ] || break
done
[ "$(tail -n 1 "$work/drag.out")" = copy ] || fail "the window took the drop as: $(cat "$work/drag.out")"
wait_for 30 test -f "$info" || fail "no info file after the drop: $(ls "$work/damaged")"
# Header, one CRC-32 per block (300000 div 65536 + 1 = 5) and the self-CRC.
[ "$(wc -c <"$info")" -eq $((272 + 4 * 5 + 4)) ] || fail "info file of $(wc -c <"$info") bytes"
# The function ends with its box.
wait_for 30 find_window --name '^情報$' || fail "no box after the info file was written"
kill "$zkzk_pid"
# Its box must be gone before step 3 waits for a box of its own: a box of
# the closing window found there would end the wait before the repair ends.
wait "$zkzk_pid" 2>/dev/null || true
no_box() { ! xdotool search --onlyvisible --name '^情報$' >/dev/null 2>&1; }
wait_for 30 no_box || fail "the first window's box did not go away"

# --- 2. the good side ---
cp "$info" "$work/good/"
"$cli" repair "$work/good/$(basename "$info")" >"$work/cli.log" 2>&1 || fail "zkzk-cli: $(cat "$work/cli.log")"
[ -f "$repair" ] || fail "no repair file"
cmp -s "$work/good/movie.bin" "$work/damaged/movie.bin" && fail "the damaged copy is already good"

# --- 3. the repair file opened with the window, as from a file manager ---
# An English user whose window remembers the CRC list: a repair file still
# goes to the block repair, after a question whose default, No, patches
# nothing; Yes repairs.
mv "$repair" "$work/damaged/"
mkdir -p "$XDG_CONFIG_HOME/zkzk"
printf '[General]\nfunction=crc-list\n' >"$XDG_CONFIG_HOME/zkzk/zkzk.conf"
open_repair_file() {
  (cd "$work" && LC_ALL= LANGUAGE= LANG=en_US.UTF-8 exec "$zkzk" "damaged/$(basename "$repair")") \
    >"$work/zkzk2.log" 2>&1 &
  zkzk_pid=$!
  pids="$pids $zkzk_pid"
  wait_for 30 find_window --name '^Warning$' || fail "no question before the repair: $(cat "$work/zkzk2.log")"
  question=$(xdotool search --onlyvisible --name '^Warning$' | head -n 1)
  xdotool windowfocus --sync "$question"
}
no_question() { ! xdotool search --onlyvisible --name '^Warning$' >/dev/null 2>&1; }
open_repair_file
xdotool key Return
wait_for 30 no_question || fail "the question did not go away"
cmp -s "$work/good/movie.bin" "$work/damaged/movie.bin" && fail "a No to the question repaired"
kill "$zkzk_pid"
wait "$zkzk_pid" 2>/dev/null || true
grep -q '^function=crc-list$' "$XDG_CONFIG_HOME/zkzk/zkzk.conf" ||
  fail "the remembered function changed: $(cat "$XDG_CONFIG_HOME/zkzk/zkzk.conf")"
open_repair_file
xdotool key alt+y
wait_for 30 find_window --name '^Information$' || fail "no box after the repair: $(cat "$work/zkzk2.log")"
cmp "$work/good/movie.bin" "$work/damaged/movie.bin" || fail "the repaired copy differs from the good one"
echo "real drag: info file written; command-line repair file: No repairs nothing, Yes repairs"
