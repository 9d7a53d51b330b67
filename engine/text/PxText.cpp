// PxText: the text sprite's properties, its lazy regeneration, its border passes, format ranges and markup.
#include "engine/text/PxText.hpp"

#include <algorithm>
#include <cmath>

#include "engine/PxG.hpp"
#include "engine/graphics/atlas/PxAtlas.hpp"
#include "engine/graphics/frames/PxImageFrame.hpp"
#include "engine/system/PxAssets.hpp"
#include "engine/system/frontEnds/BitmapFrontEnd.hpp"
#include "kit/Assets.hpp"
#include "kit/Font.hpp"
#include "kit/Int32.hpp"

namespace pxe::text {

namespace {

// Renders text through a kit text field into the sprite's graphic. Setters that change the look
// update the field or its default format and raise _regen; regenGraphic redraws the pixels later,
// when drawing or a size getter asks for them. A redraw paints the border copies first and the
// text over them, with _matrix and _formatAdjusted as scratch state shared by the steps. Markup
// becomes format ranges counted in code points, which the two UTF-8 helpers convert from and to
// bytes. destroy drops the field, and without one regenGraphic does nothing.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
        // The lead byte keeps 5, 4 or 3 payload bits for 1, 2 or 3 following bytes. C3 A9 gives 3,
        // then 3 << 6 | 0x29 = 0xE9. Nothing is validated: a stray continuation byte becomes a
        // code point of its own value.
        char32_t code = extra == 0 ? byte : byte & (0x3F >> extra);
        std::size_t j = 1;
        // Stops at the end of the string, so a cut-off sequence yields the bits read so far. j
        // starts at 1, which guarantees progress.
        for (; j <= static_cast<std::size_t>(extra) && i + j < text.size(); ++j)
            code = code << 6 | (static_cast<unsigned char>(text[i + j]) & 0x3F);
        out.push_back(code);
        i += j;
    }
    return out;
}

// The reverse of decodeUtf8, choosing one to four bytes by the size of the code point: 0xE9 lies
// below 0x800 and becomes C3 A9.
std::string encodeUtf8(const std::u32string& text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | c >> 6));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | c >> 12));
            out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | c >> 18));
            out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

void removeAll(std::u32string& text, const std::u32string& marker) {
    // An empty marker is found at every position and erases nothing, so the loop below would not
    // end.
    if (marker.empty()) return;
    // The search resumes at the erased spot, so adjacent markers all go, but one formed across the
    // gap stays: removing "ab" from "aabb" leaves "ab".
    for (auto at = text.find(marker); at != std::u32string::npos; at = text.find(marker, at))
        text.erase(at, marker.size());
}

// Drops the alpha byte, since text formats hold plain 24-bit colours; border alpha is applied
// separately in applyBorderTransparency.
std::uint32_t rgb(util::PxColor color) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(color)) & 0xFFFFFF;
}

}  // namespace

// An absent or unknown name falls back to left.
kit::TextFormatAlign PxTextAlign::toKit(const std::optional<std::string>& alignment) {
    if (alignment == CENTER) return kit::TextFormatAlign::CENTER;
    if (alignment == RIGHT) return kit::TextFormatAlign::RIGHT;
    if (alignment == JUSTIFY) return kit::TextFormatAlign::JUSTIFY;
    return kit::TextFormatAlign::LEFT;
}

std::string PxTextAlign::fromKit(const std::optional<kit::TextFormatAlign>& alignment) {
    if (!alignment) return LEFT;
    switch (*alignment) {
        case kit::TextFormatAlign::CENTER:
            return CENTER;
        case kit::TextFormatAlign::RIGHT:
            return RIGHT;
        case kit::TextFormatAlign::JUSTIFY:
            return JUSTIFY;
        default:
            return LEFT;
    }
}

PxTextFormat::PxTextFormat(std::optional<std::uint32_t> fontColor, std::optional<bool> bold,
                           std::optional<bool> italic, std::optional<util::PxColor> borderColor_)
    : borderColor(borderColor_.value_or(0)) {
    // Values not given stay unset here and are copied as unset by applyFormats. The border colour
    // has no unset state and becomes 0.
    format.color = fontColor;
    format.bold = bold;
    format.italic = italic;
}

