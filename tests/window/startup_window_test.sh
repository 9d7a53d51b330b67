#!/usr/bin/env bash
# Real-window smoke test of the start-up: under Xvfb, the game's start-up (pikon_startup_probe) shows the
# splash, then the title screen, each drawn in the window, and closes with status 0 on the window's close
# request. Then, started again, a new game (level 1-1) is opened from the title and the run is ended inside
# the level, once by the window's close request and once by SIGTERM (what a session logout sends): status 0
# both times, and the progress stored before is still there. Usage: startup_window_test.sh PATH_TO_PROBE
set -euo pipefail
probe=$(realpath "$1")
here=$(cd "$(dirname "$0")/../game" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/inside.sh" <<'INSIDE'
set -uo pipefail
probe=$1 here=$2 work=$3
# Waits up to 60 s (slow under sanitizers on a busy machine) for the line, then for a frame other than
# black; the frame is kept as $work/$2.png.
seen() {
    for _ in $(seq 1 300); do
        sleep 0.2
        kill -0 "$pid" 2>/dev/null || { echo "the game ended early"; cat "$work/probe.out"; return 1; }
        grep -qx "state $1" "$work/probe.out" || continue
        import -window root "$work/$2.png" 2>/dev/null || continue
        max=$(convert "$work/$2.png" -colorspace Gray -format '%[max]' info: 2>/dev/null || echo 0)
        if [ "${max%.*}" -gt 0 ] 2>/dev/null; then return 0; fi
    done
    echo "no drawn frame of the $1"; cat "$work/probe.out"; return 1
}
# Waits up to 15 s for the game to end after $1, then checks its status.
ended() {
    for _ in $(seq 1 150); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then echo "the game ignored $1"; kill -KILL "$pid"; return 1; fi
    wait "$pid"
    local status=$?
    cat "$work/probe.out"
    echo "exited with status $status after $1"
    return "$status"
}
start() {
    "$probe" > "$work/probe.out" 2>&1 &
    pid=$!
}
stores() { find "$XDG_DATA_HOME" -type f -exec md5sum {} + 2>/dev/null | sort; }

start
seen splash splash || { kill -KILL "$pid"; exit 1; }
seen title title || { kill -KILL "$pid"; exit 1; }
sleep 2  # the logo slides in and the menu appears
import -window root "$work/title.png"
diff=$(compare -metric AE "$work/splash.png" "$work/title.png" null: 2>&1 || true)
if [ "${diff%% *}" = 0 ]; then echo "the title looks like the splash"; kill -KILL "$pid"; exit 1; fi
python3 "$here/wm_close.py" Pikon || { echo "the window titled Pikon was not found"; kill -KILL "$pid"; exit 1; }
ended "the close request on the title" || exit 1

# In a level: the title's first entry (a new game) opens 1-1 behind its level-start overlay.
for how in close SIGTERM; do
    start
    seen title title || { kill -KILL "$pid"; exit 1; }
    # The menu takes input once the logo has arrived (later on a busy machine): press until the level opens.
    for _ in $(seq 1 60); do
        grep -qx "state play" "$work/probe.out" && break
        xdotool search --name '^Pikon$' windowfocus --sync > /dev/null 2>&1 || true
        xdotool key space
        sleep 1
    done
    seen play "level-$how" || { kill -KILL "$pid"; exit 1; }
    sleep 4  # the level-start overlay has gone; the level runs
    before=$(stores)
    if [ "$how" = close ]; then
        python3 "$here/wm_close.py" Pikon || { echo "the window titled Pikon was not found"; kill -KILL "$pid"; exit 1; }
    else
        kill -TERM "$pid"
    fi
    ended "the $how in a level" || exit 1
    after=$(stores)
    if [ "$before" != "$after" ]; then echo "the stored files changed"; echo "$before"; echo "$after"; exit 1; fi
done
INSIDE

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
cd "$work"
exec timeout 400 xvfb-run -a -s "-screen 0 1024x600x24" bash "$work/inside.sh" "$probe" "$here" "$work"
