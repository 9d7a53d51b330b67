// PxAtlas: the packing tree (placement, division, growth), the bitmap and its graphic, the size limits, and
// the tile-sheet, batch and libGDX services.
#include "engine/graphics/atlas/PxAtlas.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/PxG.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/frames/PxAtlasFrames.hpp"
#include "engine/graphics/frames/PxTileFrames.hpp"
#include "engine/system/frontEnds/BitmapFrontEnd.hpp"
#include "engine/system/frontEnds/SignalFrontEnd.hpp"
#include "engine/util/PxBitmapDataUtil.hpp"
#include "kit/Int32.hpp"
#include "kit/geom/Matrix.hpp"

namespace pxe::graphics::atlas {

using math::PxPoint;
using math::PxRect;
using Listener = util::signal::PxSignalListener<std::shared_ptr<PxState>>;

namespace {

// Multiplied in 64 bits, since large nodes overflow 32: 65536 by 32768 is already 2147483648, one
// more than an int32 holds.
std::int64_t areaOf(const PxNode& node) {
    return std::int64_t(node.get_width()) * node.get_height();
}

}  // namespace

PxAtlas::PxAtlas(const std::string& name_, bool powerOfTwo_, std::int32_t border_, bool rotate,
                 const std::shared_ptr<PxPoint>& minSize, const std::shared_ptr<PxPoint>& maxSize)
    : name(name_) {
    // No root exists yet, so this only stores the flag, which initRoot reads further down.
    set_powerOfTwo(powerOfTwo_);
    border = border_;
    const double minX = minSize ? minSize->x : defaultMinSize.x;
    const double minY = minSize ? minSize->y : defaultMinSize.y;
    const double maxX = maxSize ? maxSize->x : defaultMaxSize.x;
    const double maxY = maxSize ? maxSize->y : defaultMaxSize.y;
    // Minimum before maximum, because set_maxWidth and set_maxHeight check against the minimum
    // just set. A maximum not above the minimum is replaced by it: 128 and 64 end up as 128 and
    // 128. While root is null these setters cannot grow anything; initRoot makes the tree from the
    // resulting minimums.
    set_minWidth(kit::toInt32(minX));
    set_minHeight(kit::toInt32(minY));
    set_maxWidth(maxX > minX ? kit::toInt32(maxX) : minWidth);
    set_maxHeight(maxY > minY ? kit::toInt32(maxY) : minHeight);
    allowRotation = rotate;
    initRoot();
    // The listener holds a plain pointer to this atlas, so it must be removed before the atlas
    // goes; the front end is remembered for that in _signals.
    if (const auto& signals = PxG::signals) {
        signals->preStateCreate.add(Listener(this, &PxAtlas::onClear));
        _signals = signals;
    }
}

PxAtlas::~PxAtlas() {
    // Unhooked first, so that no state change can call into an atlas being torn down. Unlike
    // destroy, the destructor does not ask the cache to remove the graphic, and after destroy the
    // root is null and only the members are left to release.
    unhook();
    if (root) deleteSubtree(root);
}

void PxAtlas::unhook() {
    // The front end may be gone before the atlas, in which case the lock yields null and there is
    // nothing to remove. The reset makes a second call harmless.
    if (const auto signals = _signals.lock())
        signals->preStateCreate.remove(Listener(this, &PxAtlas::onClear));
    _signals.reset();
}

std::shared_ptr<PxNode> PxAtlas::newNode(double x, double y, double width, double height, bool filled,
                                         const std::string& key, bool rotated) {
    return std::make_shared<PxNode>(PxRect::get(x, y, width, height), this, filled, key, rotated);
}

// --- placement
// ----------------------------------------------------------------------------------------------

std::int32_t PxAtlas::getNextPowerOfTwo(double number) {
    const std::int32_t n = kit::toInt32(number);
    // Zero and negative numbers give 1. Otherwise the result is the smallest power not below the
    // number, so 100 gives 128 and 128 stays 128. The power is counted in 64 bits so that doubling
    // cannot overflow, and results stop at 2^30, the largest power of two an int32 can hold.
    if (n <= 0) return 1;
    std::int64_t power = 1;
    while (power < n) power <<= 1;
    return static_cast<std::int32_t>(std::min<std::int64_t>(power, 0x40000000));
}

// Chooses the cut that leaves the larger remainder in one piece. For a 256 by 256 node and a 100
// by 200 image, 156 is left across and 56 down, so the cut is horizontal and a 156 by 256 area
// stays whole. Equal remainders give the other cut.
bool PxAtlas::needToDivideHorizontally(const PxNode& node, std::int32_t insertWidth,
                                       std::int32_t insertHeight) {
    return (node.get_width() - insertWidth) > (node.get_height() - insertHeight);
}

void PxAtlas::initRoot() {
    const std::int32_t w = _powerOfTwo ? getNextPowerOfTwo(minWidth) : minWidth;
    const std::int32_t h = _powerOfTwo ? getNextPowerOfTwo(minHeight) : minHeight;
    root = newNode(0, 0, w, h);
}

// The shape of the root selects the way in: no left child means an empty atlas, no right child
// means expand can attach a strip directly, and with both present the free leaves are tried before
// the atlas grows.
std::shared_ptr<PxNode> PxAtlas::addNode(const system::PxImageSource& source,
                                         const std::optional<std::string>& key) {
    if (!root) return nullptr;  // destroyed
    const auto resolved = system::PxAssets::resolveKey(source, key);
    if (!resolved) return nullptr;
    // The key alone decides: an image added under a key already in use is not compared or drawn,
    // and the existing node is returned.
    if (const auto found = nodes.find(*resolved); found != nodes.end()) return found->second;
    const auto image = system::PxAssets::resolveBitmapData(source);
    if (!image) return nullptr;
    if (!root->left) return insertFirstNodeInRoot(image, *resolved);
    if (!root->right) return expand(image, *resolved);
    if (auto node = tryInsert(image, *resolved)) return node;
    // expand needs a root without a right child, so the full tree is first hung under a new root
    // of the same size.
    wrapRoot();
    return expand(image, *resolved);
}

std::shared_ptr<PxNode> PxAtlas::getNode(const std::string& nodeName) const {
    const auto found = nodes.find(nodeName);
    return found == nodes.end() ? nullptr : found->second;
}

std::shared_ptr<PxNode> PxAtlas::insertFirstNodeInRoot(const std::shared_ptr<kit::BitmapData>& image,
                                                       const std::string& key) {
    if (root->left) return nullptr;
    // The border is added once to each dimension, so it lies to the right of and below the image,
    // which itself starts at the node's corner.
    const std::int32_t w = image->width() + border;
    const std::int32_t h = image->height() + border;
    // The root has no children yet and can be resized in place. With minimums of 128, border 1 and
    // a 200 by 100 image, the node needs 201 by 101 and the root becomes 201 by 128, or 256 by 128
    // in power-of-two mode.
    std::int32_t rootWidth = std::max(minWidth, w);
    std::int32_t rootHeight = std::max(minHeight, h);
    if (_powerOfTwo) {
        rootWidth = getNextPowerOfTwo(rootWidth);
        rootHeight = getNextPowerOfTwo(rootHeight);
    }
    // A maximum below 1 sets no limit. The test comes before the root is changed, so a refused
    // image leaves the tree as it was.
    if ((maxWidth >= 1 && rootWidth > maxWidth) || (maxHeight >= 1 && rootHeight > maxHeight)) return nullptr;
    root->set_width(rootWidth);
    root->set_height(rootHeight);
    return divideNode(root, w, h, needToDivideHorizontally(*root, w, h), image, key, false);
}

// Best fit: among the empty nodes that can take the size, the one with the smallest area wins,
// which keeps large areas free for large images. On equal areas the first one met stays, and left
// children are met before right ones.
std::shared_ptr<PxNode> PxAtlas::findNodeToInsert(std::int32_t insertWidth, std::int32_t insertHeight) const {
    std::shared_ptr<PxNode> best;
    // 1 with an unlimited side: then no free leaf is ever chosen and every image grows the atlas.
    std::int64_t bestArea = std::int64_t(maxWidth) * maxHeight + 1;
    // Holds the right siblings put off while the walk goes down the left side. A child whose
    // canPlace refuses the size is skipped together with everything below it.
    std::vector<std::shared_ptr<PxNode>> stack;
    std::shared_ptr<PxNode> node = root;
    while (node) {
        if (node->get_isEmpty() && node->canPlace(insertWidth, insertHeight)) {
            const std::int64_t area = areaOf(*node);
            if (area < bestArea) {
                best = node;
                bestArea = area;
            }
        }
        const bool canLeft = node->left && node->left->canPlace(insertWidth, insertHeight);
        const bool canRight = node->right && node->right->canPlace(insertWidth, insertHeight);
        if (canLeft && canRight) {
            stack.push_back(node->right);
            node = node->left;
        } else if (canLeft) {
            node = node->left;
        } else if (canRight) {
            node = node->right;
        } else if (!stack.empty()) {
            node = stack.back();
            stack.pop_back();
        } else {
            node = nullptr;
        }
    }
    return best;
}

// Places the image in existing free space only; null tells addNode that the atlas has to grow.
std::shared_ptr<PxNode> PxAtlas::tryInsert(const std::shared_ptr<kit::BitmapData>& image,
                                           const std::string& key) {
    std::int32_t w = image->width() + border;
    std::int32_t h = image->height() + border;
    auto node = findNodeToInsert(w, h);
    bool turned = false;
    if (allowRotation) {
        const auto turnedNode = findNodeToInsert(h, w);
        // The turned position must be strictly smaller in area, so an upright fit is kept on a
        // tie. A 30 by 10 image without border misses a 12 by 40 leaf upright but fits it turned
        // as 10 by 30, and the swapped w and h then describe the node.
        if (turnedNode && (!node || areaOf(*turnedNode) < areaOf(*node))) {
            node = turnedNode;
            std::swap(w, h);
            turned = true;
        }
    }
    if (!node) return nullptr;
    return divideNode(node, w, h, needToDivideHorizontally(*node, w, h), image, key, turned);
}

// Splits a node in two steps: first into a strip and the rest, then the strip into the image's
// place and what is left of it. Cutting 201 by 101 horizontally from a 256 by 128 node at (0, 0)
// gives a 201 by 128 strip and a free 55 by 128 node at x 201; the strip then holds the image's
// node and a free 201 by 27 node at y 101.
std::shared_ptr<PxNode> PxAtlas::divideNode(const std::shared_ptr<PxNode>& node, std::int32_t insertWidth,
                                            std::int32_t insertHeight, bool horizontally,
                                            const std::shared_ptr<kit::BitmapData>& image,
                                            const std::optional<std::string>& imageKey, bool turned) {
    if (!node) return nullptr;
    const std::int32_t x = node->get_x(), y = node->get_y();
    const std::int32_t w = node->get_width(), h = node->get_height();
    std::shared_ptr<PxNode> first, second, grandchild2;
    if (horizontally) {
        first = newNode(x, y, insertWidth, h);
        // A remainder of zero size makes no node. The right child can therefore be null, and on
        // the root addNode takes that as the sign to call expand.
        if (w - insertWidth > 0) second = newNode(x + insertWidth, y, w - insertWidth, h);
        if (first->get_height() - insertHeight > 0)
            grandchild2 = newNode(x, y + insertHeight, insertWidth, first->get_height() - insertHeight);
    } else {
        first = newNode(x, y, w, insertHeight);
        if (h - insertHeight > 0) second = newNode(x, y + insertHeight, w, h - insertHeight);
        if (first->get_width() - insertWidth > 0)
            grandchild2 = newNode(x + insertWidth, y, first->get_width() - insertWidth, insertHeight);
    }
    // Without a key this node is an unfilled placeholder; expandRoot and set_powerOfTwo put the
    // old tree in its place.
    const auto grandchild1 =
        newNode(x, y, insertWidth, insertHeight, imageKey.has_value(), imageKey.value_or(""), turned);
    first->left = grandchild1;
    first->right = grandchild2;
    node->left = first;
    node->right = second;

    // Calls that only reshape the tree pass no image and leave the bitmap and the key table
    // untouched.
    if (imageKey && image) {
        // The bitmap has to reach the root's size before drawing, since the new node may lie
        // outside the old one.
        expandBitmapData();
        const kit::Point at(grandchild1->get_x(), grandchild1->get_y());
        if (turned) {
            kit::Matrix matrix;
            matrix.identity();
            // The quarter turn maps (x, y) to (-y, x), which puts the image left of the origin;
            // adding its height to the x offset brings it back. A 30 by 10 image for a node at
            // (50, 20) ends up covering x 50 to 60 and y 20 to 50.
            matrix.rotate(0.5 * std::numbers::pi);
            matrix.translate(image->height() + at.x, at.y);
            _bitmapData->draw(*image, &matrix);
        } else {
            _bitmapData->copyPixels(*image, image->rect(), at);
        }
        addNodeToAtlasFrames(grandchild1);
        nodes[*imageKey] = grandchild1;
    }
    return grandchild1;
}

// The new root has the old one's size and no right child, the state expand requires. Node
// positions do not change.
void PxAtlas::wrapRoot() {
    const auto old = root;
    root = newNode(0, 0, old->get_width(), old->get_height());
    root->left = old;
}

// Replaces the root by a larger one with the old tree in its top left corner, so the positions of
// placed nodes stay valid. Neither side may be smaller than before when the other grows; callers
// pass the old size for a side that should stay. With decide set, the horizontally argument is
// ignored and the cut follows from the sizes.
void PxAtlas::expandRoot(std::int32_t newWidth, std::int32_t newHeight, bool horizontally, bool decide) {
    if (newWidth <= root->get_width() && newHeight <= root->get_height()) return;
    const auto old = root;
    root = newNode(0, 0, newWidth, newHeight);
    if (decide) horizontally = needToDivideHorizontally(*root, old->get_width(), old->get_height());
    divideNode(root, old->get_width(), old->get_height(), horizontally);
    // divideNode has just made a placeholder here with the old root's position and size; the old
    // tree takes its place.
    root->left->left = old;
}

// Grows the atlas to the right or downwards, whichever gives the smaller total area within the
// limits, and places the image in the added strip. Returns null, with the tree unchanged, when no
// direction fits.
std::shared_ptr<PxNode> PxAtlas::expand(const std::shared_ptr<kit::BitmapData>& image,
                                        const std::string& key) {
    if (root->right) return nullptr;
    struct Candidate {
        std::int64_t width = 0, height = 0, area = 0;
        bool usable = false;
        bool turned = false;
    };
    const std::int32_t W = image->width() + border;
    const std::int32_t H = image->height() + border;
    const std::int32_t rw = root->get_width();
    const std::int32_t rh = root->get_height();
    // Describes the atlas as it would be after growing, rounded to powers of two where asked, so
    // limits and areas are compared on the final size. The 64-bit sums keep large sizes from
    // overflowing; a maximum of 0 or below sets no limit.
    const auto make = [&](std::int64_t width, std::int64_t height, bool turned) {
        Candidate c;
        c.width = _powerOfTwo ? getNextPowerOfTwo(double(width)) : width;
        c.height = _powerOfTwo ? getNextPowerOfTwo(double(height)) : height;
        c.turned = turned;
        c.usable = (!turned || allowRotation) && (maxWidth <= 0 || c.width <= maxWidth) &&
                   (maxHeight <= 0 || c.height <= maxHeight);
        c.area = c.width * c.height;
        return c;
    };
    Candidate right = make(std::int64_t(rw) + W, std::max(rh, H), false);
    Candidate bottom = make(std::max(rw, W), std::int64_t(rh) + H, false);
    Candidate turnedRight, turnedBottom;
    if (allowRotation) {
        turnedRight = make(std::int64_t(rw) + H, std::max(rh, W), true);
        turnedBottom = make(std::max(rw, H), std::int64_t(rh) + W, true);
    }
    if (!right.usable && !bottom.usable && !turnedRight.usable && !turnedBottom.usable) return nullptr;
    // In each direction the turned image replaces the upright one only when it is strictly smaller
    // in area or the upright one breaks a limit.
    if (turnedRight.usable && (!right.usable || right.area > turnedRight.area)) right = turnedRight;
    if (turnedBottom.usable && (!bottom.usable || bottom.area > turnedBottom.area)) bottom = turnedBottom;
    // An unusable direction is made one larger than the other so that the comparison below rejects
    // it. Both cannot be unusable here, because the return above has dealt with that case. On
    // equal areas the atlas grows to the right.
    if (!right.usable) right.area = bottom.area + 1;
    if (!bottom.usable) bottom.area = right.area + 1;

    const Candidate& chosen = bottom.area >= right.area ? right : bottom;
    const std::int32_t nw = chosen.turned ? H : W;
    const std::int32_t nh = chosen.turned ? W : H;
    // Grown first to the exact size needed, so that root->right is the strip beside or below the
    // old content and the image can go into its corner.
    if (&chosen == &right)
        expandRoot(rw + nw, std::max(rh, nh), true);
    else
        expandRoot(std::max(rw, nw), rh + nh, false);
    const auto node = divideNode(root->right, nw, nh, true, image, key, chosen.turned);
    // The second growth adds the power-of-two padding and does nothing without that mode. Adding
    // 64 by 64 to a 128 by 128 root with no border, both directions come to 32768, so right is
    // taken: the root becomes 192 by 128, then 256 by 128, with a free 64 by 128 node at the end.
    expandRoot(static_cast<std::int32_t>(chosen.width), static_cast<std::int32_t>(chosen.height), false,
               true);
    return node;
}

void PxAtlas::expandBitmapData() {
    const std::int32_t w = root->get_width();
    const std::int32_t h = root->get_height();
    // Most insertions into free space do not change the root's size, and then the bitmap is kept
    // as it is.
    if (_bitmapData && _bitmapData->width() == w && _bitmapData->height() == h) return;
    auto grown = std::make_shared<kit::BitmapData>(w, h, true, 0);
    const auto old = _bitmapData;
    // The old pixels go to (0, 0) because growth keeps the old tree in the top left corner, so
    // they still match their nodes.
    if (old) grown->copyPixels(*old, old->rect(), kit::Point(0, 0));
    // The setter hands the graphic the new bitmap before the old one goes.
    set_bitmapData(grown);
    if (old) old->dispose();
}

// --- frames and graphic ------------------------------------------------------------------------------------

void PxAtlas::addNodeToAtlasFrames(const std::shared_ptr<PxNode>& node) {
    // Nothing is registered until a graphic and its atlas collection exist; nodes placed before
    // that are caught up by getAtlasFrames.
    if (!_graphic || !node || !node->filled) return;
    const auto collection = _graphic->get_atlasFrames();
    if (!collection || collection->framesHash.count(node->key)) return;
    // The border belongs to the node but not to the image, so it is taken off again. For a turned
    // 30 by 10 image the region is 10 by 30 as it lies in the atlas, the source size is swapped
    // back to 30 by 10, and the angle of -90 undoes the turn made in divideNode.
    const double w = node->get_width() - border;
    const double h = node->get_height() - border;
    collection->addAtlasFrame(PxRect::get(node->get_x(), node->get_y(), w, h),
                              node->rotated ? PxPoint::get(h, w) : PxPoint::get(w, h), PxPoint::get(0, 0),
                              node->key, node->rotated ? -90 : 0);
}

std::shared_ptr<PxGraphic> PxAtlas::get_graphic() {
    if (_graphic) return _graphic;
    // Nothing can be made before the first image has created the bitmap. The graphic is then
    // cached under the atlas name, the key clear and destroy remove it by, and shares the atlas's
    // bitmap rather than a clone.
    if (!_bitmapData || !PxG::bitmap) return nullptr;
    _graphic = PxG::bitmap->add(_bitmapData, false, name);
    if (_graphic) _graphic->persist = _persist;
    return _graphic;
}

std::shared_ptr<frames::PxAtlasFrames> PxAtlas::getAtlasFrames() {
    const auto graphic = get_graphic();
    if (!graphic) return nullptr;
    auto collection = graphic->get_atlasFrames();
    if (!collection) collection = frames::PxAtlasFrames::create(graphic);
    // All nodes are offered on every call; those whose key the collection already has are skipped
    // in addNodeToAtlasFrames.
    for (const auto& [key, node] : nodes) addNodeToAtlasFrames(node);
    return collection;
}

// --- life cycle --------------------------------------------------------------------------------------------

void PxAtlas::deleteSubtree(const std::shared_ptr<PxNode>& node) {
    if (!node) return;
    // Depth first with a stack: a long chain of wrapped roots must not exhaust the call stack.
    std::vector<std::shared_ptr<PxNode>> pending{node};
    while (!pending.empty()) {
        const auto next = pending.back();
        pending.pop_back();
        // The children are collected before destroy runs, so the walk does not depend on what a
        // destroyed node still holds.
        if (next->left) pending.push_back(next->left);
        if (next->right) pending.push_back(next->right);
        next->destroy();
    }
}

// Empties the atlas but keeps it usable: a new root is made from the minimum size and the state
// listener stays hooked. After destroy there is no root and the call does nothing.
void PxAtlas::clear() {
    if (!root) return;
    deleteSubtree(root);
    initRoot();
    if (PxG::bitmap) PxG::bitmap->removeByKey(name);
    set_bitmapData(nullptr);
    nodes.clear();
    _graphic = nullptr;
}

void PxAtlas::destroy() {
    _tempStorage.reset();
    deleteSubtree(root);
    // A null root marks the atlas as destroyed; addNode then returns null and the size setters no
    // longer grow anything.
    root = nullptr;
    if (PxG::bitmap) PxG::bitmap->removeByKey(name);
    set_bitmapData(nullptr);
    nodes.clear();
    _graphic = nullptr;
    unhook();
}

void PxAtlas::onClear(std::shared_ptr<PxState>) {
    // An atlas that does not persist goes at every state change. A persistent one goes only when
    // its graphic exists and is no longer in use; if no graphic was ever asked for, it stays.
    if (!_persist || (_graphic && _graphic->get_useCount() <= 0)) destroy();
}

// --- limits ------------------------------------------------------------------------------------------------

std::int32_t PxAtlas::set_minWidth(std::int32_t value) {
    // A value above the maximum is ignored, and the returned minimum shows whether it was taken.
    // An accepted value larger than the present width also asks set_width to grow the root.
    if (value <= maxWidth) {
        minWidth = value;
        if (value > get_width()) set_width(value);
    }
    return minWidth;
}

std::int32_t PxAtlas::set_minHeight(std::int32_t value) {
    if (value <= maxHeight) {
        minHeight = value;
        if (value > get_height()) set_height(value);
    }
    return minHeight;
}

std::int32_t PxAtlas::set_maxWidth(std::int32_t value) {
    // The maximum cannot drop below the minimum or below what the root already occupies; such a
    // value leaves the old limit in place.
    if (value >= minWidth && (!root || value >= root->get_width())) maxWidth = value;
    return maxWidth;
}

std::int32_t PxAtlas::set_maxHeight(std::int32_t value) {
    if (value >= minHeight && (!root || value >= root->get_height())) maxHeight = value;
    return maxHeight;
}

// Only growth has an effect, and only within maxWidth after rounding. The tree alone changes here;
// the bitmap follows when divideNode next places an image. The result is the requested width,
// rounded where that applied, and not necessarily the root's width.
std::int32_t PxAtlas::set_width(std::int32_t value) {
    if (value > get_width()) {
        if (_powerOfTwo) value = getNextPowerOfTwo(value);
        if (value <= maxWidth && root) expandRoot(value, root->get_height(), false);
    }
    return value;
}

std::int32_t PxAtlas::set_height(std::int32_t value) {
    if (value > get_height()) {
        if (_powerOfTwo) value = getNextPowerOfTwo(value);
        if (value <= maxHeight && root) expandRoot(root->get_width(), value, false);
    }
    return value;
}

bool PxAtlas::set_powerOfTwo(bool value) {
    // Only switching the mode on with a tree present needs work: a 192 by 100 root has to become
    // 256 by 128. Switching it off keeps the present size and just stores the flag.
    if (value && value != _powerOfTwo && root) {
        const std::int32_t nw = getNextPowerOfTwo(root->get_width());
        const std::int32_t nh = getNextPowerOfTwo(root->get_height());
        if (nw != root->get_width() || nh != root->get_height()) {
            // Refused as a whole when a rounded side would pass its limit; neither the flag nor
            // the root has been touched yet.
            if ((maxWidth > 0 && maxWidth < nw) || (maxHeight > 0 && maxHeight < nh)) return false;
            const auto old = root;
            root = newNode(0, 0, nw, nh);
            // An empty root is simply replaced. One with content is placed in the top left corner
            // of the new root, the way expandRoot does it.
            if (old->left) {
                divideNode(root, old->get_width(), old->get_height(),
                           needToDivideHorizontally(*root, old->get_width(), old->get_height()));
                root->left->left = old;
            }
        }
    }
    _powerOfTwo = value;
    return value;
}

bool PxAtlas::set_persist(bool value) {
    // Passed on to a graphic that already exists; one made later gets the stored value in
    // get_graphic.
    if (_graphic) _graphic->persist = value;
    _persist = value;
    return value;
}

const std::shared_ptr<kit::BitmapData>& PxAtlas::set_bitmapData(
    const std::shared_ptr<kit::BitmapData>& value) {
    // A null value clears only the atlas's own reference and is not passed to the graphic, which
    // clear and destroy have the cache remove by name.
    if (value && _graphic) _graphic->set_bitmap(value);
    _bitmapData = value;
    return _bitmapData;
}

// --- tile sheets, batches and export -----------------------------------------------------------------------

std::shared_ptr<frames::PxTileFrames> PxAtlas::addNodeWithSpacesAndBorders(
    const system::PxImageSource& source, const std::optional<std::string>& key,
    const std::shared_ptr<PxPoint>& tileSize, const std::shared_ptr<PxPoint>& tileSpacing,
    const std::shared_ptr<PxPoint>& tileBorder, const std::shared_ptr<PxRect>& region) {
    const auto resolved = system::PxAssets::resolveKey(source, key);
    if (!resolved || !tileSize) return nullptr;
    // The layout is part of the key, so one image can be stored with several tile sizes or
    // spacings, and a repeated call finds its node without padding the image again.
    const std::string sheetKey =
        IPxBitmapCache::keyWithSpacesAndBorders(*resolved, tileSize, tileSpacing, tileBorder, region);
    auto node = getNode(sheetKey);
    if (!node) {
        const auto image = system::PxAssets::resolveBitmapData(source);
        if (!image) return nullptr;
        const auto padded =
            util::PxBitmapDataUtil::addSpacesAndBorders(image, tileSize, tileSpacing, tileBorder, region);
        node = addNode(padded, sheetKey);
        if (!node) return nullptr;
    }
    // This changes the caller's point: 16 by 16 with a border of 1 becomes 18 by 18. It has to
    // come after the key and the padding, which both use the size without border.
    if (tileBorder) tileSize->set(tileSize->x + 2 * tileBorder->x, tileSize->y + 2 * tileBorder->y);
    return node->getTileFrames(tileSize, tileSpacing, tileBorder);
}

PxAtlas& PxAtlas::createQueue() {
    // Starts an empty queue; records still waiting in an earlier one are discarded.
    _tempStorage.emplace();
    return *this;
}

PxAtlas& PxAtlas::addToQueue(const std::shared_ptr<kit::BitmapData>& image, const std::string& key) {
    // The queue is made on demand, so createQueue need not come first. Nothing is placed before
    // generateFromQueue.
    if (!_tempStorage) _tempStorage.emplace();
    _tempStorage->push_back({image, key});
    return *this;
}

PxAtlas& PxAtlas::generateFromQueue() {
    if (_tempStorage) addFromAtlasObjects(*_tempStorage);
    return *this;
}

PxAtlas* PxAtlas::addNodes(const std::vector<std::shared_ptr<kit::BitmapData>>& images,
                           const std::vector<std::string>& keys) {
    // Each image needs its key, so lists of different length are refused before anything changes.
    // Otherwise the new records replace whatever was still queued.
    if (images.size() != keys.size()) return nullptr;
    _tempStorage.emplace();
    for (std::size_t i = 0; i < images.size(); ++i) _tempStorage->push_back({images[i], keys[i]});
    addFromAtlasObjects(*_tempStorage);
    return this;
}

void PxAtlas::addFromAtlasObjects(std::vector<PxAtlasQueueRecord>& records) {
    // Large images go first, while there is still room to cut from, and small ones fill the gaps.
    // The stable sort keeps equal ones in their queued order.
    std::stable_sort(
        records.begin(), records.end(),
        [this](const PxAtlasQueueRecord& a, const PxAtlasQueueRecord& b) { return bitmapSorter(a, b) < 0; });
    // The list may be the queue itself, which the placement below must not see change.
    const std::vector<PxAtlasQueueRecord> sorted = records;
    // The result of addNode is not looked at, so an image that finds no place is passed over;
    // getNode tells afterwards whether a key was placed.
    for (const auto& record : sorted) addNode(record.bmd, record.keyStr);
    // When records is the queue itself, this ends its life, so the reference must not be used
    // after this line.
    _tempStorage.reset();
}

// A negative result puts a first. Without rotation wider comes first, then taller; with rotation
// the area decides, as either side may end up as the width. So 20 by 20 goes before 10 by 50
// without rotation, but after it with rotation, 400 against 500. A missing bitmap counts as 0 by 0
// and sorts last.
std::int32_t PxAtlas::bitmapSorter(const PxAtlasQueueRecord& a, const PxAtlasQueueRecord& b) const {
    const auto width = [](const PxAtlasQueueRecord& r) { return r.bmd ? r.bmd->width() : 0; };
    const auto height = [](const PxAtlasQueueRecord& r) { return r.bmd ? r.bmd->height() : 0; };
    if (allowRotation) {
        const std::int64_t difference =
            std::int64_t(width(b)) * height(b) - std::int64_t(width(a)) * height(a);
        return difference < 0 ? -1 : difference > 0 ? 1 : 0;
    }
    if (width(a) != width(b)) return width(b) - width(a);
    return height(b) - height(a);
}

std::string PxAtlas::getLibGdxData() const {
    std::string text = "\n" + name + "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (const auto& [key, node] : nodes) {
        // A turned node is stored with its sides swapped, so they are swapped back here: a node of
        // 10 by 30 is written as 30, 10 with rotate set to true.
        const std::int32_t a = node->rotated ? node->get_height() : node->get_width();
        const std::int32_t b = node->rotated ? node->get_width() : node->get_height();
        const std::string size = std::to_string(a) + ", " + std::to_string(b);
        text += key + "\n  rotate: " + (node->rotated ? "true" : "false") +
                "\n  xy: " + std::to_string(node->get_x()) + ", " + std::to_string(node->get_y()) +
                "\nsize: " + size + "\norig: " + size + "\n  offset: 0, 0\n  index: -1\n";
    }
    return text;
}

}  // namespace pxe::graphics::atlas
