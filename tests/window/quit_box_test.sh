#!/usr/bin/env bash
# Real-window test of a game's end on a disk that never answers (kit_quit_probe, under Xvfb at 1280 x 720):
#  - the window's close request: the probe ends within its bound, and only then does a message box appear;
#    while it is up the data folder is free (a second process takes its lock) and the box, a file a line, is
#    no wider than the screen; SIGTERM, SIGINT or SIGHUP to the box's process takes the box down with every
#    process of it (the one SDL forks to draw the box too);
#  - SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl+C): the probe ends within its bound with
#    status 0, no box is left for anybody to click, and the folder is free.
# Nothing is timed: each wait polls for what it needs up to a deadline long enough for a sanitized build on a
# busy machine.
# Usage: quit_box_test.sh PATH_TO_PROBE
set -euo pipefail
probe=$(realpath "$1")
here=$(cd "$(dirname "$0")/../game" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/inside.sh" <<'INSIDE'
set -uo pipefail
probe=$1 here=$2 work=$3
# A long folder name, as some home folders have: the box once put every file on one line.
folder="$work/a-home-folder-with-a-rather-long-name-as-some-have/.local/share/Pikon"
pid=""
fail() {
    echo "FAIL: $*"
    cat "$work"/probe-*.out 2>/dev/null
    [ -n "$pid" ] && kill -KILL "$pid" $(boxes "$pid") 2>/dev/null
    exit 1
}
# Starts the probe (signals at their defaults: a background job of a script ignores SIGINT) and waits until
# its writes are under way.
start() {
    rm -rf "$folder"
    mkdir -p "$folder"
    env --default-signal "$probe" run "$folder" > "$work/probe-$1.out" 2>&1 &
    pid=$!
    local end=$((SECONDS + 120))
    until grep -qs '^ready$' "$work/probe-$1.out"; do
        kill -0 "$pid" 2>/dev/null || fail "the probe ended before its writes ($1)"
        [ "$SECONDS" -lt "$end" ] || fail "the probe did not start within 120 s ($1)"
        sleep 0.1
    done
}
# Waits up to 60 s for the probe started as $1 to end: its bound is 2 s.
ended() {
    local end=$((SECONDS + 60))
    while kill -0 "$pid" 2>/dev/null; do
        [ "$SECONDS" -lt "$end" ] || fail "the probe still runs 60 s after $1 (a box waiting for a click?)"
        sleep 0.1
    done
    wait "$pid"
    local status=$?
    [ "$status" = 0 ] || fail "the probe ended with status $status after $1"
    grep -q "Not saved, the disk did not finish writing within 2 s" "$work/probe-$1.out" ||
        fail "the console was not told what was not saved ($1)"
}
free() {
    [ "$("$probe" claim "$folder")" = held ] || fail "the data folder is still locked ($1)"
}
# The ids of the processes the probe $1 started to show a box (a process forked from one has its marker too).
boxes() { grep -l "PIKON_MESSAGE_AFTER_EXIT=$1\$" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 || true; }
# Of the box's processes, the one the probe started: the others (SDL's, to draw the box) have a parent among
# them.
messageProcess() {
    local all p parent
    all=$(boxes "$pid")
    for p in $all; do
        parent=$(ps -o ppid= -p "$p" | tr -d ' ')
        grep -qx "$parent" <<< "$all" || echo "$p"
    done
    return 0
}
# The box's window as "ID WIDTH" (SDL names it in a way neither xdotool's search nor XFetchName reads).
box() { xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Pikon": ([^)]*) *\([0-9]*\)x.*/\1 \2/p' | head -1; }
# What the box's process of the probe started as $1 said on the probe's stderr, below the probe's last line
# (SDL's error when the box cannot show), or that it said nothing.
box_said() {
    local words
    words=$(sed '1,/^Not saved, the disk/d' "$work/probe-$1.out" | tr '\n' ' ')
    [ -n "$words" ] || words="nothing"
    [ -n "$(boxes "$pid")" ] && words="$words (it still runs)"
    echo "its process said: $words (SDL draws the box with the core X fonts: is xfonts-base installed?)"
}
# Starts the probe as $1, closes its window and waits for its end, then for its box.
shown() {
    start "$1"
    python3 "$here/wm_close.py" Pikon || fail "the window titled Pikon was not found ($1)"
    ended "$1"
    local end=$((SECONDS + 60))
    until [ -n "$(box)" ]; do
        [ "$SECONDS" -lt "$end" ] || fail "no message box after the close ($1): $(box_said "$1")"
        sleep 0.2
    done
}
# Waits up to 60 s for the box's window and every process of the box to be gone.
gone() {
    local end=$((SECONDS + 60))
    while [ -n "$(box)" ] || [ -n "$(boxes "$pid")" ]; do
        [ "$SECONDS" -lt "$end" ] ||
            fail "after $1 the box is still up: window '$(box)', processes $(boxes "$pid" | tr '\n' ' ')"
        sleep 0.1
    done
}

shown close
free "while the box is up"
read -r id width <<< "$(box)"
echo "the box is $width px wide"
[ "$width" -le 1280 ] || fail "the box is wider than the screen ($width px)"
# Its OK button takes Return, as a player presses it.
xdotool windowfocus --sync "$id" key Return || fail "the box could not be closed"
gone "Return"

# A signal to the process of a box that is up ends the box: SDL's drawer left alone keeps it up.
for signal in TERM INT HUP; do
    shown "message-SIG$signal"
    target=$(messageProcess | head -1)
    [ -n "$target" ] || fail "no message process among the box's: $(boxes "$pid" | tr '\n' ' ')"
    kill -"$signal" "$target"
    gone "SIG$signal to the box's message process"
done

for signal in TERM HUP INT; do
    start "SIG$signal"
    kill -"$signal" "$pid"
    ended "SIG$signal"
    [ -z "$(boxes "$pid")" ] || fail "a box was left after SIG$signal"
    free "after SIG$signal"
done
echo "every end within its bound; a box only after the window's close, with the folder free; a signal to the box ends it"
INSIDE

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
cd "$work"
# Not exec'd, so that the trap above removes the work folder however the run ends; the X server's authority
# file is in it (xvfb-run's own folder outlives a run that timeout ends). The server keeps its state for the
# whole test (-noreset), as a desktop's does: by default it resets once its last client has gone, and a client
# that connects meanwhile (the box's process, the moment the probe's window closes) is dropped.
timeout 280 xvfb-run -a -f "$work/Xauthority" -s "-screen 0 1280x720x24 -noreset" \
    bash "$work/inside.sh" "$probe" "$here" "$work"
