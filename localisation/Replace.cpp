// Repeated text substitution.
#include "localisation/Replace.hpp"

namespace lingo {
namespace {

std::string replaceAll(const std::string& text, const std::string& from, const std::string& to) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size()) {
        out.append(text, start, at - start);
        out += to;
    }
    out.append(text, start, std::string::npos);
    return out;
}

}  // namespace

std::string Replace::flags(std::string text, const std::vector<std::string>& flags,
                           const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < flags.size() && i < values.size(); ++i) {
        const std::string& flag = flags[i];
        if (flag.empty()) continue;
        if (values[i].find(flag) != std::string::npos) {
            text = replaceAll(text, flag, values[i]);
            continue;
        }
        while (text.find(flag) != std::string::npos) text = replaceAll(text, flag, values[i]);
    }
    return text;
}

}  // namespace lingo
