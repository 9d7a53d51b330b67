"""The include-graph check: upward includes, "../" and SDL outside the kit are faults; the rest passes."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-includes"

CASES = [
    # (file, line, fault expected)
    ("kit/A.hpp", '#include "kit/B.hpp"', None),
    ("kit/A.hpp", '#include "engine/PxG.hpp"', "kit may include only kit"),
    ("kit/A.cpp", '#include "game/X.hpp"', "kit may include only kit"),
    ("kit/A.cpp", "#include <SDL.h>", None),
    ("engine/A.cpp", '#include "kit/Lib.hpp"', None),
    ("engine/A.cpp", '  #  include "localisation/Lingo.hpp"', "engine may include only engine, kit"),
    ("engine/a/A.hpp", '#include "../../game/X.hpp"', "reaches out of its folder"),
    ("engine/A.cpp", "#include <SDL2/SDL_events.h>", "SDL outside the kit"),
    ("localisation/A.cpp", '#include "engine/PxG.hpp"', "localisation may include only kit, localisation"),
    ("localisation/A.cpp", '#include "tests/support/Golden.hpp"', "localisation may include only kit"),
    ("game/A.cpp", '#include "localisation/Lingo.hpp"', None),
    ("game/main.cpp", '#include "pikon_assets.hpp"', None),
]


def run(root):
    return subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True, text=True)


class CheckIncludesTest(unittest.TestCase):
    def test_cases(self):
        for file, line, fault in CASES:
            with self.subTest(file=file, line=line), tempfile.TemporaryDirectory() as tmp:
                path = pathlib.Path(tmp, file)
                path.parent.mkdir(parents=True)
                path.write_text(f"// probe\n{line}\n")
                result = run(tmp)
                if fault is None:
                    self.assertEqual((result.returncode, result.stdout), (0, ""))
                else:
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(f"{file}:2:", result.stdout)
                    self.assertIn(fault, result.stdout)


if __name__ == "__main__":
    unittest.main()
