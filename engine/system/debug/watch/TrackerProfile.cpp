// TrackerProfile: its debug text.
#include "engine/system/debug/watch/TrackerProfile.hpp"

#include "engine/util/LabelValuePair.hpp"
#include "engine/util/PxStringUtil.hpp"

namespace pxe::system::debug::watch {
namespace {
// Builds the debug text of a profile from its two optional lists, writing the word null for a
// missing one and passing a present one, even when empty, to formatArray; objectClass is left out.
util::LabelValuePair::Value listText(const std::optional<std::vector<std::string>>& list) {
    if (!list) return std::string("null");
    return util::PxStringUtil::formatArray(*list);
}
}  // namespace

std::string TrackerProfile::toString() const {
    return util::PxStringUtil::getDebugString(
        {util::LabelValuePair::weak("variables", listText(variables)),
         util::LabelValuePair::weak("extensions", listText(extensions))});
}

}  // namespace pxe::system::debug::watch
