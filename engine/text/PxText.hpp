// PxText: a sprite whose pixels are a kit text field rendered into a bitmap of its own, with shadow and
// outline borders, per-range formats and colour markup; plus its alignment, border and format helper types.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/PxSprite.hpp"
#include "engine/util/PxRange.hpp"
#include "kit/BitmapData.hpp"
#include "kit/TextField.hpp"
#include "kit/TextFormat.hpp"
#include "kit/geom/ColorTransform.hpp"

namespace pxe::graphics::atlas {
class PxAtlas;
}

namespace pxe::text {

// Alignment by its text ("left", "center", "right", "justify"); anything else reads as "left".
struct PxTextAlign {
    static inline const std::string LEFT = "left";
    static inline const std::string CENTER = "center";
    static inline const std::string RIGHT = "right";
    static inline const std::string JUSTIFY = "justify";

    static kit::TextFormatAlign toKit(const std::optional<std::string>& alignment);
    static std::string fromKit(const std::optional<kit::TextFormatAlign>& alignment);
};

enum class PxTextBorderStyle { NONE = 0, SHADOW = 1, OUTLINE = 2, OUTLINE_FAST = 3 };

// A reusable format for ranges: font colour, bold, italic (each may stay unset) and a border colour.
class PxTextFormat {
public:
    explicit PxTextFormat(std::optional<std::uint32_t> fontColor = std::nullopt,
                          std::optional<bool> bold = std::nullopt, std::optional<bool> italic = std::nullopt,
                          std::optional<util::PxColor> borderColor = std::nullopt);

    util::PxColor borderColor;
    kit::TextFormat format;
};
using PxTextFormatPtr = std::shared_ptr<PxTextFormat>;

// One application of a format over characters [start, end); end -1 reaches the end of the text.
struct PxTextFormatRange {
    PxTextFormatRange(PxTextFormatPtr format_, std::int32_t start, std::int32_t end)
        : range(start, end), format(std::move(format_)) {}
    util::PxRange<std::int32_t> range;
    PxTextFormatPtr format;
};

// A markup rule: text between two occurrences of marker takes format.
struct PxTextFormatMarkerPair {
    PxTextFormatMarkerPair(PxTextFormatPtr format_, std::optional<std::string> marker_)
        : format(std::move(format_)), marker(std::move(marker_)) {}
    PxTextFormatPtr format;
    std::optional<std::string> marker;
};

class PxText : public PxSprite {
public:
    // Pixels added to the text height for the bitmap.
    static constexpr std::int32_t VERTICAL_GUTTER = 4;

    // fieldWidth <= 0: the width follows the longest line and word wrap is off.
    explicit PxText(double x = 0, double y = 0, double fieldWidth = 0,
                    const std::optional<std::string>& text = std::nullopt, std::int32_t size = 8,
                    bool embeddedFont = true);

    const std::string& get_text() const { return _text; }
    const std::string& set_text(const std::string& text);
    std::int32_t get_size() const;
    std::int32_t set_size(std::int32_t size);
    const std::string& get_font() const { return _font; }
    // An asset id of a font gives that font's name; anything else is taken as a font name; null is the
    // default.
    std::string set_font(const std::optional<std::string>& font);
    bool get_embedded() const;
    std::string get_systemFont() const;
    std::string set_systemFont(const std::string& font);
    bool get_bold() const;
    bool set_bold(bool value);
    bool get_italic() const;
    bool set_italic(bool value);
    bool get_wordWrap() const;
    bool set_wordWrap(bool value);
    std::string get_alignment() const;
    std::string set_alignment(const std::string& alignment);
    double get_fieldWidth() const;
    double set_fieldWidth(double value);
    bool get_autoSize() const;
    bool set_autoSize(bool value);
    util::PxColor set_color(util::PxColor color) override;

    PxTextBorderStyle set_borderStyle(PxTextBorderStyle style);
    util::PxColor set_borderColor(util::PxColor color);
    double set_borderSize(double value);
    // Clamped to 0..1.
    double set_borderQuality(double value);
    PxText& setBorderStyle(PxTextBorderStyle style, util::PxColor color = 0, double size = 1,
                           double quality = 1);
    PxText& setFormat(const std::optional<std::string>& font = std::nullopt, std::int32_t size = 8,
                      util::PxColor color = static_cast<std::int32_t>(0xFFFFFFFF),
                      const std::optional<std::string>& alignment = std::nullopt,
                      std::optional<PxTextBorderStyle> borderStyle = std::nullopt,
                      util::PxColor borderColor = 0, bool embedded = true);

    PxText& addFormat(const PxTextFormatPtr& format, std::int32_t start = -1, std::int32_t end = -1);
    // Only ranges touching [start, end] go when both are given.
    PxText& removeFormat(const PxTextFormatPtr& format, std::optional<std::int32_t> start = std::nullopt,
                         std::optional<std::int32_t> end = std::nullopt);
    PxText& clearFormats();
    // Text without markers, a range per marked span; a rule with an empty marker marks nothing.
    PxText& applyMarkup(const std::string& input, const std::vector<PxTextFormatMarkerPair>& rules);
    void updateDefaultFormat();

    void drawTextFieldTo(kit::BitmapData& bitmap);
    kit::TextFormat dtfCopy() const;
    // Redraws the bitmap when something changed since the last time.
    void regenGraphic();
    // Packs the text's bitmap into the atlas under the graphic's key and shows it from there; false when it
    // does not fit.
    bool stampOnAtlas(graphics::atlas::PxAtlas& atlas);

    void draw() override;
    double get_width() const override;
    double get_height() const override;
    void calcFrame(bool runOnCpu = false) override;
    void drawFrame(bool force = false) override;
    std::shared_ptr<graphics::frames::PxFramesCollection> set_frames(
        const std::shared_ptr<graphics::frames::PxFramesCollection>& frames) override;
    std::shared_ptr<graphics::PxGraphic> set_graphic(
        const std::shared_ptr<graphics::PxGraphic>& graphic) override;
    void updateColorTransform() override;
    void destroy() override;

    PxTextBorderStyle borderStyle = PxTextBorderStyle::NONE;
    util::PxColor borderColor = 0;
    double borderSize = 1;
    double borderQuality = 1;
    std::shared_ptr<kit::TextField> textField;
    // Direction factors of the shadow border.
    std::shared_ptr<math::PxPoint> shadowOffset;
    const std::vector<PxTextFormatRange>& formatRanges() const { return _formatRanges; }
    // True until the next regeneration.
    bool needsRegen() const { return _regen; }

protected:
    void applyBorderStyle();
    void copyTextWithOffset(double x, double y);
    void applyBorderTransparency();
    void applyFormats(kit::TextFormat& format, bool useBorderColor = false);
    static void copyTextFormat(const kit::TextFormat& from, kit::TextFormat& to, bool withAlignment = true);

private:
    std::string _text;
    std::shared_ptr<kit::TextFormat> _defaultFormat;
    std::shared_ptr<kit::TextFormat> _formatAdjusted;
    std::vector<PxTextFormatRange> _formatRanges;
    std::string _font;
    bool _regen = true;
    std::shared_ptr<kit::BitmapData> _borderPixels;
    std::shared_ptr<kit::ColorTransform> _borderColorTransform;
    bool _hasBorderAlpha = false;
};

}  // namespace pxe::text