// ---- Construction -----------------------------------------------------------------------------------

PxText::PxText(double x_, double y_, double fieldWidth, const std::optional<std::string>& text,
               std::int32_t size, bool embeddedFont)
    : PxSprite(x_, y_) {
    std::string shown;
    if (!text || text->empty()) {
        // The field does not exist yet, so this only stores the string. For empty text the field
        // later receives a single space, while _text stays empty.
        set_text("");
        shown = " ";
    } else {
        set_text(*text);
        shown = *text;
    }
    textField = std::make_shared<kit::TextField>();
    textField->setSelectable(false);
    textField->setMultiline(true);
    textField->setWordWrap(true);
    _defaultFormat = std::make_shared<kit::TextFormat>();
    _defaultFormat->size = size;
    _defaultFormat->color = 0xFFFFFFu;
    // Must follow the creation of both the field and the default format, because set_font returns
    // early without them.
    set_font(system::PxAssets::FONT_DEFAULT);
    _formatAdjusted = std::make_shared<kit::TextFormat>();
    textField->setDefaultTextFormat(*_defaultFormat);
    textField->setText(shown);
    set_fieldWidth(fieldWidth);
    // Comes after set_font, which switches embedding on; the other way round, the constructor's
    // choice would be lost.
    textField->setEmbedFonts(embeddedFont);
    textField->setHeight(10);
    set_allowCollisions(NONE);
    set_moves(false);
    // _formatAdjusted has to exist by now, as a redraw of non-empty text dereferences it.
    drawFrame();
    shadowOffset = math::PxPoint::get(1, 1);
}

// ---- Properties ---------------------------------------------------------------------------------------

const std::string& PxText::set_text(const std::string& text) {
    _text = text;
    if (textField) {
        // Compares what the field itself holds before and after, so setting the same text again
        // costs no redraw.
        const std::string before = textField->text();
        textField->setText(text);
        if (textField->text() != before) _regen = true;
    }
    return text;
}

// The default format governs text set later, and setTextFormat restyles the text already there, so
// both calls are needed. Format ranges overwritten by this are laid on again by applyFormats at
// the next redraw.
void PxText::updateDefaultFormat() {
    if (!textField || !_defaultFormat) return;
    textField->setDefaultTextFormat(*_defaultFormat);
    textField->setTextFormat(*_defaultFormat);
    _regen = true;
}

std::int32_t PxText::get_size() const {
    return _defaultFormat && _defaultFormat->size ? kit::toInt32(*_defaultFormat->size) : 0;
}

std::int32_t PxText::set_size(std::int32_t size) {
    if (!_defaultFormat) return size;
    _defaultFormat->size = size;
    updateDefaultFormat();
    return size;
}

// Takes an asset key or a plain font name: a key that leads to a font asset is replaced by that
// font's own name, anything else is used as given. No font means the default one. Embedding is
// switched on in every case, unlike in set_systemFont.
std::string PxText::set_font(const std::optional<std::string>& font) {
    if (!textField || !_defaultFormat) return font.value_or(system::PxAssets::FONT_DEFAULT);
    textField->setEmbedFonts(true);
    std::string name = system::PxAssets::FONT_DEFAULT;
    if (font) {
        name = *font;
        if (kit::Assets::exists(*font, kit::AssetType::Font))
            if (const auto asset = kit::Assets::getFont(*font)) name = asset->fontName();
    }
    _defaultFormat->font = name;
    textField->setDefaultTextFormat(*_defaultFormat);
    textField->setTextFormat(*_defaultFormat);
    _regen = true;
    _font = name;
    return name;
}

bool PxText::get_embedded() const {
    return textField && textField->embedFonts();
}

std::string PxText::get_systemFont() const {
    return _defaultFormat ? _defaultFormat->font.value_or("") : "";
}

