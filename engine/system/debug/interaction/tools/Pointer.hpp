// Pointer: selects game objects by a click or a dragged rectangle (Control adds or removes).
#pragma once

#include <memory>
#include <vector>

#include "engine/PxObject.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/system/debug/interaction/tools/Tool.hpp"

namespace pxe::system::debug::interaction::tools {

// World pixels.
class Pointer : public Tool {
public:
    Tool& init(Interaction& brain) override;
    void update() override;
    void draw() override;

    // The rectangle between start and end point, whichever way it was dragged.
    void calculateSelectionArea();
    void startSelection();
    void stopSelection(bool findItems = true);
    // Ends the rubber band without changing the selection.
    void cancelSelection();
    void updateConsoleSelection() {}
    void handleItemAddition(const std::vector<std::shared_ptr<PxObject>>& items);

    bool selectionHappening() const { return _selectionHappening; }
    const math::PxRect& selectionArea() const { return *_selectionArea; }

private:
    std::shared_ptr<math::PxPoint> _selectionStartPoint = std::make_shared<math::PxPoint>();
    std::shared_ptr<math::PxPoint> _selectionEndPoint = std::make_shared<math::PxPoint>();
    bool _selectionHappening = false;
    bool _selectionCancelled = false;
    std::shared_ptr<math::PxRect> _selectionArea = std::make_shared<math::PxRect>();
    std::vector<std::shared_ptr<PxObject>> _itemsInSelectionArea;
};

}  // namespace pxe::system::debug::interaction::tools
