// Main: the document object: the backdrop behind the game area and the root game object on the window.
#pragma once

#include <memory>

#include "kit/Sprite.hpp"

// Holds no field of its own; create builds it, and the platform start-up adds it to the stage.
class Main : public kit::Sprite {
public:
    // Stored in Reg::main; the backdrop Reg::bg from the title image, added first so that it stays behind
    // the game; then the game at 416 x 240 game pixels, zoom 2, 60 steps and frames per second, no engine
    // splash, windowed, starting with InitState. Taken off the stage (the window's run has ended), the
    // stores whose last save failed are tried once more (Reg::retryUnsavedAtQuit), and it and the game in it
    // let go of everything they made.
    static std::shared_ptr<Main> create();

    // Takes the data folder for this game (kit::DataFolderLock on its storage directory, held while the
    // process runs and checked before every store write), before any store is read or written. False when
    // another game holds it, or when the folder can be written but not locked (a file system without locks,
    // a lock file that cannot be moved aside): then stderr and, where a window can be shown, a message box
    // left for after the process name the folder, the reason and what to do about it, and this game must not
    // start. A folder where nothing can be saved (unknown, read-only) does not stop the game: no second game
    // can lose a try to it. An unknown one (no home folder anywhere) is said once on stderr: the game plays
    // without saving.
    static bool claimDataFolder();
};
