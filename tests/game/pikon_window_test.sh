#!/usr/bin/env bash
# Real-window test of the pikon executable under Xvfb, driven by key presses as a player drives it:
#  1. the studio splash, the title screen, "Stage Select", level 1-1 started from the stage select, a jump (the
#     player's feet leave the floor), the pause menu, its "Quit" back to the title screen and the title's
#     "Quit": status 0, no progress stored, and the statistics report lists the one try of 1-1, not beaten;
#  2. "New Game" into 1-1, then the window's close request: status 0, the stores unchanged;
#  3. the same ended by SIGTERM (what a session logout sends) and by SIGHUP (what a closed terminal sends):
#     status 0, the stores unchanged.
# Each screen is told by the colours of a few regions of the window's own image (416 x 240 at zoom 2). Nothing
# is timed: each key is held until a look at the window shows what it did, and each wait polls for what it
# needs up to a deadline long enough for a sanitized build on a busy machine.
# Each run plays one of them, so that each stays short on a busy machine: PART is menus (1), close, SIGTERM or
# SIGHUP (2 and 3).
# Usage: pikon_window_test.sh PATH_TO_PIKON PATH_TO_WINDOW_PIXELS PART
set -euo pipefail
pikon=$(realpath "$1")
pixels=$(realpath "$2")
part=$3
case "$part" in menus | close | SIGTERM | SIGHUP) ;; *) echo "unknown part: $part" >&2; exit 2 ;; esac
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/inside.sh" <<'INSIDE'
set -uo pipefail
pikon=$1 pixels=$2 here=$3 work=$4 part=$5
looks=0

fail() {
    echo "FAIL: $*"
    [ -f "$work/pikon.out" ] && cat "$work/pikon.out"
    kill -KILL "$pid" 2>/dev/null
    exit 1
}
# The questions window_pixels answers at each look: the means of the regions screen() tells the screens by,
# the box of a menu cursor's yellow (nothing else near the title's or the pause menu's lines has it) and that
# of the white near the start of 1-1 (the player).
questions=(mean:832x480+0+0 mean:832x60+0+0 mean:832x30+0+450 mean:200x100+316+200 mean:600x90+112+100
    mean:260x40+286+32 box:100x180+310+200:FFEC27:8 box:120x160+20+290:FFFFFF:15)
start() {
    "$pikon" > "$work/pikon.out" 2>&1 &
    pid=$!
    win=$(timeout 120 xdotool search --sync --name '^Pikon$' 2>/dev/null | head -1)
    [ -n "$win" ] || fail "no window titled Pikon"
    # The last game's reader ends with its input.
    if [ -n "${LOOK[1]:-}" ]; then
        local fd=${LOOK[1]}
        exec {fd}>&-
        wait "$LOOK_PID"
    fi
    coproc LOOK { exec "$pixels" "$win" 2 "${questions[@]}"; }
}
# Looks at the window now: the answers in $seen; false when it cannot be read.
shoot() {
    kill -0 "$pid" 2>/dev/null || fail "pikon ended early"
    looks=$((looks + 1))
    echo >&"${LOOK[1]}"
    read -r -t 60 -a seen <&"${LOOK[0]}" && [ "${#seen[@]}" = 26 ]
}
# The screen of the last look: black, title, select, start (the level-start overlay), level, pause or other.
screen() {
    [ "${#seen[@]}" = 26 ] || { echo other; return; }
    local wr=${seen[0]} wg=${seen[1]} wb=${seen[2]} tr=${seen[3]} tb=${seen[5]} br=${seen[6]} bg=${seen[7]}
    local bb=${seen[8]} xr=${seen[9]} xb=${seen[11]} gr=${seen[12]} gg=${seen[13]} gb=${seen[14]} hr=${seen[15]}
    local hg=${seen[16]}
    if [ $((wr + wg + wb)) -lt 3 ]; then echo black
    elif [ "$wr" -gt 150 ] && [ "$wg" -lt 80 ]; then echo start
    elif [ "$br" -gt $((bb + 40)) ] && [ "$tb" -gt $((tr + 20)) ]; then echo title
    # The stage select: its pink heading and the grid of levels (grey while locked) over the black starfield.
    elif [ $((br + bg + bb)) -lt 12 ] && [ "$hr" -gt $((hg + 25)) ] && [ $((gr + gg + gb)) -gt 45 ]; then echo select
    elif [ "$br" -gt $((bb + 40)) ] && [ "$tr" -gt $((tb + 20)) ]; then
        if [ "$xb" -gt $((xr + 30)) ]; then echo pause; else echo level; fi
    else echo other
    fi
}
showing() { [ "$(screen)" = "$1" ]; }
# Polls up to $2 seconds (wall clock) until the command $1 holds for a new look at the window.
until_seen() {
    local end=$((SECONDS + $2))
    until shoot && eval "$1"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.2
    done
}
await() {
    until_seen "showing $1" "$2" || fail "no $1 screen within $2 s (last seen: $(screen))"
}
# The top row of a menu's cursor in the last look, or nothing while no menu shows.
cursor() { [ "${seen[18]:-0}" -gt 0 ] && echo "${seen[21]}"; }
# A menu's cursor shows on a row other than $1.
cursor_left() { local y; y=$(cursor) && [ "$y" != "$1" ]; }
# Holds the key $1 down until the command $2 holds for a look (at most $3 seconds), then lets it go: a slow
# frame cannot miss it, and however long it is held the game sees one press (Xvfb's -r: no key repeats).
hold() {
    xdotool windowfocus --sync "$win" > /dev/null 2>&1 || true
    xdotool keydown "$1"
    local held=0
    until_seen "$2" "$3" && held=1
    xdotool keyup "$1"
    [ "$held" = 1 ]
}
# Moves a menu's cursor $1 lines down, each press held until the cursor has moved.
down() {
    local i from
    for i in $(seq 1 "$1"); do
        from=$(cursor) || fail "no menu cursor"
        hold Down "cursor_left $from" 30 || fail "the cursor did not leave row $from"
    done
}
# Waits up to 60 s for the game to end, then checks its status.
ended() {
    local end=$((SECONDS + 60))
    while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && fail "pikon ignored $1"
    wait "$pid"
    local status=$?
    echo "pikon exited with status $status after $1"
    [ "$status" = 0 ] || { cat "$work/pikon.out"; exit 1; }
}
stores() { find "$XDG_DATA_HOME" -type f -exec md5sum {} + 2>/dev/null | sort; }
# The lowest row of the player's white pixels near the start of 1-1 in the last look (window pixels), or none.
feet() { [ "${seen[23]:-0}" -gt 4 ] && echo $((seen[25] + seen[23])); }
# Notes the player's feet in the last look: the lowest row seen (the floor) and the highest.
lowest="" highest=""
note_feet() {
    local y
    y=$(feet) || return 1
    [ -z "$lowest" ] || [ "$y" -gt "$lowest" ] && lowest=$y
    [ -z "$highest" ] || [ "$y" -lt "$highest" ] && highest=$y
    return 0
}
# The player has been seen 16 pixels (8 of the game's) above the floor: more than the 4 the spawn lifts it.
risen() { note_feet; [ -n "$lowest" ] && [ "$highest" -le $((lowest - 16)) ]; }
# The title with its menu (its cursor shows).
title_menu() {
    await title 120
    until_seen "showing title && cursor > /dev/null" 60 || fail "the title's menu never appeared"
}

