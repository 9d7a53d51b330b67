#!/usr/bin/env bash
# Real-window test of the pikon executable under Xvfb, driven by key presses as a player drives it:
#  1. the studio splash, the title screen, "Stage Select", level 1-1 started from the stage select, a jump (the
#     player's feet leave the floor), the pause menu, its "Quit" back to the title screen and the title's
#     "Quit": status 0, no progress stored, and the statistics report lists the one try of 1-1, not beaten;
#  2. "New Game" into 1-1, then the window's close request: status 0, the stores unchanged;
#  3. the same ended by SIGTERM (what a session logout sends) and by SIGHUP (what a closed terminal sends):
#     status 0, the stores unchanged.
# Each screen is told by the colours of a few regions of the window's own image (416 x 240 at zoom 2).
# Usage: pikon_window_test.sh PATH_TO_PIKON
set -euo pipefail
pikon=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/inside.sh" <<'INSIDE'
set -uo pipefail
pikon=$1 here=$2 work=$3
shots=0

fail() {
    echo "FAIL: $*"
    [ -f "$work/pikon.out" ] && cat "$work/pikon.out"
    kill -KILL "$pid" 2>/dev/null
    exit 1
}
start() {
    "$pikon" > "$work/pikon.out" 2>&1 &
    pid=$!
    win=$(timeout 60 xdotool search --sync --name '^Pikon$' 2>/dev/null | head -1)
    [ -n "$win" ] || fail "no window titled Pikon"
}
# The window's image now, as $work/now.png; false when it cannot be taken.
shoot() {
    kill -0 "$pid" 2>/dev/null || fail "pikon ended early"
    shots=$((shots + 1))
    import -window "$win" "$work/now.png" 2>/dev/null
}
# "R G B" of a region (WxH+X+Y) of the last image, 0-255.
mean() {
    convert "$work/now.png" -crop "$1" +repage -resize 1x1! -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info: 2>/dev/null || echo "0 0 0"
}
# The screen the last image shows: black, title, select, start (the level-start overlay), level, pause or other.
screen() {
    local wr wg wb tr tg tb br bg bb xr xg xb gr gg gb hr hg hb
    read -r wr wg wb <<< "$(mean 832x480+0+0)"
    read -r tr tg tb <<< "$(mean 832x60+0+0)"
    read -r br bg bb <<< "$(mean 832x30+0+450)"
    read -r xr xg xb <<< "$(mean 200x100+316+200)"
    read -r gr gg gb <<< "$(mean 600x90+112+100)"
    read -r hr hg hb <<< "$(mean 260x40+286+32)"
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
# Waits up to $2 seconds (slow under sanitizers on a busy machine) for the screen $1; the image is kept as
# $work/$1.png.
await() {
    local seen=""
    for _ in $(seq 1 $(($2 * 4))); do
        sleep 0.25
        shoot || continue
        seen=$(screen)
        if [ "$seen" = "$1" ]; then cp "$work/now.png" "$work/$1.png"; return 0; fi
    done
    fail "no $1 screen within $2 s (last seen: $seen)"
}
# The title's menu has faded in: its four lines of white text in the middle of the screen.
await_menu() {
    for _ in $(seq 1 120); do
        sleep 0.25
        shoot || continue
        local white
        white=$(convert "$work/now.png" -crop 200x90+316+215 +repage -fuzz 10% -fill black +opaque white \
            -format '%[fx:int(mean*w*h)]' info: 2>/dev/null || echo 0)
        if [ "$white" -gt 400 ]; then sleep 1; return 0; fi
    done
    fail "the title's menu never appeared"
}
press() {
    xdotool windowfocus --sync "$win" > /dev/null 2>&1 || true
    xdotool keydown "$1"
    sleep "${2:-0.2}"
    xdotool keyup "$1"
    sleep 0.3
}
# Waits up to 30 s for the game to end, then checks its status.
ended() {
    for _ in $(seq 1 300); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "pikon ignored $1"
    wait "$pid"
    local status=$?
    echo "pikon exited with status $status after $1"
    [ "$status" = 0 ] || { cat "$work/pikon.out"; exit 1; }
}
stores() { find "$XDG_DATA_HOME" -type f -exec md5sum {} + 2>/dev/null | sort; }
# The lowest row of the player's white pixels near the start of 1-1 (window pixels), or none.
feet() {
    convert "$work/now.png" -crop 120x160+20+290 +repage -fuzz 6% -fill black +opaque white \
        -format '%@\n' info: 2>/dev/null | sed -n 's/^[0-9]*x\([0-9]*\)+[0-9]*+\([0-9]*\)$/\1 \2/p' |
        { read -r h y && [ "$h" -gt 4 ] && echo $((y + h)); }
}

# 1. Title, stage select, 1-1, a jump, pause, back to the title and out by its menu.
start
for _ in $(seq 1 240); do shoot && [ "$(screen)" != black ] && break; sleep 0.25; done
[ "$(screen)" != black ] || fail "no frame other than black"
cp "$work/now.png" "$work/splash.png"
await title 60
await_menu
press Down
press c
await select 30
sleep 2  # the squares of the grid appear one after another
press c
for _ in $(seq 1 3); do
    await_either=""
    for _ in $(seq 1 40); do
        sleep 0.25
        shoot || continue
        case $(screen) in start | level) await_either=1; break ;; esac
    done
    [ -n "$await_either" ] && break
    press c  # the press came before the stage select took input
