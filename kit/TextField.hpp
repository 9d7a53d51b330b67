// A text display object: UTF-8 text laid out in embedded fonts, with per-character formats.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/DisplayObject.hpp"
#include "kit/Graphics.hpp"
#include "kit/TextFormat.hpp"

namespace kit {

enum class TextFieldAutoSize { NONE, LEFT, CENTER, RIGHT };

// Layout: the text sits inside a 2-pixel gutter on every side. Lines break at "\n", "\r" and "\r\n", and,
// with wordWrap, after the last space that keeps the line within width - 4 (a word wider than that is
// broken between characters); trailing spaces take no room. A line is as high as its largest font's
// ascent + descent, plus leading between lines. Alignment offsets are whole pixels (floor), so pixel fonts
// stay on the pixel grid. Glyphs missing from a font are skipped; an unknown font name falls back to the
// default font. embedFonts is kept but every field draws with the embedded fonts.
class TextField : public DisplayObject {
public:
    TextField();
    ~TextField() override;

    const std::string& text() const { return _text; }
    // Replaces the text; every character takes the default text format.
    void setText(std::string text);
    // Characters (code points) in the text.
    int length() const { return static_cast<int>(_chars.size()); }

    // The field box, gutter included (100 x 100 when new); autoSize changes them to fit the text.
    double width() const { return _width; }
    double height() const { return _height; }
    void setWidth(double w);
    void setHeight(double h);
    // Size of the laid-out text without the gutter; 0 x 0 for an empty text.
    double textWidth() const { return _textWidth; }
    double textHeight() const { return _textHeight; }
    int numLines() const { return static_cast<int>(_lines.size()); }

    TextFieldAutoSize autoSize() const { return _autoSize; }
    void setAutoSize(TextFieldAutoSize a);
    bool wordWrap() const { return _wordWrap; }
    void setWordWrap(bool w);
    bool multiline() const { return _multiline; }
    void setMultiline(bool m) { _multiline = m; }
    bool selectable() const { return _selectable; }
    void setSelectable(bool s) { _selectable = s; }
    bool embedFonts() const { return _embedFonts; }
    void setEmbedFonts(bool e) { _embedFonts = e; }

    // The format new text takes: its set fields over the kit's defaults (default font, 12 px, black).
    const TextFormat& defaultTextFormat() const { return _defaultFormat; }
    void setDefaultTextFormat(const TextFormat& format);
    // Applies the set fields of format to the characters begin .. end - 1. begin -1 means from the start,
    // end -1 to the end of the text; out-of-range indices are clipped.
    void setTextFormat(const TextFormat& format, int begin = -1, int end = -1);
    // The fields all characters of the range share (begin -1: whole text; end -1: to the end).
    TextFormat getTextFormat(int begin = -1, int end = -1) const;

    // The text's pixels for the renderer: the field drawn at its origin, redrawn when something changed.
    const Graphics* graphicsData() const override;
    Rectangle contentBounds() const override { return {0, 0, _width, _height}; }

    struct Line {
        int begin;     // first character
        int end;       // one past the last character shown (line breaks excluded)
        double width;  // without trailing spaces
        double ascent;
        double descent;
        double leading;
        double y;  // top, gutter included
    };
    const std::vector<Line>& lines() const { return _lines; }

private:
    void layout();
    void rasterize() const;
    TextFormat resolved(const TextFormat& f) const;

    std::string _text;
    std::u32string _chars;
    std::vector<TextFormat> _formats;  // one fully resolved format per character
    TextFormat _defaultFormat;
    double _width = 100;
    double _height = 100;
    double _textWidth = 0;
    double _textHeight = 0;
    TextFieldAutoSize _autoSize = TextFieldAutoSize::NONE;
    bool _wordWrap = false;
    bool _multiline = false;
    bool _selectable = true;
    bool _embedFonts = false;
    std::vector<Line> _lines;
    std::vector<double> _advance;  // per character, kerning with the previous one included
    std::vector<double> _x;        // per character, pen position within its line

    mutable bool _dirty = true;
    mutable std::shared_ptr<BitmapData> _raster;
    mutable std::unique_ptr<Graphics> _graphics;
};

}  // namespace kit
