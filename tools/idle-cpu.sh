#!/usr/bin/env bash
# Idle CPU of the real game window. Opens build/tollivar on a private Xvfb screen, plays from the
# title screen into a room with xdotool clicks, checks by the window's pixels that the room is on
# screen, then reads the game's CPU time (utime + stime of the whole process, all threads, from
# /proc/PID/stat) over a stretch of wall time and prints it as a percentage of one core. With
# --closeups the window is not idle: it opens and closes a close-up while it is measured.
#
# Usage: tools/idle-cpu.sh [--room f1|main] [--output default|opengl|software] [--seconds S]
#                          [--scale K] [--closeups S] [--game BIN] [MAX_PERCENT]
#   --room      f1 (default): the second room, where only the play clock changes, once a second;
#               main: the first room, whose fire is animated at 30 frames a second
#   --output    default (default): the game's own choice, as a player gets it. Under X11 that
#               is the window's framebuffer (shared-memory images): a frame sends only its
#               damaged rects. This is the figure the limit holds.
#               opengl, software: SDL_RENDER_DRIVER names that renderer, and the game presents
#               the whole window through it each frame. Under Xvfb OpenGL is llvmpipe, which
#               does the GPU's work on the CPU.
#   --seconds   wall time measured (default 10)
#   --scale     K (1 to 4, default 1): the display's scale (GDK_SCALE), so the window opens at
#               960K x 640K pixels, K window pixels to a stage unit (3: 2880x1920, a big phone's)
#   --closeups  S (seconds, at least 0.6): in room main, while measuring, click the framed
#               picture every 2S seconds and its close-up's down button S seconds after each,
#               so a close-up opens or closes every S seconds. The window's pixels show that
#               one round trip leads to the close-up and back before measuring, that each
#               click leaves the screen it was made on before the next, and that the room is
#               on screen again after the last.
#   MAX_PERCENT the limit, in percent of one core (default 2); "none" only reports the figure
# Exit: 0 at or below the limit (or with none); 1 above it; 2 when the measurement could not be
# made (the game did not start, a screen never showed, the game died); 77 when Xvfb is not
# installed.
#
# A machine under Xvfb has no sound card, but a player's game mixes its sounds in SDL's audio
# callback (1024 samples, about 23 ms) all the time. SDL's disk driver runs that callback at the
# device's pace and writes the samples to /dev/null, so the mixing is in the figure; an
# SDL_AUDIODRIVER set by the caller wins.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
room=f1
output=default
seconds=10
game=$root/build/tollivar
scale=1
closeups=
limit=2
while [ $# -gt 0 ]; do
  case "$1" in
    --room) room=${2:?--room needs a value}; shift 2 ;;
    --output) output=${2:?--output needs a value}; shift 2 ;;
    --seconds) seconds=${2:?--seconds needs a value}; shift 2 ;;
    --scale) scale=${2:?--scale needs a value}; shift 2 ;;
    --closeups) closeups=${2:?--closeups needs a value}; shift 2 ;;
    --game) game=${2:?--game needs a value}; shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "idle-cpu: unknown option '$1'" >&2; exit 2 ;;
    *) limit=$1; shift ;;
  esac
done
case "$room" in f1|main) ;; *) echo "idle-cpu: --room is f1 or main, not '$room'" >&2; exit 2 ;; esac
case "$output" in default|opengl|software) ;; *) echo "idle-cpu: --output is default, opengl or software" >&2; exit 2 ;; esac
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "idle-cpu: --seconds is a whole number above 0" >&2
  exit 2
fi
[[ "$scale" =~ ^[1-4]$ ]] || { echo "idle-cpu: --scale is a whole number from 1 to 4" >&2; exit 2; }
if [ -n "$closeups" ]; then
  if ! [[ "$closeups" =~ ^[0-9]+([.][0-9]+)?$ ]] || ! awk -v s="$closeups" 'BEGIN { exit !(s >= 0.6) }'; then
    echo "idle-cpu: --closeups is a number of seconds, at least 0.6" >&2
    exit 2
  fi
  [ "$room" = main ] || { echo "idle-cpu: --closeups opens the framed picture of room main: add --room main" >&2; exit 2; }
fi
[ "$limit" = none ] || [[ "$limit" =~ ^[0-9]+([.][0-9]+)?$ ]] || { echo "idle-cpu: the limit is a percentage, not '$limit'" >&2; exit 2; }

if ! command -v Xvfb >/dev/null; then
  echo "idle-cpu: Xvfb is not installed (tools/setup.sh test installs it); not measured" >&2
  exit 77
fi
for tool in xdotool xwd od; do
  command -v "$tool" >/dev/null || { echo "idle-cpu: $tool is missing (tools/setup.sh test)" >&2; exit 2; }
done
[ -x "$game" ] || { echo "idle-cpu: no game binary at $game (build it first)" >&2; exit 2; }

tmp=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
  # The game first: it is a client of the X server.
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; wait "$game_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 2' INT TERM HUP

