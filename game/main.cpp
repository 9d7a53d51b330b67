// The pikon executable: registers the embedded assets, opens the window and shows the kit's test pattern.
#include <memory>

#include "kit/Assets.hpp"
#include "kit/Sprite.hpp"
#include "kit/TextField.hpp"
#include "kit/WindowStage.hpp"
#include "pikon_assets.hpp"

namespace {

// Colour bars, a frame and the game's name: enough to see that drawing, text and presentation work.
void addTestPattern(kit::Stage& stage) {
    auto pattern = std::make_shared<kit::Sprite>();
    kit::Graphics& g = pattern->graphics();
    const std::uint32_t bars[] = {0xE04040, 0xE0A040, 0xE0E040, 0x40C060, 0x4080E0, 0x8050C0};
    const double barWidth = 832.0 / 6;
    for (int i = 0; i < 6; ++i) {
        g.beginFill(bars[i]);
        g.drawRect(i * barWidth, 300, barWidth, 180);
        g.endFill();
    }
    g.lineStyle(4, 0xFFFFFF);
    g.drawRect(16, 16, 800, 268);
    g.lineStyle();
    stage.addChild(pattern);

    auto title = std::make_shared<kit::TextField>();
    title->setEmbedFonts(true);
    kit::TextFormat format("Pixel Eight", 32, 0xFFFFFF);
    format.align = kit::TextFormatAlign::CENTER;
    title->setDefaultTextFormat(format);
    title->setWidth(832);
    title->setHeight(48);
    title->setText("Pikon");
    title->setY(126);
    stage.addChild(title);
}

}  // namespace

int main() {
    kit::Assets::registerLibrary(pikon_assets_files());
    auto stage = kit::WindowStage::open();
    if (!stage) return 1;
    stage->setScaleMode(kit::StageScaleMode::NO_SCALE);
    stage->setAlign(kit::StageAlign::TOP_LEFT);
    addTestPattern(*stage);
    return stage->run();
}
