// Repeated text substitution.
#include "localisation/Replace.hpp"

#include "localisation/Text.hpp"

namespace lingo {

// Fills flags strictly in order, so a later flag is also replaced inside the values that earlier
// ones put in.
std::string Replace::flags(std::string text, const std::vector<std::string>& flags,
                           const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < flags.size() && i < values.size(); ++i) {
        const std::string& flag = flags[i];
        if (flag.empty()) continue;
        // replaceAll never searches its own result, hence the loop below: flag "aa" with value "a"
        // takes "aaaa" to "aa", then to "a".
        if (values[i].find(flag) != std::string::npos) {
            text = detail::replaceAll(text, flag, values[i]);
            continue;
        }
        while (text.find(flag) != std::string::npos) text = detail::replaceAll(text, flag, values[i]);
    }
    return text;
}

}  // namespace lingo
