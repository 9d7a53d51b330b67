#!/usr/bin/env bash
# Real-window smoke test: under Xvfb, pikon starts, shows a non-black frame, closes on the window's close
# request and exits with status 0. Usage: pikon_window_test.sh PATH_TO_PIKON
set -euo pipefail
pikon=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The run inside the virtual display; it prints what it saw and exits with the verdict.
cat > "$work/inside.sh" <<'INSIDE'
set -uo pipefail
pikon=$1 here=$2 work=$3
"$pikon" > "$work/pikon.out" 2>&1 &
pid=$!
seen=0
for _ in $(seq 1 200); do  # up to 40 s for the first frame (slow under sanitizers on a busy machine)
    sleep 0.2
    kill -0 "$pid" 2>/dev/null || { echo "pikon ended before showing a frame"; cat "$work/pikon.out"; exit 1; }
    import -window root "$work/shot.png" 2>/dev/null || continue
    max=$(convert "$work/shot.png" -colorspace Gray -format '%[max]' info: 2>/dev/null || echo 0)
    if [ "${max%.*}" -gt 0 ] 2>/dev/null; then seen=1; break; fi
done
if [ "$seen" != 1 ]; then echo "no frame other than black appeared"; kill -KILL "$pid"; exit 1; fi
python3 "$here/wm_close.py" Pikon || { echo "the window titled Pikon was not found"; kill -KILL "$pid"; exit 1; }
for _ in $(seq 1 150); do  # up to 15 s to close
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then echo "pikon ignored the close request"; kill -KILL "$pid"; exit 1; fi
wait "$pid"
status=$?
cat "$work/pikon.out"
echo "pikon exited with status $status"
exit "$status"
INSIDE

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data"
# Under X11, SDL's D-Bus and dynamic-loading helpers leave a few blocks that the sanitizer cannot trace
# (system libraries without frame pointers); the kit's own leaks are checked by kit_tests instead.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
exec timeout 90 xvfb-run -a -s "-screen 0 1024x600x24" bash "$work/inside.sh" "$pikon" "$here" "$work"