std::string PxText::set_systemFont(const std::string& font) {
    if (!textField || !_defaultFormat) return font;
    textField->setEmbedFonts(false);
    _defaultFormat->font = font;
    updateDefaultFormat();
    return font;
}

bool PxText::get_bold() const {
    return _defaultFormat && _defaultFormat->bold.value_or(false);
}

bool PxText::set_bold(bool value) {
    // An unset flag differs from false, so the first set_bold(false) stores an explicit false and
    // asks for a redraw. set_italic works the same way.
    if (_defaultFormat && _defaultFormat->bold != value) {
        _defaultFormat->bold = value;
        updateDefaultFormat();
    }
    return value;
}

bool PxText::get_italic() const {
    return _defaultFormat && _defaultFormat->italic.value_or(false);
}

bool PxText::set_italic(bool value) {
    if (_defaultFormat && _defaultFormat->italic != value) {
        _defaultFormat->italic = value;
        updateDefaultFormat();
    }
    return value;
}

bool PxText::get_wordWrap() const {
    return textField && textField->wordWrap();
}

bool PxText::set_wordWrap(bool value) {
    if (textField && textField->wordWrap() != value) {
        textField->setWordWrap(value);
        _regen = true;
    }
    return value;
}

std::string PxText::get_alignment() const {
    return PxTextAlign::fromKit(_defaultFormat ? _defaultFormat->align : std::nullopt);
}

std::string PxText::set_alignment(const std::string& alignment) {
    if (!_defaultFormat) return alignment;
    _defaultFormat->align = PxTextAlign::toKit(alignment);
    updateDefaultFormat();
    return alignment;
}

double PxText::get_fieldWidth() const {
    return textField ? textField->width() : 0;
}

// Zero or less lets the field grow with its text on unwrapped lines; a positive value fixes the
// width and wraps. Automatic sizing is turned off before the width is set, since it would
// otherwise override that width.
double PxText::set_fieldWidth(double value) {
    if (!textField) return value;
    if (value <= 0) {
        set_wordWrap(false);
        textField->setAutoSize(kit::TextFieldAutoSize::LEFT);
    } else {
        textField->setAutoSize(kit::TextFieldAutoSize::NONE);
        set_wordWrap(true);
        textField->setWidth(value);
    }
    _regen = true;
    return value;
}

bool PxText::get_autoSize() const {
    return textField && textField->autoSize() != kit::TextFieldAutoSize::NONE;
}

bool PxText::set_autoSize(bool value) {
    if (textField) {
        textField->setAutoSize(value ? kit::TextFieldAutoSize::LEFT : kit::TextFieldAutoSize::NONE);
        _regen = true;
    }
    return value;
}

util::PxColor PxText::set_color(util::PxColor value) {
    // Only the low 24 bits are compared, so a value that differs in alpha alone changes nothing,
    // not even color.
    if (!_defaultFormat || _defaultFormat->color == rgb(value)) return value;
    _defaultFormat->color = rgb(value);
    color = value;
    updateDefaultFormat();
    return value;
}

// Without a font, an embedded text goes to the default font and any other keeps its present one. A
// missing alignment is also kept, but a missing style removes the border. Border size and quality
// are reset to 1.
PxText& PxText::setFormat(const std::optional<std::string>& font, std::int32_t size, util::PxColor color_,
                          const std::optional<std::string>& alignment, std::optional<PxTextBorderStyle> style,
                          util::PxColor borderColor_, bool embedded) {
    if (embedded)
        set_font(font);
    else if (font)
        set_systemFont(*font);
    set_size(size);
    set_color(color_);
    if (alignment) set_alignment(*alignment);
    setBorderStyle(style.value_or(PxTextBorderStyle::NONE), borderColor_, 1, 1);
    updateDefaultFormat();
    return *this;
}

// ---- Borders ------------------------------------------------------------------------------------------

PxTextBorderStyle PxText::set_borderStyle(PxTextBorderStyle style) {
    if (style != borderStyle) _regen = true;
    return borderStyle = style;
}

