// CompletionListEntry: the row's background and label.
#include "engine/system/debug/completion/CompletionListEntry.hpp"

#include "engine/system/debug/DebuggerUtil.hpp"

namespace pxe::system::debug::completion {

// Builds one row from two layers, the background first so that the label is drawn over it, and
// lets both be changed in place afterwards. The background images are made on the first call and
// reused by later rows, so selecting a row only swaps which image it shows.
std::shared_ptr<CompletionListEntry> CompletionListEntry::create() {
    auto entry = std::make_shared<CompletionListEntry>();
    initBitmapDatas();
    entry->background = std::make_shared<kit::Bitmap>(normalBitmapData);
    entry->addChild(entry->background);
    entry->label = DebuggerUtil::createTextField();
    entry->label->setX(GUTTER);
    entry->addChild(entry->label);
    return entry;
}

void CompletionListEntry::initBitmapDatas() {
    if (!normalBitmapData)
        normalBitmapData = std::make_shared<kit::BitmapData>(WIDTH, HEIGHT, true, COLOR_NORMAL);
    if (!highlightBitmapData)
        highlightBitmapData = std::make_shared<kit::BitmapData>(WIDTH, HEIGHT, true, COLOR_HIGHLIGHT);
}

void CompletionListEntry::setItem(const std::string& text) {
    label->setText(text);
    if (label->width() > WIDTH) {
        label->setAutoSize(kit::TextFieldAutoSize::NONE);
        label->setWidth(WIDTH);
    }
}

bool CompletionListEntry::set_selected(bool value) {
    // The swap is skipped when the value stays the same, which works because create starts a row
    // on the normal image with selected false.
    if (value != selected) background->setBitmapData(value ? highlightBitmapData : normalBitmapData);
    return selected = value;
}

}  // namespace pxe::system::debug::completion
