// QEL: the game's static utilities: numbers, time texts, random picks, group operations, camera shakes,
// collision-separation variants, relative-position tests and the builders of tiled sheet graphics.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/PxObject.hpp"
#include "engine/PxSprite.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRandom.hpp"
#include "engine/util/PxDestroyUtil.hpp"
#include "game/enums/Enumeration.hpp"
#include "kit/BitmapData.hpp"

namespace entities {
class Fragment;
namespace virtuals {
class QelSprite;
}
}  // namespace entities

namespace helpers {

class QEL {
public:
    QEL() = delete;

    // Numbers.
    // value moved toward target by step, never past it.
    static double approach(double value, double target, double step);
    // When min > max the result is min.
    static double clamp(double value, double min, double max);
    static std::int32_t maxInt(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
    static std::int32_t minInt(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
    static std::int32_t sign(double x) { return x < 0 ? -1 : (x == 0 ? 0 : 1); }
    // The nearest multiple of step, halves going up (5 → 10 and −5 → 0 with step 10).
    static std::int32_t roundTo(std::int32_t value, std::int32_t step);
    static double roundFloatTo(double value, double step);
    // Divides x and y in place by the point's length; (0, 0) stays as it is.
    static std::shared_ptr<pxe::math::PxPoint> normalize(const std::shared_ptr<pxe::math::PxPoint>& point);

    // Time texts: "h:m:s:…" (four or more parts) or "m:s" in seconds; each part counts by its leading
    // digits, a missing or non-numeric part as 0 ("1:05.42" → 65).
    static double timestringToFloat(std::string_view text);
    // Formats nothing; present for callers that never came.
    static void msToString(double) {}

    // Random picks, all through PxG.random.
    // A uniformly drawn element; nullopt for an empty list.
    template <class T>
    static std::optional<T> getRandomFromArray(const std::vector<T>& array) {
        if (array.empty()) return std::nullopt;
        const auto last = static_cast<std::int32_t>(array.size()) - 1;
        return array[static_cast<std::size_t>(pxe::PxG::random->int_(0, last))];
    }
    // One of the enumeration's members, drawn the same way; nullopt for an enumeration without members.
    template <class E>
    static std::optional<E> getRandomEnum() {
        const auto count = static_cast<std::int32_t>(enums::Members<E>::names.size());
        if (count == 0) return std::nullopt;
        return static_cast<E>(pxe::PxG::random->int_(0, count - 1));
    }
    static std::int32_t getRandomRoundedTo(std::int32_t min, std::int32_t max, std::int32_t step);

    // Arrays and groups.
    // Empties the list in place; the list object stays the same.
    template <class T>
    static void clear(std::vector<T>& array) {
        array.clear();
    }
    // Destroys every member (members of nested groups are not visited), then empties the group.
    template <class G>
    static void clearGroup(const std::shared_ptr<G>& group) {
        if (!group) return;
        const auto members = group->members();
        for (const auto& member : members) pxe::util::PxDestroyUtil::destroy(member);
        group->clear();
    }
    // Moves every member of source into target, then empties source.
    template <class G1, class G2>
    static void cutGroup(const std::shared_ptr<G1>& source, const std::shared_ptr<G2>& target) {
        if (!source || !target) return;
        const auto members = source->members();
        for (const auto& member : members)
            if (member) target->add(member);
        source->clear();
    }
    template <class T>
    static void traceArray(const std::vector<T>&) {}

    // Shakes PxG.camera: level 2 → 0.03 for 0.1 s, 3 → 0.06 for 0.2 s, anything else → 0.01 for 0.1 s.
    static void shakeCamera(std::optional<std::int32_t> level = std::nullopt);

    // Collision operations.
    // The play state's overlap process test: both are level objects with canCollide.
    static bool tryCol(const pxe::PxObjectPtr& a, const pxe::PxObjectPtr& b);
    // Separates a from b with b held in place; b's immovable flag is restored afterwards.
    static bool separateFirst(const pxe::PxObjectPtr& a, const pxe::PxObjectPtr& b);
    static bool separateFirstY(const pxe::PxObjectPtr& a, const pxe::PxObjectPtr& b);
    // Separates b from a with b movable for the call, even when it is normally immovable.
    static bool forceSeparateSecond(const pxe::PxObjectPtr& a, const pxe::PxObjectPtr& b);

    // Relative positions of hitboxes.
    // a's left or right edge strictly inside b's horizontal span.
    static bool isWithinX(const pxe::PxObject& a, const pxe::PxObject& b);
    // No lower bound: an a whose bottom is below b's top passes the vertical test too.
    static bool isAbove(const pxe::PxObject& a, const pxe::PxObject& b, double margin = 5);
    static bool isOn(const pxe::PxObject& a, const pxe::PxObject& b, double margin = 2);
    // a's bottom more than 1 px above b's top; the margin is not used.
    static bool isOver(const pxe::PxObject& a, const pxe::PxObject& b, double margin = 0);
    static bool isCenterWithinSprite(const pxe::PxSprite& a, const pxe::PxSprite& b, double mx = 0,
                                     double my = 0);

    // Tiled sheet graphics. Each returns a new transparent bitmap, filled opaque white where no tile lands;
    // every copy is clipped to both bitmaps. A missing source image throws std::runtime_error naming it.
    static std::shared_ptr<kit::BitmapData> loadTiledGraphic(std::int32_t width, std::int32_t height,
                                                             const std::string& path);
    static std::shared_ptr<kit::BitmapData> loadTiledGraphicVertical(std::int32_t width, std::int32_t height,
                                                                     const std::string& path);
    static std::shared_ptr<kit::BitmapData> loadTiledGraphicOld(std::int32_t width, std::int32_t height,
                                                                const std::string& path);
    // (frames × 16) × height: frame f's 16 × 16 tile repeated down column f. width is not used.
    static std::shared_ptr<kit::BitmapData> loadWaterFlowGraphicV(std::int32_t width, std::int32_t height,
                                                                  const std::string& path,
                                                                  std::int32_t frames);
    // (frames × fw) × height: frame j repeated down column j. width is not used.
    static std::shared_ptr<kit::BitmapData> loadTiledAnimatedGraphicVertical(
        std::int32_t width, std::int32_t height, const std::string& path, std::int32_t frames,
        std::int32_t frameWidth = 16, std::int32_t frameHeight = 16);
    // (frames × fw × cols) × height with cols = floor(width / fw): frame j repeated across band j.
    static std::shared_ptr<kit::BitmapData> loadTiledAnimatedGraphicHorizontal(
        std::int32_t width, std::int32_t height, const std::string& path, std::int32_t frames,
        std::int32_t frameWidth = 16, std::int32_t frameHeight = 16);
    // Cuts the first frame of the image into k × k fragments (count = 2k) placed over the sprite, column by
    // column, top to bottom. An odd count throws "Uneven number of fragments!".
    static std::vector<std::shared_ptr<entities::Fragment>> createFragments(
        const entities::virtuals::QelSprite& sprite, const std::string& path, std::int32_t count);

    // Copies the w × h rectangle at (sx, sy) of source to (dx, dy) of target through a pixel byte array,
    // with both rectangles cut to the part that lies inside both bitmaps.
    static void copyTile(const kit::BitmapData& source, std::int32_t sx, std::int32_t sy, std::int32_t w,
                         std::int32_t h, kit::BitmapData& target, std::int32_t dx, std::int32_t dy);

private:
    static std::shared_ptr<kit::BitmapData> sourceImage(const std::string& path);
    static std::shared_ptr<kit::BitmapData> whiteBitmap(std::int32_t width, std::int32_t height);
};

}  // namespace helpers
