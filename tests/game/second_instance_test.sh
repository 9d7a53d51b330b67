#!/usr/bin/env bash
# Two games on one data folder: the pikon executable started while another one runs on the same folder says
# so on stderr, naming the folder, and ends with a non-zero status before it reads or writes any store or the
# statistics report; a folder standing where the lock file belongs is moved aside by the first one, which
# says so; once the first one is killed, its lock is gone and a game starts again; that game, its lock file
# removed while it waits on the title, locks the folder again by itself, so that a game started after that is
# refused as well; it ends with status 0 on SIGTERM. Headless: the offscreen video driver, no display for a
# message box.
# Usage: second_instance_test.sh PATH_TO_PIKON
set -uo pipefail
pikon=$(realpath "$1")
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done; rm -rf "$work"' EXIT

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data"
unset DISPLAY WAYLAND_DISPLAY
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
folder="$work/data/Pikon"

fail() {
    echo "FAIL: $*"
    for f in "$work"/*.out; do echo "--- $f"; cat "$f"; done
    exit 1
}
# Starts a game in the folder $work/$1 (its working folder, where it writes stats.log); its pid in $pid.
start() {
    mkdir -p "$work/$1"
    (cd "$work/$1" && exec "$pikon" > "$work/$1.out" 2>&1) &
    pid=$!
    pids+=("$pid")
}
# Waits (up to 120 s: a sanitized start on a busy machine) until the game $pid has set up its statistics, the
# store and the report, which it does once its window and its signal handling are up.
settled() {
    local end=$((SECONDS + 120))
    until [ -f "$folder/pikonstats.sol" ] && [ -f "$work/$1/stats.log" ]; do
        kill -0 "$pid" 2>/dev/null || fail "the game in $1 ended early"
        [ "$SECONDS" -lt "$end" ] || fail "the game in $1 did not start within 120 s"
        sleep 0.1
    done
}
# Waits (up to 120 s) until the game $pid takes SIGTERM as the end of its run: its main thread holds the signal
# back for the kit's own thread from the data folder's claim on, and the run takes it as its end once the
# window is up, which SDL's audio thread (started by the window's stage) shows.
takes_sigterm() {
    local end=$((SECONDS + 120)) blocked
    until grep -qs '^SDLAudio' /proc/"$pid"/task/*/comm; do
        kill -0 "$pid" 2>/dev/null || fail "the game in $1 ended early"
        [ "$SECONDS" -lt "$end" ] || fail "the game in $1 did not start within 120 s"
        sleep 0.1
    done
    blocked=$(sed -n 's/^SigBlk:[[:space:]]*//p' "/proc/$pid/status" 2>/dev/null)
    [ -n "$blocked" ] && (((0x$blocked >> 14) & 1)) || fail "the game in $1 does not hold SIGTERM back"
}
stores() { find "$folder" -type f -exec md5sum {} + | sort; }
# A game that must not start: started in the folder $work/$1 on the running game's data folder, it ends by
# itself with a non-zero status, says why and names the folder, and leaves the stores and the report alone.
refused() {
    local before status
    before=$(stores)
    mkdir -p "$work/$1"
    (cd "$work/$1" && timeout 60 "$pikon" > "$work/$1.out" 2>&1)
    status=$?
    echo "the game in $1 ended with status $status"
    [ "$status" != 0 ] || fail "the game in $1 started on a folder in use"
    [ "$status" != 124 ] || fail "the game in $1 did not end by itself"
    grep -q "already running" "$work/$1.out" || fail "the game in $1 did not say why it does not start"
    grep -qF "$folder" "$work/$1.out" || fail "the game in $1 did not name the folder"
    [ "$(stores)" = "$before" ] || fail "the game in $1 changed the stores"
    [ -e "$work/$1/stats.log" ] && fail "the game in $1 wrote a statistics report"
    return 0
}

# A folder where the lock file belongs locks nothing: the first game moves it aside, says so, and locks.
mkdir -p "$folder/.lock/kept"
start first
first=$pid
settled first
grep -q "was a folder; moved it aside as $folder/.lock.aside-1" "$work/first.out" ||
    fail "the first game did not say it moved the folder in the lock file's place aside"
[ -d "$folder/.lock.aside-1/kept" ] || fail "the folder moved aside was not kept"
refused second
kill -0 "$first" 2>/dev/null || fail "the first game ended"

# A killed game leaves no stale lock: the next one starts, and SIGTERM ends it with status 0.
kill -KILL "$first"
wait "$first" 2>/dev/null
start third
takes_sigterm third
grep -q "already running" "$work/third.out" && fail "the killed game's lock stayed"

# The lock file removed under a running game: it locks the folder again without waiting for a save (within 60
# s: it looks about twice a second), and the next game is refused.
rm "$folder/.lock"
end=$((SECONDS + 60))
until grep -q "was removed or replaced; locked again" "$work/third.out"; do
    kill -0 "$pid" 2>/dev/null || fail "the game in third ended"
    [ "$SECONDS" -lt "$end" ] || fail "the game in third did not lock its folder again"
    sleep 0.1
done
[ -f "$folder/.lock" ] || fail "the lock file was not made again"
refused fourth
kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "the game after the killed one ended with status $status on SIGTERM"
echo "one game at a time on $folder"