util::PxColor PxText::set_borderColor(util::PxColor value) {
    // With no border showing, the new colour is stored without a redraw; set_borderStyle raises
    // the flag when a border is switched on.
    if (value != borderColor && borderStyle != PxTextBorderStyle::NONE) _regen = true;
    borderColor = value;
    // Decides where border copies go: straight into the graphic when opaque, otherwise into
    // _borderPixels first.
    _hasBorderAlpha = value.get_alpha() < 0xFF;
    return value;
}

double PxText::set_borderSize(double value) {
    if (value != borderSize && borderStyle != PxTextBorderStyle::NONE) _regen = true;
    return borderSize = value;
}

double PxText::set_borderQuality(double value) {
    value = std::clamp(value, 0.0, 1.0);
    if (value != borderQuality && borderStyle != PxTextBorderStyle::NONE) _regen = true;
    return borderQuality = value;
}

PxText& PxText::setBorderStyle(PxTextBorderStyle style, util::PxColor color_, double size, double quality) {
    set_borderStyle(style);
    set_borderColor(color_);
    set_borderSize(size);
    set_borderQuality(quality);
    return *this;
}

void PxText::applyBorderStyle() {
    // Quality trades copies for speed: size 4 at quality 0.5 gives 2 passes with a step of 2, and
    // at quality 1 it gives 4 with a step of 1. At least one pass is made, which also keeps the
    // division below from dividing by zero.
    std::int32_t passes = kit::toInt32(borderSize * borderQuality);
    if (passes <= 0) passes = 1;
    const double step = borderSize / passes;
    if (borderStyle == PxTextBorderStyle::NONE) return;
    // Recolours the whole field for the border copies; regenGraphic must put the text colours back
    // before it draws the text itself.
    applyFormats(*_formatAdjusted, true);
    switch (borderStyle) {
        case PxTextBorderStyle::SHADOW:
            // Size 2 at quality 1 draws copies at (1, 1) and (2, 2). With the initial shadowOffset
            // of (1, 1), the translation after the loop moves back by (2, 2) to the start.
            for (std::int32_t i = 0; i < passes; ++i) copyTextWithOffset(step, step);
            _matrix.translate(-shadowOffset->x * borderSize, -shadowOffset->y * borderSize);
            break;
        case PxTextBorderStyle::OUTLINE: {
            double c = step;
            for (std::int32_t i = 0; i < passes; ++i) {
                // The moves are relative: they walk round a square from the top-left corner
                // through all eight neighbours and end at the left, (-c, 0). The closing translate
                // returns to the centre, so the next, wider ring starts there too.
                copyTextWithOffset(-c, -c);
                copyTextWithOffset(c, 0);
                copyTextWithOffset(c, 0);
                copyTextWithOffset(0, c);
                copyTextWithOffset(0, c);
                copyTextWithOffset(-c, 0);
                copyTextWithOffset(-c, 0);
                copyTextWithOffset(0, -c);
                _matrix.translate(c, 0);
                c += step;
            }
            break;
        }
        case PxTextBorderStyle::OUTLINE_FAST: {
            double c = step;
            for (std::int32_t i = 0; i < passes; ++i) {
                // Visits only the four corners, half the copies of OUTLINE, ending at (-c, c); the
                // translate by (c, -c) then recentres the matrix.
                copyTextWithOffset(-c, -c);
                copyTextWithOffset(2 * c, 0);
                copyTextWithOffset(0, 2 * c);
                copyTextWithOffset(-2 * c, 0);
                _matrix.translate(c, -c);
                c += step;
            }
            break;
        }
        case PxTextBorderStyle::NONE:
            break;
    }
}

// The offset adds to _matrix and so counts from the previous copy, not from the text's final
// place. Callers have to bring the matrix back themselves.
void PxText::copyTextWithOffset(double x_, double y_) {
    _matrix.translate(x_, y_);
    kit::BitmapData* target = nullptr;
    if (_hasBorderAlpha)
        target = _borderPixels.get();
    else if (graphic && graphic->get_bitmap())
        target = graphic->get_bitmap().get();
    if (target) drawTextFieldTo(*target);
}

