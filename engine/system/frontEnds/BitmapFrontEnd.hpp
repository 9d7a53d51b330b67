// BitmapFrontEnd: the graphics cache's hooks in the frame loop (PxG::bitmap).
#pragma once

namespace pxe::system::frontEnds {

// Holds only what the frame loop calls. The graphics-cache package fills these in with the cache itself;
// the hooks are virtual so that a test can stand in for the cache.
class BitmapFrontEnd {
public:
    virtual ~BitmapFrontEnd() = default;

    // On every state switch: drops the graphics no longer in use.
    virtual void clearCache() {}
    // On every game reset: drops every graphic.
    virtual void reset() {}
    // After a window resize: restores graphics whose pixels were dropped.
    virtual void onContext() {}
    // The asset library changed: reloads asset-backed graphics.
    virtual void onAssetsReload() {}
};

}  // namespace pxe::system::frontEnds
