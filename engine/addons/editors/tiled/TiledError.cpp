// TiledError: the message is assembled once from its parts.
#include "engine/addons/editors/tiled/TiledError.hpp"

#include <utility>

namespace pxe::addons::editors::tiled {
namespace {

// Builds the full message when the error is made and keeps the parts separately, so a copy can be
// completed later.
std::string compose(const std::string& reason, const std::string& file, const std::string& where) {
    std::string text;
    for (const std::string* part : {&file, &where})
        if (!part->empty()) text += *part + ": ";
    return text + reason;
}

}  // namespace

// The base is initialized before the members, so compose reads the strings before they are moved
// from.
TiledError::TiledError(std::string reason, std::string file, std::string where)
    : std::runtime_error(compose(reason, file, where)),
      _reason(std::move(reason)),
      _file(std::move(file)),
      _where(std::move(where)) {}

// Known parts win, so outer callers cannot overwrite a more precise place.
TiledError TiledError::in(const std::string& file, const std::string& where) const {
    return TiledError(_reason, _file.empty() ? file : _file, _where.empty() ? where : _where);
}

}  // namespace pxe::addons::editors::tiled