// The copies were drawn opaque into _borderPixels and are faded here once, as a whole. Fading each
// copy would make overlaps darker: two layers at 0.5 add up to 0.75. A border alpha of 0x80 gives
// a multiplier of 128 / 255, about 0.5.
void PxText::applyBorderTransparency() {
    if (!_hasBorderAlpha || !_borderPixels || !graphic || !graphic->get_bitmap()) return;
    if (!_borderColorTransform) _borderColorTransform = std::make_shared<kit::ColorTransform>();
    _borderColorTransform->alphaMultiplier = borderColor.get_alpha() / 255.0;
    _borderPixels->colorTransform(_borderPixels->rect(), *_borderColorTransform);
    graphic->get_bitmap()->draw(*_borderPixels);
}

// ---- Formats ------------------------------------------------------------------------------------------

void PxText::copyTextFormat(const kit::TextFormat& from, kit::TextFormat& to, bool withAlignment) {
    to.font = from.font;
    to.bold = from.bold;
    to.italic = from.italic;
    to.size = from.size;
    to.color = from.color;
    // Alignment is copied only from the default format, at the start of a redraw; ranges leave it
    // untouched.
    if (withAlignment) to.align = from.align;
}

// Lays the default format over the whole text, then each range on top, taking either the border
// colours or the text colours. The passed format is a scratch object, refilled for each range, so
// the copied attributes of one range do not carry into the next.
void PxText::applyFormats(kit::TextFormat& format, bool useBorderColor) {
    copyTextFormat(*_defaultFormat, format, false);
    format.color = useBorderColor ? std::optional<std::uint32_t>(rgb(borderColor)) : _defaultFormat->color;
    textField->setTextFormat(format);
    const std::int32_t length = textField->length();
    for (const auto& range : _formatRanges) {
        // Ranges are sorted by start, so once one begins past the end of the text, so do the rest.
        // They stay in the list and apply again if the text grows.
        if (range.range.start >= length) break;
        copyTextFormat(range.format->format, format, false);
        format.color = useBorderColor ? std::optional<std::uint32_t>(rgb(range.format->borderColor))
                                      : range.format->format.color;
        textField->setTextFormat(format, range.range.start, std::min(range.range.end, length));
    }
}

PxText& PxText::addFormat(const PxTextFormatPtr& format, std::int32_t start, std::int32_t end) {
    _formatRanges.emplace_back(format, start, end);
    // Later ranges win where they overlap, and the stable sort lets the one added last win among
    // equal starts.
    std::stable_sort(
        _formatRanges.begin(), _formatRanges.end(),
        [](const PxTextFormatRange& a, const PxTextFormatRange& b) { return a.range.start < b.range.start; });
    _regen = true;
    return *this;
}

PxText& PxText::removeFormat(const PxTextFormatPtr& format, std::optional<std::int32_t> start,
                             std::optional<std::int32_t> end) {
    std::erase_if(_formatRanges, [&](const PxTextFormatRange& range) {
        if (range.format != format) return false;
        // The limits count only when both are given; otherwise all ranges of this format go.
        // Touching is enough: limits 10 and 20 also remove a range 5 to 10, and it goes whole, not
        // trimmed.
        if (start && end && (*start > range.range.end || *end < range.range.start)) return false;
        return true;
    });
    _regen = true;
    return *this;
}

PxText& PxText::clearFormats() {
    _formatRanges.clear();
    updateDefaultFormat();
    return *this;
}

