// TrackerProfile: the variables the watch window tracks for objects of one class, and the classes whose
// profiles it extends.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pxe::system::debug::watch {

class TrackerProfile {
public:
    // Classes are named by their class names.
    TrackerProfile(std::string objectClass_,
                   std::optional<std::vector<std::string>> variables_ = std::nullopt,
                   std::optional<std::vector<std::string>> extensions_ = std::nullopt)
        : objectClass(std::move(objectClass_)),
          variables(std::move(variables_)),
          extensions(std::move(extensions_)) {}

    // "(variables: x, y | extensions: PxObject)"; a missing list reads "null".
    std::string toString() const;

    std::string objectClass;
    std::optional<std::vector<std::string>> variables;
    std::optional<std::vector<std::string>> extensions;
};

}  // namespace pxe::system::debug::watch
