#!/usr/bin/env bash
# Real-window test of the stage's size: under Xvfb with no window manager, a full-screen request is never
# granted; after it, after a resize request, after the return to windowed and after a resize request there,
# the stage's size must be the size the X server gave the window (640 x 360 at last), as the probe reads
# both at once. A send to a window already gone (the probe makes one first; SDL's wake-up send meets one when
# the close request lands in its wait) must not end it, and it must end with status 0 on the close request.
# Usage: fullscreen_window_test.sh PATH_TO_PROBE
set -euo pipefail
probe=$(realpath "$1")
here=$(cd "$(dirname "$0")/../game" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/inside.sh" <<'INSIDE'
set -uo pipefail
probe=$1 here=$2 work=$3
"$probe" > "$work/probe.out" 2>&1 &
pid=$!
for what in fullscreen resize windowed granted; do
    line=""
    for _ in $(seq 1 300); do  # up to 60 s (slow under sanitizers on a busy machine)
        kill -0 "$pid" 2>/dev/null || { echo "the probe ended early"; cat "$work/probe.out"; exit 1; }
        line=$(grep "^$what " "$work/probe.out" || true)
        [ -n "$line" ] && break
        sleep 0.2
    done
    [ -n "$line" ] || { echo "no $what report"; kill -KILL "$pid"; exit 1; }
    read -r _ stageW stageH windowW windowH <<< "$line"
    echo "$what: stage $stageW x $stageH, the X server's window $windowW x $windowH"
    if [ "$stageW $stageH" != "$windowW $windowH" ]; then echo "the stage's size is not the window's"; kill -KILL "$pid"; exit 1; fi
done
if [ "$stageW $stageH" != "640 360" ]; then echo "the last resize was not taken"; kill -KILL "$pid"; exit 1; fi
python3 "$here/wm_close.py" Pikon || { echo "the window titled Pikon was not found"; kill -KILL "$pid"; exit 1; }
for _ in $(seq 1 600); do  # up to 60 s
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then echo "the probe ignored the close request"; kill -KILL "$pid"; exit 1; fi
wait "$pid"
status=$?
echo "exited with status $status"
[ "$status" = 0 ] || cat "$work/probe.out"
exit "$status"
INSIDE

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
cd "$work"
# Not exec'd, so that the trap above removes the work folder however the run ends; the X server's authority
# file is in it. The server keeps its state for the whole test (-noreset), as a desktop's does (see
# quit_box_test.sh).
timeout 170 xvfb-run -a -f "$work/Xauthority" -s "-screen 0 1024x600x24 -noreset" \
    bash "$work/inside.sh" "$probe" "$here" "$work"
