#!/usr/bin/env bash
# The level tools run as a careless user runs them: folders in place of files, links in a loop, a line of
# 100 KB, a stores folder holding someone's files. Each ends with one line naming the path and exit status 1
# (or passes the bad entry over with a warning and goes on), and removes nothing it did not make.
# Usage: cli_errors_test.sh replay|levelcheck|levels TOOL SOURCE_DIR
set -uo pipefail
tool=$1 binary=$2 source=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
# expect STATUS PATTERN COMMAND...: the command exits with STATUS and its output matches PATTERN.
expect() {
    local status=$1 pattern=$2
    shift 2
    out=$("$@" 2>&1)
    local rc=$?
    [ "$rc" = "$status" ] || fail "$* exited $rc, not $status: $out"
    grep -qE -- "$pattern" <<<"$out" || fail "$*: nothing matches '$pattern' in: $out"
}

case $tool in
replay)
    mkdir "$tmp/folder.replay"
    expect 1 "folder\.replay: not a regular file" "$binary" "$tmp/folder.replay"
    { printf 'pikon-replay 1\nlevel 1-1\n# '; head -c 100000 /dev/zero | tr '\0' x; echo; } >"$tmp/long.replay"
    expect 1 "long\.replay:3: a line longer than 4096 bytes" "$binary" "$tmp/long.replay"
    expect 1 "/dev/zero: not a regular file" "$binary" /dev/zero
    mkdir "$tmp/loops"
    ln -s 1-1.replay "$tmp/loops/1-1.replay"
    expect 0 "skipped .*loops/1-1\.replay: not a regular file" "$binary" --all "$tmp/loops"
    # A stores folder holding anything but an earlier chain's files is refused and left as it was.
    mkdir -p "$tmp/mine/sub"
    echo keep >"$tmp/mine/important.txt"
    echo keep >"$tmp/mine/sub/notes.txt"
    expect 1 "mine: holds important.txt but no chain\.txt" "$binary" --chain "$tmp/mine" "$tmp/loops"
    [ "$(cat "$tmp/mine/important.txt" "$tmp/mine/sub/notes.txt")" = "keep
keep" ] || fail "the refused stores folder changed"
    ;;
levelcheck)
    # Only the map asked for (and the tileset file it names) is read: links in a loop elsewhere in the
    # folder cost nothing, one asked for as the map is named.
    mkdir -p "$tmp/assets/maps" "$tmp/assets/deep"
    sed 's|<tileset firstgid="1" name="tileset".*>|<tileset firstgid="1" source="tiles.tsx"/>|; /<image /d; /<\/tileset>/d' \
        "$source/tests/fixtures/assets/tiled/level/csv.tmx" >"$tmp/assets/maps/level.tmx"
    printf '<tileset name="tileset" tilewidth="16" tileheight="16"><image source="tiles.png" width="256" height="48"/></tileset>\n' \
        >"$tmp/assets/tiles.tsx"
    ln -s loop "$tmp/assets/loop"
    ln -s .. "$tmp/assets/deep/up"
    ln -s loop.tmx "$tmp/assets/maps/loop.tmx"
    expect 0 "^ok   maps/level\.tmx$" "$binary" --assets "$tmp/assets" maps/level.tmx
    expect 1 "cannot read .*maps/loop\.tmx: not a regular file" "$binary" --assets "$tmp/assets" maps/loop.tmx
    mkdir -p "$tmp/assets/assets/data"
    cp "$tmp/assets/maps/level.tmx" "$tmp/assets/assets/data/s1-1.tmx"
    ln -s s9-9.tmx "$tmp/assets/assets/data/s9-9.tmx"
    expect 0 "skipped .*s9-9\.tmx" "$binary" --assets "$tmp/assets"
    expect 0 "ok   assets/data/s1-1\.tmx" "$binary" --assets "$tmp/assets"
    # A map that is no file, alone under assets/data/, is named and fails as one too big to read does.
    mkdir -p "$tmp/pipe/assets/data" "$tmp/zero/assets/data"
    mkfifo "$tmp/pipe/assets/data/s1-1.tmx"
    ln -s /dev/zero "$tmp/zero/assets/data/s1-1.tmx"
    for odd in pipe zero; do
        expect 1 "cannot read .*$odd/assets/data/s1-1\.tmx: not a regular file" "$binary" --assets "$tmp/$odd"
        expect 1 "^FAIL assets/data/s1-1\.tmx" "$binary" --assets "$tmp/$odd"
    done
    ;;
levels)
    mkdir -p "$tmp/sources" "$tmp/maps"
    cp "$source/tools/levels/sources/s1-1.lvl" "$tmp/sources/"
    ln -s loop "$tmp/sources/loop"
    expect 0 "written .*maps/s1-1\.tmx" "$binary" --sources "$tmp/sources" --maps "$tmp/maps"
    ln -s s1-2.lvl "$tmp/sources/s1-2.lvl"
    rm "$tmp/maps/s1-1.tmx"
    expect 1 "sources/s1-2\.lvl: Too many levels of symbolic links" \
        "$binary" --sources "$tmp/sources" --maps "$tmp/maps"
    [ -z "$(ls "$tmp/maps")" ] || fail "a map was written beside a source that cannot be read"
    ln -s folder "$tmp/folder"
    expect 1 "folder: cannot be listed: Too many levels of symbolic links" \
        "$binary" --sources "$tmp/folder" --maps "$tmp/maps"
    ;;
*) fail "unknown tool $tool" ;;
esac
echo ok