PxText& PxText::applyMarkup(const std::string& input, const std::vector<PxTextFormatMarkerPair>& rules) {
    // With no rules the call returns before anything changes: the input is not set as text and
    // existing ranges stay.
    if (rules.empty()) return *this;
    clearFormats();
    std::u32string text = decodeUtf8(input);
    // Parallel lists: entry k of each describes one span. They stay in step because each opening
    // marker adds a start and a rule, and its closing marker, or the end of the text, adds the
    // end. spanRules points into rules, so it is valid only during this call.
    std::vector<std::int32_t> starts;
    std::vector<std::int32_t> ends;
    std::vector<const PxTextFormatMarkerPair*> spanRules;
    const auto markerOf = [](const PxTextFormatMarkerPair& rule) {
        return rule.marker ? decodeUtf8(*rule.marker) : std::u32string();
    };
    for (const auto& rule : rules) {
        const std::u32string marker = markerOf(rule);
        // An empty marker would match everywhere; it marks nothing.
        if (!rule.format || marker.empty() || text.find(marker) == std::u32string::npos) continue;
        bool open = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text.compare(i, marker.size(), marker) != 0) continue;
            if (!open) {
                starts.push_back(static_cast<std::int32_t>(i));
                spanRules.push_back(&rule);
            } else {
                ends.push_back(static_cast<std::int32_t>(i));
            }
            open = !open;
        }
        // -1 stands for a span that was never closed. lowerAfter leaves it alone, since no
        // position lies below it.
        if (open) ends.push_back(-1);
    }
    // Markers go only after all rules have been scanned, so all recorded positions refer to the
    // same text.
    for (const auto& rule : rules) removeAll(text, markerOf(rule));

    const auto lowerAfter = [&](std::int32_t p, std::int32_t by) {
        for (auto& s : starts)
            if (s > p) s -= by;
        for (auto& e : ends)
            if (e > p) e -= by;
    };
    // Moves positions from the marked text to the stripped one. For "a*b*c" the span is 1 to 3;
    // removing the opening marker lowers the end to 2, and in "abc" 1 to 2 is "b". The comparison
    // is strict because the text after a marker slides into the marker's own place.
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const auto length = static_cast<std::int32_t>(markerOf(*spanRules[k]).size());
        lowerAfter(starts[k], length);
        if (ends[k] != -1) lowerAfter(ends[k], length);
    }
    set_text(encodeUtf8(text));
    for (std::size_t k = 0; k < starts.size(); ++k) addFormat(spanRules[k]->format, starts[k], ends[k]);
    return *this;
}

// ---- Drawing ------------------------------------------------------------------------------------------

void PxText::drawTextFieldTo(kit::BitmapData& bitmap) {
    if (textField) bitmap.draw(*textField, &_matrix);
}

kit::TextFormat PxText::dtfCopy() const {
    kit::TextFormat copy;
    if (!textField) return copy;
    const auto& from = textField->defaultTextFormat();
    copy.font = from.font;
    copy.size = from.size;
    copy.color = from.color;
    copy.bold = from.bold;
    copy.italic = from.italic;
    copy.underline = from.underline;
    copy.url = from.url;
    copy.target = from.target;
    copy.align = from.align;
    return copy;
}

bool PxText::stampOnAtlas(graphics::atlas::PxAtlas& atlas) {
    // Pending changes are drawn first, so the atlas receives the current pixels. set_frames then
    // clears _regen.
    regenGraphic();
    if (!graphic || !graphic->get_bitmap()) return false;
    const auto node = atlas.addNode(graphic->get_bitmap(), graphic->key);
    if (!node) return false;
    set_frames(node->getImageFrame());
    return true;
}

