// Enlarging a picture drawn at a smaller size into the window, nearest neighbour, in one pass.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/BitmapData.hpp"
#include "kit/StagePicture.hpp"
#include "kit/geom/Matrix.hpp"

namespace kit::detail {

// One axis of an enlargement: window pixels 0 .. windowSize - 1 against a view of viewSize window pixels
// starting at viewStart that holds pictureSize picture pixels. Window pixel X shows picture pixel
// floor((2 (X - viewStart) + 1) * pictureSize / (2 viewSize)), counted from the view's start.
struct UpscaleAxis {
    std::int64_t first = 0;  // the picture pixel window pixel 0 shows
    std::vector<int> runs;   // for each picture pixel from first on, the window pixels showing it
    double scale = 1;        // picture pixels per window pixel
    double translate = 0;    // drawn pixel = window pixel * scale + translate
    int drawn() const { return static_cast<int>(runs.size()); }

    static UpscaleAxis of(int windowSize, int viewStart, int viewSize, int pictureSize);
};

// A stage's enlargement: the axes for one window size and picture, and the picture's pixels drawn for it.
struct Enlargement {
    int windowWidth = 0;
    int windowHeight = 0;
    StagePicture picture;
    UpscaleAxis x;
    UpscaleAxis y;
    BitmapData drawn{0, 0, false};
    std::vector<std::uint32_t> row;  // one window row, built before it is written
    // The picture the window's own pixels were last brought up to (empty when they were not), so that the
    // next frame writes only what changed since.
    std::vector<std::uint32_t> shown;

    Enlargement(int width, int height, const StagePicture& p)
        : windowWidth(width),
          windowHeight(height),
          picture(p),
          x(UpscaleAxis::of(width, p.x, p.width, p.pictureWidth)),
          y(UpscaleAxis::of(height, p.y, p.height, p.pictureHeight)),
          drawn(x.drawn(), y.drawn(), false) {}
    bool fits(int width, int height, const StagePicture& p) const {
        return width == windowWidth && height == windowHeight && p == picture;
    }
};

// The matrix that draws window coordinates into the drawn part of the picture.
Matrix upscaleMatrix(const UpscaleAxis& x, const UpscaleAxis& y);

// Writes the window's pixels (x and y give its size through their runs): each drawn pixel to every window
// pixel that shows it. target holds rows of pitch pixels; the alpha byte is written as the picture has it.
// scratch holds one window row.
void upscale(const BitmapData& drawn, const UpscaleAxis& x, const UpscaleAxis& y, std::uint32_t* target,
             std::ptrdiff_t pitch, std::vector<std::uint32_t>& scratch);

// The same for a target that holds the enlargement of shown (the pixels of a picture of drawn's size, row
// after row): only the window pixels of the picture pixels that differ from shown are written, from the
// first to the last that differs in each picture row, and shown becomes drawn.
void upscaleChanges(const BitmapData& drawn, std::vector<std::uint32_t>& shown, const UpscaleAxis& x,
                    const UpscaleAxis& y, std::uint32_t* target, std::ptrdiff_t pitch,
                    std::vector<std::uint32_t>& scratch);

}  // namespace kit::detail
