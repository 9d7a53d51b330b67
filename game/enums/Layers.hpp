// Layers: the play state's four draw layers, in index order.
#pragma once

namespace enums {

enum class Layers { background, behindTiles, entities, spikes };

}  // namespace enums
