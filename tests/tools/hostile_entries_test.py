"""The asset tools run in folders holding what a hostile neighbour or a careless user leaves there: links to a
file outside the folder at the names the tools write, pipes and devices at the names they read. Each row is
refused with a line naming the entry, or written around, and in every row the file outside stays as it was,
the tool ends within the limit (a pipe opened for reading waits for a writer for ever) and its memory stays
bounded (a link to /dev/zero read whole grows without end).

Usage: hostile_entries_test.py levels|solve|replay|music TOOL SOURCE_DIR
"""

import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True

# Seconds a row may take (the sanitized tools start in about a second), and its peak memory in KiB.
LIMIT_SECONDS = 60
LIMIT_KIB = 512 << 10
PRECIOUS = b"a file outside the tool's folder\n"

# A short score of the tracker's tests: what the music tool renders for its rows.
SCORE = """tempo 140
instrument lead wave=square duty=0.25 decay=0.1 sustain=0.5 release=0.05 volume=0.3 lowpass=6000
instrument bass wave=triangle release=0.03 volume=0.4
channel lead lead
channel bass bass
pattern a
lead C5 - E5 - G5 - C6 - - - G5 - E5 - . .
bass C3 - . C3 . . G2 - C3 - . C3 . . G2 -
order a
"""


def fifo(path):
    os.mkfifo(path)


def link(path, to):
    os.symlink(to, path)


class Row:
    """One hostile entry: what is planted, the command, the exit status, a pattern its output holds, and what
    must hold of the folder afterwards."""

    def __init__(self, name, plant, args, status, pattern, after=None):
        self.name, self.plant, self.args, self.status, self.pattern, self.after = (
            name, plant, args, status, pattern, after)


def levels_rows(source):
    lvl = source / "tools/levels/sources/s1-1.lvl"
    committed = (source / "assets/assets/data/s1-1.tmx").read_bytes()

    def sources(w):
        (w / "sources").mkdir()
        (w / "maps").mkdir()
        shutil.copy(lvl, w / "sources/s1-1.lvl")

    def built_as_committed(test, w):
        map_file = w / "maps/s1-1.tmx"
        test.assertFalse(map_file.is_symlink(), "the map took the link's place")
        test.assertEqual(map_file.read_bytes(), committed, "the map is the committed one, byte for byte")

    def fifo_map_stays(test, w):
        test.assertTrue((w / "maps/s1-1.tmx").is_fifo(), "the pipe is left as it was")

    build = ["--sources", "{w}/sources", "--maps", "{w}/maps"]
    return [
        Row("a link at the map's temporary name",
            lambda w: (sources(w), link(w / "maps/s1-1.tmx.tmp", w / "outside/precious")),
            build, 0, r"written +.*maps/s1-1\.tmx", built_as_committed),
        Row("a link at the map's name",
            lambda w: (sources(w), link(w / "maps/s1-1.tmx", w / "outside/precious")),
            build, 0, r"written +.*maps/s1-1\.tmx", built_as_committed),
        Row("a pipe at the map's name",
            lambda w: (sources(w), fifo(w / "maps/s1-1.tmx")),
            build, 1, r"maps/s1-1\.tmx: cannot be read: not a regular file; not replaced", fifo_map_stays),
        Row("a pipe at the map's name, checked",
            lambda w: (sources(w), fifo(w / "maps/s1-1.tmx")),
            ["--check"] + build, 1, r"maps/s1-1\.tmx: cannot be read: not a regular file", fifo_map_stays),
        Row("a link to /dev/zero at the map's name, checked",
            lambda w: (sources(w), link(w / "maps/s1-1.tmx", "/dev/zero")),
            ["--check"] + build, 1, r"maps/s1-1\.tmx: cannot be read: not a regular file"),
        Row("a pipe named like a level source",
            lambda w: (sources(w), os.rename(w / "sources/s1-1.lvl", w / "sources/s1-2.lvl"),
                       fifo(w / "sources/s1-1.lvl")),
            build, 1, r"sources/s1-1\.lvl: not a regular file",
            lambda test, w: test.assertEqual(list((w / "maps").iterdir()), [], "no map written")),
    ]


