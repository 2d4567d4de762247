#!/usr/bin/env bash
# The game's window as a desktop shows it, on a private Xvfb screen with a window manager
# (openbox): the window opens at the display's scale and writes nothing to the terminal,
# carries the title art as its icon (_NET_WM_ICON), and F11 and Alt+Enter switch it to the full
# screen and back, where the stage fills the whole screen as it fills a resized window.
#
# Usage: window_desktop_test.sh GAME [SHOTS_DIR]
#   SHOTS_DIR: keep the full screen's picture there (full-screen.xwd) to look at.
# The stage is the title screen; points of it are read in the window (1:1 with the stage) and
# again at their scaled places on the full screen, and must agree; the points at the stage's
# corners show that the stage reaches every edge of the screen.
# Exit: 0 when all holds; 1 when something does not; 77 without Xvfb or openbox.
set -euo pipefail
game=${1:?the game binary}
keep=${2:-}
for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null || { echo "window: $tool is not installed (tools/setup.sh test); not run"; exit 77; }
done
for tool in xdotool xprop xwininfo xev xwd od; do
  command -v "$tool" >/dev/null || { echo "window: $tool is missing (tools/setup.sh test)" >&2; exit 1; }
done

tmp=$(mktemp -d)
pids=()
cleanup() {
  # The clients first, then the server.
  local k
  for ((k = ${#pids[@]} - 1; k >= 0; k--)); do
    kill "${pids[$k]}" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "${pids[$k]}" 2>/dev/null || break; sleep 0.1; done
    kill -9 "${pids[$k]}" 2>/dev/null || true
    wait "${pids[$k]}" 2>/dev/null || true
  done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "window: $*" >&2
  [ -s "$tmp/game.log" ] && sed 's/^/  game: /' "$tmp/game.log" | tail -n 10 >&2
  exit 1
}

# Waits until the window manager manages a window mapped now. Openbox names itself on the root
# window (_NET_SUPPORTING_WM_CHECK) early in its start, and a map request that reaches it before
# its event loop runs waits there until the next event comes to it: on this otherwise silent
# screen, never. So a probe window is mapped, and the root window is touched (an event for the
# manager) until the probe is managed (WM_STATE); from then on a map request is served as it comes.
await_manager() {
  local probe= k
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
  xev -name tollivar-wm-probe -geometry 10x10 -event structure >/dev/null 2>&1 &
  pids+=($!)
  for k in $(seq 100); do
    [ -n "$probe" ] || probe=$(xdotool search --name '^tollivar-wm-probe$' 2>/dev/null | head -n 1) || true
    [ -n "$probe" ] && xprop -id "$probe" WM_STATE 2>/dev/null | grep -q 'window state' && break
    xprop -root -f _TOLLIVAR_WM_PROBE 32c -set _TOLLIVAR_WM_PROBE "$k" 2>/dev/null || true
    sleep 0.1
  done
  [ -n "$probe" ] && xprop -id "$probe" WM_STATE 2>/dev/null | grep -q 'window state' ||
    fail "the window manager manages no window within 10 s"
  kill "${pids[-1]}" 2>/dev/null || true
  wait "${pids[-1]}" 2>/dev/null || true
  unset 'pids[-1]'
}

# Starts Xvfb with SCREEN (WxH) at DPI, a window manager on it, and the game (with AUDIO as
# SDL's audio driver; "player": SDL's own choice, as a player gets it); sets `window`.
start() {
  local screen=$1 dpi=$2 audio=$3
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -dpi "$dpi" -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  [ -s "$tmp/display" ] || fail "Xvfb gave no display"
  export DISPLAY=:$(tr -d '[:space:]' <"$tmp/display")
  : >"$tmp/display"
  openbox --sm-disable >"$tmp/wm.log" 2>&1 &
  pids+=($!)
  await_manager
  if [ "$audio" = player ]; then
    env -u SDL_AUDIODRIVER "$game" >"$tmp/game.log" 2>&1 &
  else
    SDL_AUDIODRIVER=$audio SDL_DISKAUDIOFILE=/dev/null "$game" >"$tmp/game.log" 2>&1 &
  fi
  pids+=($!)
  game_pid=$!
  window=
  for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || fail "the game exited"
    window=$(xdotool search --pid "$game_pid" --name '^Tollivar$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no game window within 10 s"
  for _ in $(seq 50); do xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0; sleep 0.1; done
  fail "the game's window is not shown within 5 s ($(xwininfo -id "$window" | grep 'Map State' | tr -s ' '))"
}

# Stops the game, the manager and the server of the last start.
stop() {
  cleanup
  pids=()
  mkdir -p "$tmp"
}

geometry() { xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p'; }

# Waits up to 5 s for the window to be WxH.
await_size() {
  for _ in $(seq 50); do [ "$(geometry)" = "$1" ] && return 0; sleep 0.1; done
  return 1
}

# Prints "R G B" of each "X Y" asked, from an XWD dump (ZPixmap, 32 bits a pixel).
xwd_pixels() {
  local file=$1 h b
  shift
  # shellcheck disable=SC2207 # od prints numbers only
  h=($(od -An -v -tu4 --endian=big -N100 "$file"))
  local hs=${h[0]} order=${h[7]} bpp=${h[11]} bpl=${h[12]} ncolors=${h[19]}
  [ "$bpp" = 32 ] || return 1
  while [ $# -ge 2 ]; do
    # shellcheck disable=SC2207
    b=($(od -An -v -tu1 -j $((hs + ncolors * 12 + $2 * bpl + $1 * 4)) -N4 "$file"))
    if [ "$order" = 0 ]; then echo "${b[2]} ${b[1]} ${b[0]}"; else echo "${b[1]} ${b[2]} ${b[3]}"; fi
    shift 2
  done
}

# ---- at scale 2 (Xft.dpi-less X server at 192 dpi): the window opens at twice the stage ----
# The audio output is SDL's own choice, as for a player; the terminal stays quiet, whether an
# output opened or not (a machine without a sound card included), while the services start
# and the network watch reads the interfaces.
start 2560x1600 192 player
await_size 1920x1280 || fail "at 192 dpi the window is $(geometry), not 1920x1280"
echo "window: at 192 dpi the window opens at 1920x1280"
sleep 1
[ ! -s "$tmp/game.log" ] || fail "the game wrote to the terminal: $(head -c 300 "$tmp/game.log")"
echo "window: the terminal stays quiet"
stop

# ---- at scale 1 -------------------------------------------------------------------------------
start 1280x800 96 disk
await_size 960x640 || fail "at 96 dpi the window is $(geometry), not 960x640"
icon=
for _ in $(seq 50); do
  # sed reads to the end: head would leave xprop writing into a closed pipe (SIGPIPE, which
  # pipefail would make this assignment's failure).
  icon=$(xprop -id "$window" _NET_WM_ICON | sed -n 1,2p) || true
  grep -q "Icon (128 x 128)" <<<"$icon" && break
  sleep 0.1
done
grep -q "Icon (128 x 128)" <<<"$icon" || fail "the window has no 128x128 icon: $icon"
# The icon is the title art: its pixels are the night sky's, not one colour.
colours=$(xprop -id "$window" -notype 32c _NET_WM_ICON | tr ',' '\n' | tail -n +3 | sort -u | wc -l)
[ "$colours" -gt 100 ] || fail "the window's icon has $colours colours: not the title art"
echo "window: the icon is set, 128x128, $colours colours"

# Stage points: the title's play button (white and green), the moon, and one near each corner.
points=(480 566 440 566 790 150 6 6 953 6 6 633 953 633)
# Waits for the title screen (the splash lasts about 14 s): the play button's white.
until_s=$((SECONDS + 40))
seen=
while [ "$SECONDS" -lt "$until_s" ]; do
  kill -0 "$game_pid" 2>/dev/null || fail "the game exited"
  if xwd -silent -id "$window" >"$tmp/window.xwd" 2>/dev/null; then
    seen=$(xwd_pixels "$tmp/window.xwd" 480 566 2>/dev/null) || seen=
    [ "$seen" = "255 255 255" ] && break
  fi
  sleep 0.2
done
[ "$seen" = "255 255 255" ] || fail "the title screen did not show within 40 s (the play button's place shows '$seen'; the window: $(xwininfo -id "$window" | grep -E 'Map State|geometry' | tr -s ' \n' ' '))"
mapfile -t windowed < <(xwd_pixels "$tmp/window.xwd" "${points[@]}")

# Compares the full screen, WxH, with the window's points at their scaled places.
check_full() {
  local how=$1 w=$2 h=$3 i scaled=()
  xwd -silent -root >"$tmp/full.xwd"
  for ((i = 0; i < ${#points[@]}; i += 2)); do
    scaled+=($((points[i] * w / 960)) $((points[i + 1] * h / 640)))
  done
  mapfile -t full < <(xwd_pixels "$tmp/full.xwd" "${scaled[@]}")
  for ((i = 0; i < ${#windowed[@]}; i++)); do
    read -ra a <<<"${windowed[$i]}"
    read -ra b <<<"${full[$i]}"
    for c in 0 1 2; do
      d=$((a[c] - b[c]))
      [ "${d#-}" -le 16 ] || fail "$how: stage point (${points[2 * i]}, ${points[2 * i + 1]}) is ${full[$i]} on the full screen, ${windowed[$i]} in the window"
    done
  done
  echo "window: $how fills the ${w}x${h} screen: ${#windowed[@]} points of the stage agree"
}

xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key --window "$window" F11
await_size 1280x800 || fail "F11 left the window at $(geometry)"
sleep 0.5
check_full F11 1280 800
[ -z "$keep" ] || { mkdir -p "$keep"; cp "$tmp/full.xwd" "$keep/full-screen.xwd"; }
xdotool key --window "$window" F11
await_size 960x640 || fail "F11 again left the window at $(geometry), not 960x640"
xdotool key --window "$window" alt+Return
await_size 1280x800 || fail "Alt+Enter left the window at $(geometry)"
sleep 0.5
check_full Alt+Enter 1280 800
xdotool key --window "$window" alt+Return
await_size 960x640 || fail "Alt+Enter again left the window at $(geometry), not 960x640"
kill -0 "$game_pid" 2>/dev/null || fail "the game exited"
echo "window: F11 and Alt+Enter bring the window back to 960x640"