done
[ -n "$await_either" ] || fail "the stage select did not start a level"
await level 60
# The level's name fades out and the entrance lets the player out.
standing=""
for _ in $(seq 1 80); do
    sleep 0.25
    shoot && standing=$(feet) && break
done
[ -n "$standing" ] || fail "no player at the start of 1-1"
sleep 3  # the entrance closes behind the player, who then takes the controls
shoot
standing=$(feet) || fail "the player left the start of 1-1"
xdotool windowfocus --sync "$win" > /dev/null 2>&1 || true
xdotool keydown c
highest=$standing
for i in $(seq 1 8); do
    [ "$i" = 4 ] && xdotool keyup c
    shoot || continue
    y=$(feet) && [ "$y" -lt "$highest" ] && highest=$y
done
xdotool keyup c
echo "the player's feet: row $standing standing, $highest at the highest"
[ "$highest" -le $((standing - 8)) ] || fail "the jump did not lift the player (feet at $standing, $highest)"
sleep 1.5
press Escape
await pause 20
sleep 1.5  # the menu's lines fade in
press Down
press Down
press c
await title 30
await_menu
press Down
press Down
press Down
press c
ended "the title's Quit"
[ -f "$XDG_DATA_HOME/Pikon/pikon.sol" ] && fail "progress was stored, though no level was finished"
report=$(tr -d '\r' < "$work/stats.log" 2>/dev/null | sed -n '/^1-1$/,/^$/p')
echo "$report"
[ "$(printf '%s\n' "$report" | grep -c '^Time: ')" = 1 ] || fail "the report does not list one try of 1-1"
printf '%s\n' "$report" | grep -q 'Beat: false$' || fail "the try of 1-1 is not listed as not beaten"

# 2 and 3. "New Game" into 1-1, ended by the window's close request, then by SIGTERM and SIGHUP.
for how in close SIGTERM SIGHUP; do
    start
    await title 60
    await_menu
    press c
    await level 60
    sleep 1
    before=$(stores)
    if [ "$how" = close ]; then
        python3 "$here/wm_close.py" Pikon || fail "the window titled Pikon was not found"
    else
        kill -"${how#SIG}" "$pid"
    fi
    ended "the $how in a level"
    after=$(stores)
    [ "$before" = "$after" ] || { echo "$before"; echo "$after"; fail "the stored files changed"; }
done
echo "$shots images taken"
INSIDE

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data"
# Under X11, SDL's D-Bus and dynamic-loading helpers leave a few blocks that the sanitizer cannot trace
# (system libraries without frame pointers); the kit's own leaks are checked by kit_tests instead.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
cd "$work"
exec timeout 500 xvfb-run -a -s "-screen 0 1024x600x24" bash "$work/inside.sh" "$pikon" "$here" "$work"
