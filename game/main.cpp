// The pikon executable: registers the embedded assets and starts the game.
#include "kit/Assets.hpp"
#include "pikon_assets.hpp"

int main() {
    kit::Assets::registerLibrary(pikon_assets_files());
    return 0;
}