def solve_rows(source):
    def out_replay_is_regular(test, w):
        test.assertFalse((w / "out/1-1.replay").is_symlink())
        test.assertTrue((w / "out/1-1.replay").read_text().startswith("pikon-replay 1\nlevel 1-1\n"))

    adopt = ["--adopt", str(source / "replays/1-1.replay"), "--out", "{w}/out"]
    return [
        Row("a pipe as the replay to trace", lambda w: fifo(w / "1-1.replay"),
            ["--trace", "{w}/1-1.replay"], 1, r"1-1\.replay: cannot be read: not a regular file"),
        Row("a pipe as the replay to adopt", lambda w: fifo(w / "1-1.replay"),
            ["--adopt", "{w}/1-1.replay"], 1, r"1-1\.replay: cannot be read: not a regular file"),
        Row("a link at the adopted replay's temporary name",
            lambda w: ((w / "out").mkdir(), link(w / "out/1-1.replay.tmp", w / "outside/precious")),
            adopt, 0, r"1-1  goal\+coin", out_replay_is_regular),
        Row("a link at the adopted replay's name",
            lambda w: ((w / "out").mkdir(), link(w / "out/1-1.replay", w / "outside/precious")),
            adopt, 0, r"1-1  goal\+coin", out_replay_is_regular),
    ]


def replay_rows(source):
    def frames_are_files(test, w):
        frames = sorted(p.name for p in (w / "frames").iterdir())
        test.assertEqual(frames, ["00200.png", "00400.png"])
        for name in frames:
            test.assertFalse((w / "frames" / name).is_symlink())
            test.assertEqual((w / "frames" / name).read_bytes()[:8], b"\x89PNG\r\n\x1a\n")

    return [
        Row("a link at a frame's name",
            lambda w: ((w / "frames").mkdir(), link(w / "frames/00200.png", w / "outside/precious")),
            ["--frames", "200", "{w}/frames", str(source / "replays/1-1.replay")], 0, r"1-1  goal at step",
            frames_are_files),
    ]


def music_rows(source):
    def score(w):
        (w / "scores").mkdir()
        (w / "music").mkdir()
        (w / "scores/tune.txt").write_text(SCORE)

    def track_is_file(test, w):
        track = w / "music/tune.ogg"
        test.assertFalse(track.is_symlink())
        test.assertEqual(track.read_bytes()[:4], b"OggS")

    dirs = ["--scores", "{w}/scores", "--music", "{w}/music"]
    return [
        Row("a pipe named like a score", lambda w: (score(w), fifo(w / "scores/other.txt")),
            dirs, 1, r"scores/other\.txt: cannot be read: not a regular file"),
        Row("a link at the track's name",
            lambda w: (score(w), link(w / "music/tune.ogg", w / "outside/precious")),
            dirs, 0, r"wrote .*music/tune\.ogg", track_is_file),
        Row("a link to /dev/zero at the track's name, checked",
            lambda w: (score(w), link(w / "music/tune.ogg", "/dev/zero")),
            ["--check"] + dirs, 1, r"music/tune\.ogg: cannot be read: not a regular file"),
    ]


def run(args, cwd):
    """(exit status or None when killed at the limit, output, peak memory in KiB)"""
    with tempfile.TemporaryFile() as out:
        child = subprocess.Popen(args, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out,
                                 stderr=subprocess.STDOUT)
        deadline = time.monotonic() + LIMIT_SECONDS
        status = None
        while True:
            pid, raw, usage = os.wait4(child.pid, os.WNOHANG)
            if pid:
                status = os.waitstatus_to_exitcode(raw)
                break
            if time.monotonic() > deadline:
                os.kill(child.pid, signal.SIGKILL)
                _, _, usage = os.wait4(child.pid, 0)
                break
            time.sleep(0.05)
        child.returncode = -signal.SIGKILL if status is None else status  # reaped above
        out.seek(0)
        return status, out.read().decode(errors="replace"), usage.ru_maxrss


class HostileEntries(unittest.TestCase):
    tool = binary = source = None

    def test_each_entry_is_refused_or_written_around(self):
        rows = {"levels": levels_rows, "solve": solve_rows, "replay": replay_rows, "music": music_rows}
        for row in rows[self.tool](self.source):
            with self.subTest(row.name), tempfile.TemporaryDirectory() as tmp:
                w = pathlib.Path(tmp)
                (w / "outside").mkdir()
                (w / "outside/precious").write_bytes(PRECIOUS)
                row.plant(w)
                args = [self.binary] + [a.format(w=w) for a in row.args]
                status, output, kib = run(args, w)
                self.assertIsNotNone(status, f"still running after {LIMIT_SECONDS} s:\n{output}")
                self.assertEqual(status, row.status, output)
                self.assertRegex(output, row.pattern)
                self.assertLess(kib, LIMIT_KIB, "peak memory")
                self.assertEqual((w / "outside/precious").read_bytes(), PRECIOUS, "the file outside changed")
                self.assertEqual(sorted(p.name for p in (w / "outside").iterdir()), ["precious"])
                if row.after:
                    row.after(self, w)


if __name__ == "__main__":
    HostileEntries.tool, binary, source = sys.argv[1:4]
    HostileEntries.binary = os.path.abspath(binary)
    HostileEntries.source = pathlib.Path(source)
    unittest.main(argv=sys.argv[:1])
