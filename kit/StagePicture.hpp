// A picture drawn smaller than the window and enlarged into it.
#pragma once

namespace kit {

// The window rectangle x, y, width x height (whole window pixels; it may reach past the window's edges)
// shows a picture of pictureWidth x pictureHeight pixels. The stage then draws its display list at the
// picture's scale, over the whole window, and enlarges it to the window in one nearest-neighbour pass:
// window pixel (X, Y) shows the picture pixel under its centre, column floor((X - x + 0.5) * pictureWidth /
// width), row likewise. Each picture pixel covers a whole number of window pixels, so a picture drawn on a
// grid of k x k pixels reaches the window on a grid of exactly width / pictureWidth * k pixels whenever that
// is whole, and as evenly as whole pixels allow otherwise.
struct StagePicture {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;

    // Whether the picture is smaller than its rectangle on some axis, so that drawing it costs less than
    // drawing at the window's size (otherwise the stage draws at the window's size).
    bool enlarges() const {
        return pictureWidth > 0 && pictureHeight > 0 && width >= pictureWidth && height >= pictureHeight &&
               (width > pictureWidth || height > pictureHeight);
    }
    bool operator==(const StagePicture&) const = default;
};

}  // namespace kit
