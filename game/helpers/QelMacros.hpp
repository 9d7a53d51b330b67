// QelMacros: the build switch for test levels, which nothing in the game reads.
#pragma once

namespace helpers {

class QelMacros {
public:
    QelMacros() = delete;

    static inline bool _includeTestLevels = false;
};

}  // namespace helpers