# 1. Title, stage select, 1-1, a jump, pause, back to the title and out by its menu.
if [ "$part" = menus ]; then
    start
    until_seen '! showing black' 120 || fail "no frame other than black"
    title_menu
    down 1
    hold c "showing select" 60 || fail "\"Stage Select\" did not open the stage select"
    hold c "showing start || showing level" 60 || fail "the stage select did not start a level"
    await level 120
    # The level's name fades out and the entrance lets the player out.
    until_seen note_feet 60 || fail "no player at the start of 1-1"
    # Jump after jump until a look catches the player in the air: one jump's 0.7 s can pass between two looks
    # on a busy machine. The controls are the player's once the entrance has closed behind it.
    rm -f "$work/stop"
    (
        while [ ! -e "$work/stop" ] && kill -0 "$pid" 2>/dev/null; do
            xdotool keydown c
            sleep 0.3
            xdotool keyup c
            sleep 0.2
        done
    ) &
    jumper=$!
    xdotool windowfocus --sync "$win" > /dev/null 2>&1 || true
    until_seen risen 90
    rose=$?
    touch "$work/stop"
    wait "$jumper"
    xdotool keyup c
    echo "the player's feet: row $lowest standing, $highest at the highest"
    [ "$rose" = 0 ] || fail "the jump did not lift the player (feet at $lowest, $highest)"
    hold Escape "showing pause" 60 || fail "Escape did not pause"
    until_seen "cursor > /dev/null" 30 || fail "the pause menu has no cursor"
    down 2
    hold c "showing title" 60 || fail "the pause menu's \"Quit\" did not return to the title"
    title_menu
    down 3
    xdotool windowfocus --sync "$win" > /dev/null 2>&1 || true
    xdotool keydown c
    ended "the title's Quit"
    xdotool keyup c
    [ -f "$XDG_DATA_HOME/Pikon/pikon.sol" ] && fail "progress was stored, though no level was finished"
    report=$(tr -d '\r' < "$work/stats.log" 2>/dev/null | sed -n '/^1-1$/,/^$/p')
    echo "$report"
    [ "$(printf '%s\n' "$report" | grep -c '^Time: ')" = 1 ] || fail "the report does not list one try of 1-1"
    printf '%s\n' "$report" | grep -q 'Beat: false$' || fail "the try of 1-1 is not listed as not beaten"
fi

# 2 and 3. "New Game" into 1-1, ended by the window's close request, or by SIGTERM or SIGHUP.
if [ "$part" != menus ]; then
    how=$part
    start
    title_menu
    hold c "showing start || showing level" 60 || fail "\"New Game\" did not start a level"
    await level 120
    before=$(stores)
    if [ "$how" = close ]; then
        python3 "$here/wm_close.py" Pikon || fail "the window titled Pikon was not found"
    else
        kill -"${how#SIG}" "$pid"
    fi
    ended "the $how in a level"
    after=$(stores)
    [ "$before" = "$after" ] || { echo "$before"; echo "$after"; fail "the stored files changed"; }
fi
echo "$looks looks at the window in $SECONDS s"
INSIDE

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data"
# Under X11, SDL's D-Bus and dynamic-loading helpers leave a few blocks that the sanitizer cannot trace
# (system libraries without frame pointers); the kit's own leaks are checked by kit_tests instead.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
cd "$work"
# Not exec'd, so that the trap above removes the work folder however the run ends; the X server's authority
# file is in it. The server keeps its state for the whole test (-noreset), as a desktop's does (see
# quit_box_test.sh).
timeout 280 xvfb-run -a -f "$work/Xauthority" -s "-screen 0 1024x600x24 -r -noreset" \
    bash "$work/inside.sh" "$pikon" "$pixels" "$here" "$work" "$part"
