// Repeated text substitution, used for the escape tokens of locale texts and by callers that fill
// placeholders such as "<X>".
#pragma once
#include <string>
#include <vector>

namespace lingo {

class Replace {
public:
    // For each flag in order, every occurrence is replaced by the value of the same index, again while
    // the text still holds the flag. A value that holds its own flag gets one pass (repeating could never
    // end) and an empty flag is skipped. Flags without a value are left alone.
    static std::string flags(std::string text, const std::vector<std::string>& flags,
                             const std::vector<std::string>& values);
};

}  // namespace lingo