void PxText::regenGraphic() {
    if (!textField || !_regen) return;
    const double oldWidth = graphic ? graphic->width : 0;
    const double oldHeight = graphic ? graphic->height : VERTICAL_GUTTER;
    const double newWidth = textField->width();
    const double textHeight = textField->textHeight();
    // A text height of 0 keeps the old height, or the bare gutter when there is no graphic yet, so
    // the graphic does not collapse.
    const double newHeight = textHeight == 0 ? oldHeight : textHeight + VERTICAL_GUTTER;

    if (newWidth != oldWidth || newHeight != oldHeight) {
        set_height(newHeight);
        // A changed size needs a new graphic; the unique key keeps it apart from those of other
        // texts. set_graphic offers the old one for removal.
        const std::string key = PxG::bitmap->getUniqueKey("text");
        makeGraphic(kit::toInt32(newWidth), kit::toInt32(newHeight), 0, false, key);
        // Cloned while the graphic is still blank, which gives an empty buffer of matching size.
        if (_hasBorderAlpha && graphic) _borderPixels = graphic->get_bitmap()->clone();
        frameHeight = kit::toInt32(height);
        textField->setHeight(height * 1.2);
        _flashRect.setTo(0, 0, newWidth, newHeight);
    } else {
        // Same size: the existing pixels are cleared and reused. The border buffer may still be
        // missing here, if the border became translucent since the last rebuild.
        if (graphic && graphic->get_bitmap()) graphic->get_bitmap()->fillRect(_flashRect, 0);
        if (_hasBorderAlpha) {
            if (_borderPixels)
                _borderPixels->fillRect(_flashRect, 0);
            else
                _borderPixels = std::make_shared<kit::BitmapData>(frameWidth, frameHeight, true, 0);
        }
    }

    if (!textField->text().empty() && graphic && graphic->get_bitmap()) {
        // Seeds the scratch format, alignment included, before the border and text steps use it.
        copyTextFormat(*_defaultFormat, *_formatAdjusted, true);
        _matrix.identity();
        applyBorderStyle();
        applyBorderTransparency();
        // Switches the field from border colours back to text colours. This and the draw come
        // last, so the text covers its border.
        applyFormats(*_formatAdjusted, false);
        drawTextFieldTo(*graphic->get_bitmap());
    }
    // Cleared before set_frame, so a call from there back into regenGraphic would return at once.
    _regen = false;
    PxSprite::set_frame(frame);
}

void PxText::draw() {
    regenGraphic();
    PxSprite::draw();
}

double PxText::get_width() const {
    // The size is known only once pending changes are drawn, so even this const getter may have to
    // redraw. get_height does the same.
    const_cast<PxText*>(this)->regenGraphic();
    return PxSprite::get_width();
}

double PxText::get_height() const {
    const_cast<PxText*>(this)->regenGraphic();
    return PxSprite::get_height();
}

void PxText::calcFrame(bool runOnCpu) {
    if (!textField) return;
    // Tile rendering needs no frame pixels on the CPU unless the caller asks for them.
    if (PxG::renderTile && !runOnCpu) return;
    regenGraphic();
    PxSprite::calcFrame(runOnCpu);
}

void PxText::drawFrame(bool force) {
    // A pending change counts as forced, and forcing also marks the text itself for regeneration.
    _regen = _regen || force;
    PxSprite::drawFrame(_regen);
}

std::shared_ptr<graphics::frames::PxFramesCollection> PxText::set_frames(
    const std::shared_ptr<graphics::frames::PxFramesCollection>& collection) {
    PxSprite::set_frames(collection);
    // Frames set from outside replace the picture, so a pending redraw is dropped instead of
    // painting over them.
    _regen = false;
    return collection;
}

std::shared_ptr<graphics::PxGraphic> PxText::set_graphic(const std::shared_ptr<graphics::PxGraphic>& value) {
    // Holds the old graphic across the swap, so the front end can still be asked to drop it if
    // nothing else uses it.
    const auto old = graphic;
    PxSprite::set_graphic(value);
    if (PxG::bitmap && old != value) PxG::bitmap->removeIfNoUse(old);
    return value;
}

// The text format has already put the colour into the pixels, so only alpha goes into the
// transform; a tint here would apply the colour twice.
void PxText::updateColorTransform() {
    if (!colorTransform) colorTransform = std::make_shared<kit::ColorTransform>();
    if (alpha != 1) {
        colorTransform->alphaMultiplier = alpha;
        useColorTransform = true;
    } else {
        colorTransform->alphaMultiplier = 1;
        useColorTransform = false;
    }
    dirty = true;
}

void PxText::destroy() {
    // Without the field, later setter calls skip the formatting work.
    textField = nullptr;
    _font.clear();
    _defaultFormat = nullptr;
    _formatAdjusted = nullptr;
    // Handed back with put, as it was obtained with get; the pointer is dropped so that it is not
    // returned twice.
    if (shadowOffset) shadowOffset->put();
    shadowOffset = nullptr;
    _borderPixels = nullptr;
    PxSprite::destroy();
}

}  // namespace pxe::text