fail() {
  echo "idle-cpu: $*" >&2
  if [ -s "$tmp/game.log" ]; then
    echo "idle-cpu: the game's last output:" >&2
    tail -n 15 "$tmp/game.log" | sed 's/^/  /' >&2
  fi
  exit 2
}

# Xvfb picks a free display itself and writes its number once it accepts clients. Its screen
# holds the window with room to spare.
screen_size=$((960 * scale + 320))x$((640 * scale + 160))
Xvfb -displayfd 3 -screen 0 "${screen_size}x24" -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$tmp/xvfb.log" >&2; fail "Xvfb did not start"; }
  sleep 0.1
done
[ -s "$tmp/display" ] || fail "Xvfb gave no display within 10 s"
DISPLAY=:$(tr -d '[:space:]' <"$tmp/display")
export DISPLAY

if [ "$output" = default ]; then unset SDL_RENDER_DRIVER; else export SDL_RENDER_DRIVER=$output; fi
if [ -z "${SDL_AUDIODRIVER:-}" ]; then export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null; fi
# The window opens at the display's scale times 960x640 (platform/desktop/display_scale.h).
export GDK_SCALE=$scale
# --verbose: the log says whether an audio output opened (its "audio: " line).
"$game" --verbose >"$tmp/game.log" 2>&1 &
game_pid=$!

alive() { kill -0 "$game_pid" 2>/dev/null || fail "the game exited"; }

