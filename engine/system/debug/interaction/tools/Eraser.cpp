// Eraser: killing the selection, and taking it out of the state's groups with Shift.
#include "engine/system/debug/interaction/tools/Eraser.hpp"

#include "engine/PxG.hpp"
#include "engine/system/debug/interaction/Interaction.hpp"

namespace pxe::system::debug::interaction::tools {

// Kills the selected objects and, when Shift is held, also takes them out of the current state's
// group tree. Delete does this from update whether or not the tool is active, while choosing the
// tool does it once and switches it off again. Both ways end in doDeletion, which empties the
// selection afterwards.
Tool& Eraser::init(Interaction& brain) {
    Tool::init(brain);
    _name = "Eraser";
    return *this;
}

void Eraser::update() {
    // Shift is read in the step that reacts to the release of Delete, not when Delete goes down.
    if (_brain->keyJustPressed(Interaction::KEY_DELETE))
        doDeletion(_brain->keyPressed(Interaction::KEY_SHIFT));
}

void Eraser::activate() {
    doDeletion(_brain->keyPressed(Interaction::KEY_SHIFT));
    _brain->setActiveTool(nullptr);
}

void Eraser::doDeletion(bool remove) {
    if (!_brain->selectedItems) return;
    findAndDelete(_brain->selectedItems, remove);
    // Comes last because findAndDelete walks this same selection.
    _brain->clearSelection();
}

void Eraser::findAndDelete(const std::shared_ptr<group::PxBaseTypedGroup>& group, bool remove) {
    if (!group) return;
    for (std::size_t i = 0; i < group->slotCount(); ++i) {
        const auto member = group->basicMember(i);
        if (!member || std::dynamic_pointer_cast<group::PxBaseTypedGroup>(member)) continue;
        member->kill();
        if (remove) removeFromMemory(member, PxG::get_state());
    }
}

void Eraser::removeFromMemory(const std::shared_ptr<PxBasic>& object,
                              const std::shared_ptr<group::PxBaseTypedGroup>& parent) {
    if (!parent) return;
    for (std::size_t i = 0; i < parent->slotCount(); ++i) {
        const auto member = parent->basicMember(i);
        if (!member) continue;
        if (const auto inner = std::dynamic_pointer_cast<group::PxBaseTypedGroup>(member)) {
            removeFromMemory(object, inner);
        } else if (member == object) {
            // The walk goes on after a match, so an object held by several groups is removed from
            // each one reached.
            parent->removeBasic(object);
        }
    }
}

}  // namespace pxe::system::debug::interaction::tools