window=
for _ in $(seq 100); do
  alive
  window=$(xdotool search --pid "$game_pid" --name '^Tollivar$' 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no game window within 10 s"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
size=$((960 * scale))x$((640 * scale))
[ "$geometry" = "$size" ] || fail "the window is $geometry, not $size ($scale pixels to a stage unit)"

# Screens are told apart by a few points of the window, each R G B within `tolerance` of the art
# as drawn. A point is "X Y R G B" in stage units (xwd_pixels reads it).
tolerance=16
# title: the play button; instructions: the next button; main: the right arrow, no left one, the
# wheel picture's frame; f1: both arrows, the porthole's rim.
# shellcheck disable=SC2034 # each is read by name, through showing's nameref
declare -a title=("480 566 255 255 255" "440 566 95 193 123") \
  instructions=("834 528 255 255 255" "800 500 80 133 122") \
  main=("925 320 230 187 78" "127 320 127 80 42" "485 95 244 216 138") \
  f1=("925 320 230 187 78" "127 320 229 186 77" "470 95 255 242 192" "485 95 218 177 100") \
  picture=("526 604 227 183 73" "520 200 40 57 101" "300 400 21 30 58")
# picture: the framed picture's close-up, its down button and the picture's dark blue.

# Prints "R G B" of each stage point "X Y" asked, from an XWD dump of the window (ZPixmap, 32 bits
# a pixel): the mean of the scale x scale window pixels of that stage unit, as a window at scale 1
# shows it.
xwd_pixels() {
  local file=$1 h b row k r g bl n=$((scale * scale))
  shift
  # shellcheck disable=SC2207 # od prints numbers only: split into one word each
  h=($(od -An -v -tu4 --endian=big -N100 "$file"))
  [ "${#h[@]}" -eq 25 ] || return 1
  # header_size, byte_order, bits_per_pixel, bytes_per_line, ncolors (colour entries follow the
  # header, 12 bytes each, then the rows)
  local hs=${h[0]} order=${h[7]} bpp=${h[11]} bpl=${h[12]} ncolors=${h[19]}
  [ "$bpp" = 32 ] || return 1
  # xwd may leave a short file (pixmap_height rows) when the window changes while it reads it
  [ "$(stat -c %s "$file")" -ge $((hs + ncolors * 12 + h[5] * bpl)) ] || return 1
  while [ $# -ge 2 ]; do
    r=0 g=0 bl=0
    for ((row = 0; row < scale; row++)); do
      # shellcheck disable=SC2207
      b=($(od -An -v -tu1 -j $((hs + ncolors * 12 + ($2 * scale + row) * bpl + $1 * scale * 4)) \
        -N$((scale * 4)) "$file"))
      for ((k = 0; k < scale * 4; k += 4)); do
        if [ "$order" = 0 ]; then
          r=$((r + b[k + 2])) g=$((g + b[k + 1])) bl=$((bl + b[k]))
        else
          r=$((r + b[k + 1])) g=$((g + b[k + 2])) bl=$((bl + b[k + 3]))
        fi
      done
    done
    echo "$(((r + n / 2) / n)) $(((g + n / 2) / n)) $(((bl + n / 2) / n))"
    shift 2
  done
}

# True when every point of the named screen shows its colour now.
showing() {
  local -n points=$1
  local p want got i=0 xy=()
  for p in "${points[@]}"; do read -ra want <<<"$p"; xy+=("${want[0]}" "${want[1]}"); done
  xwd -silent -id "$window" >"$tmp/shot.xwd" 2>/dev/null || return 1
  while read -ra got; do
    read -ra want <<<"${points[$i]}"
    for c in 0 1 2; do
      local d=$((got[c] - want[c + 2]))
      [ "${d#-}" -le "$tolerance" ] || return 1
    done
    i=$((i + 1))
  done < <(xwd_pixels "$tmp/shot.xwd" "${xy[@]}")
  [ "$i" -eq "${#points[@]}" ]
}

# Waits up to SECONDS for the screen; false when it did not show.
await() {
  local screen=$1 tenths=$(($2 * 10))
  for _ in $(seq "$tenths"); do
    alive
    showing "$screen" && return 0
    sleep 0.1
  done
  return 1
}

# Clicks stage point X Y on the window.
click() {
  xdotool mousemove --window "$window" $(($1 * scale + scale / 2)) $(($2 * scale + scale / 2)) click 1
}

# Clicks X Y on the window until the next screen shows (a click during a fade may be refused).
click_into() {
  local x=$1 y=$2 screen=$3
  for _ in 1 2 3; do
    click "$x" "$y"
    await "$screen" 3 && return 0
  done
  fail "clicking ($x, $y) did not lead to the $screen screen"
}

await title 40 || fail "the title screen did not show within 40 s"
click_into 480 566 instructions # play
click_into 834 528 main         # next
if [ "$room" = f1 ]; then
  click_into 925 320 f1 # right arrow
fi
# Park the pointer off the arrows and the objects, on the bar's empty wood, and let the room's
# arrival settle before counting.
xdotool mousemove --window "$window" $((46 * scale)) $((620 * scale))
sleep 1
showing "$room" || fail "the $room room is not on screen after the pointer moved"
if [ -n "$closeups" ]; then
  click_into 540 130 picture # the framed picture
  click_into 526 604 main    # its down button
  sleep 1
fi

tck=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
t0=$(date +%s%N)
c0=$(cpu_ticks)
clicks=0
missed=0
if [ -n "$closeups" ]; then
  # Click k (from 1) at t0 + k * S, picture and down button in turn, up to the end of the
  # measurement.
  step=$(awk -v s="$closeups" 'BEGIN { printf "%d", s * 1e9 }')
  end=$((t0 + seconds * 1000000000))
  while next=$((t0 + (clicks + 1) * step)); [ "$next" -lt "$end" ]; do
    now=$(date +%s%N)
    [ "$next" -gt "$now" ] && sleep "$(awk -v n=$((next - now)) 'BEGIN { printf "%.3f", n / 1e9 }')"
    if [ $((clicks % 2)) -eq 0 ]; then click 540 130; else click 526 604; fi
    clicks=$((clicks + 1))
    # The click was taken: the screen it was made on is gone before the next click (a close-up
    # grows for about half a second at 2880x1920, so the one it leads to may not be whole yet).
    screen=picture
    [ $((clicks % 2)) -eq 0 ] || screen=main
    while showing "$screen"; do
      [ "$(date +%s%N)" -lt $((next + step - 50000000)) ] || { missed=$((missed + 1)); break; }
    done
  done
  now=$(date +%s%N)
  [ "$end" -gt "$now" ] && sleep "$(awk -v n=$((end - now)) 'BEGIN { printf "%.3f", n / 1e9 }')"
else
  sleep "$seconds"
fi
c1=$(cpu_ticks)
t1=$(date +%s%N)
alive
if [ $((clicks % 2)) -eq 1 ]; then
  sleep 0.5
  click 526 604 # the last close-up closed, outside the measurement
fi
[ "$clicks" -eq 0 ] || sleep 1
showing "$room" || fail "the $room room left the screen while measuring"
[ "$missed" -eq 0 ] || fail "after $missed of $clicks clicks the screen clicked on stayed until the next"

shown_by="the window's framebuffer"
[ "$output" = default ] || shown_by="SDL's $output renderer"
grep -qs '^llvmpipe' /proc/"$game_pid"/task/*/comm && shown_by="$shown_by (OpenGL on llvmpipe)"
percent=$(awk -v c=$((c1 - c0)) -v hz="$tck" -v ns=$((t1 - t0)) 'BEGIN { printf "%.2f", 100 * c / hz / (ns / 1e9) }')
wall=$(awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.1f", ns / 1e9 }')
sound=mixing
shown_limit=none
[ "$limit" = none ] || shown_limit=$limit%
grep -q '^audio: ' "$tmp/game.log" && sound="silent (no audio output opened)"
what="room $room"
[ -z "$closeups" ] || what="$what, a close-up opened or closed every $closeups s ($clicks clicks)"
echo "idle-cpu: $size, $what, shown through $shown_by, sound $sound: $percent% of one core ($((c1 - c0)) ticks of 1/$tck s in $wall s); limit $shown_limit"
[ "$limit" = none ] && exit 0
awk -v p="$percent" -v l="$limit" 'BEGIN { exit !(p <= l) }' || { echo "idle-cpu: above the limit" >&2; exit 1; }
