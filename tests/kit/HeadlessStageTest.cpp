// The headless stage: frame pacing on the fake clock, focus, resize, display states and injected input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/Bitmap.hpp"
#include "kit/HeadlessStage.hpp"
#include "kit/KeyboardEvent.hpp"
#include "kit/Lib.hpp"
#include "kit/MouseEvent.hpp"
#include "kit/Sprite.hpp"

namespace {

// Records the stage events it hears, with the stage clock at each.
struct Log {
    std::vector<std::string> types;
    // Runs in step with types: one listener call appends to both, so times[i] is the clock at
    // types[i].
    std::vector<std::int32_t> times;
    void listen(kit::Stage& stage, std::initializer_list<const char*> which) {
        // Each listener keeps a raw pointer to this log, so the log must stay at its address for
        // as long as the stage can still dispatch to it.
        for (const char* t : which)
            stage.addEventListener(t, [this](kit::Event& e) {
                types.push_back(e.type());
                // The timer read here belongs to the newest live stage, so the times fit this
                // stage only while no later one exists.
                times.push_back(kit::Lib::getTimer());
            });
    }
    int count(const std::string& type) const {
        return static_cast<int>(std::count(types.begin(), types.end(), type));
    }
};

TEST(HeadlessStage, RunsFramesAtTheFrameRateOfTheFakeClock) {
    auto stage = kit::HeadlessStage::create();
    Log log;
    log.listen(*stage, {kit::Event::ENTER_FRAME, kit::Event::FOCUS_IN, kit::Event::FOCUS_OUT});
    EXPECT_EQ(stage->frameRate(), 60);

    stage->nextFrame();  // the first frame comes at once, after the start's focusIn
    ASSERT_EQ(log.types, (std::vector<std::string>{"focusIn", "enterFrame"}));
    // Index 1 is the enterFrame, index 0 being the focusIn. Nothing has advanced the clock yet, so
    // it still reads 0.
    EXPECT_EQ(log.times[1], 0);

    // advance() returns the number of frames it ran. The frame at time 0 came from nextFrame(),
    // which is why the log holds 61 and not 60.
    EXPECT_EQ(stage->advance(1000), 60);
    EXPECT_EQ(log.count("enterFrame"), 61);
    EXPECT_EQ(log.times.back(), 1000) << "the 60th frame after the first is due at 1000 ms exactly";
    // The second frame is due at 1000 / 60 = 16.67 ms, which the whole-millisecond timer shows as
    // 16.
    EXPECT_EQ(log.times[2], 16) << "frames carry their own due time, not the end of the advance";

    stage->setFrameRate(10);  // what the engine does while focus is lost
    // At 10 frames per second the step is 100 ms, counted from the last frame at 1000: 1100, 1200
    // and so on up to 2000.
    EXPECT_EQ(stage->advance(1000), 10);
    EXPECT_EQ(log.times.back(), 2000);
    // The next frame is due at 2100, one millisecond beyond this advance. No frame runs, yet the
    // clock still moves on to 2099.
    EXPECT_EQ(stage->advance(99), 0);
    EXPECT_EQ(log.count("focusIn"), 1) << "exactly one focusIn at start";
    EXPECT_EQ(kit::Lib::getTimer(), 2099);
}

TEST(HeadlessStage, SendsFocusChangesOnlyWhenTheyChange) {
    auto stage = kit::HeadlessStage::create();
    Log log;
    log.listen(*stage, {kit::Event::FOCUS_IN, kit::Event::FOCUS_OUT});
    stage->focusIn();  // starts the stage: its own focusIn, nothing more
    stage->focusOut();
    // Focus is already lost, so this repeat must add no second focusOut to the list.
    stage->focusOut();
    stage->focusIn();
    EXPECT_EQ(log.types, (std::vector<std::string>{"focusIn", "focusOut", "focusIn"}));
}

TEST(HeadlessStage, ReportsResizesButNeverZero) {
    auto stage = kit::HeadlessStage::create(832, 480);
    Log log;
    log.listen(*stage, {kit::Event::RESIZE});
    stage->windowResized(0, 0);  // minimised
    // One zero side is enough for the whole report to be ignored, and the stage keeps its earlier
    // size.
    stage->windowResized(832, 0);
    EXPECT_EQ(log.count("resize"), 0);
    EXPECT_EQ(stage->stageWidth(), 832);

    stage->windowResized(1000, 600);
    EXPECT_EQ(log.count("resize"), 1);
    EXPECT_EQ(stage->stageWidth(), 1000);
    EXPECT_EQ(stage->stageHeight(), 600);

    // Resizing while windowed also sets the size that leaving full screen returns to, 640 x 360
    // below.
    stage->resize(640, 360);
    EXPECT_EQ(stage->stageWidth(), 640);
    // Only sets the size that full screen will take; it sends no resize event itself.
    stage->setScreenSize(1280, 720);
    stage->setDisplayState(kit::StageDisplayState::FULL_SCREEN);
    EXPECT_EQ(stage->stageWidth(), 1280);
    EXPECT_EQ(stage->displayState(), kit::StageDisplayState::FULL_SCREEN);
    stage->setDisplayState(kit::StageDisplayState::NORMAL);
    EXPECT_EQ(stage->stageWidth(), 640);
    EXPECT_EQ(stage->stageHeight(), 360);
    // One event each for windowResized(1000, 600), resize(640, 360), entering full screen and
    // leaving it.
    EXPECT_EQ(log.count("resize"), 4);
}

TEST(HeadlessStage, DeliversInputToStageListeners) {
    auto stage = kit::HeadlessStage::create();
    std::vector<std::string> seen;
    auto keys = [&](kit::Event& e) {
        // The cast is unchecked, so this handler may only be registered for keyboard event types.
        auto& k = static_cast<kit::KeyboardEvent&>(e);
        seen.push_back(e.type() + " " + std::to_string(k.keyCode) + "/" + std::to_string(k.charCode) +
                       (k.ctrlKey ? " ctrl" : ""));
    };
    stage->addEventListener(kit::KeyboardEvent::KEY_DOWN, keys);
    stage->addEventListener(kit::KeyboardEvent::KEY_UP, keys);
    auto mouse = [&](kit::Event& e) {
        auto& m = static_cast<kit::MouseEvent&>(e);
        // The wheel delta and the held mark are written only when set, so an expected string
        // without them also asserts a zero delta and no button held.
        seen.push_back(e.type() + " " + std::to_string(int(m.stageX)) + "," + std::to_string(int(m.stageY)) +
                       (m.delta ? " d" + std::to_string(m.delta) : "") + (m.buttonDown ? " held" : ""));
    };
    for (const char* t :
         {kit::MouseEvent::MOUSE_DOWN, kit::MouseEvent::MOUSE_UP, kit::MouseEvent::RIGHT_MOUSE_DOWN,
          kit::MouseEvent::MIDDLE_MOUSE_UP, kit::MouseEvent::MOUSE_MOVE, kit::MouseEvent::MOUSE_WHEEL})
        stage->addEventListener(t, mouse);
    stage->addEventListener(kit::MouseEvent::MOUSE_LEAVE, [&](kit::Event& e) { seen.push_back(e.type()); });
    stage->addEventListener(kit::JoystickEvent::HAT_MOVE, [&](kit::Event& e) {
        auto& j = static_cast<kit::JoystickEvent&>(e);
        seen.push_back(e.type() + " " + std::to_string(j.device) + " " + std::to_string(int(j.x)) + "," +
                       std::to_string(int(j.y)));
    });

    // The third argument is the Ctrl state. The character stays 'c' (99) and does not become a
    // control code.
    stage->keyDown(67, 'c', true);
    stage->keyUp(67, 'c');
    stage->mouseMove(10, 20);
    stage->mouseDown(11, 21);
    // Between the left button's press and release a move reports the button as held; the move
    // before the press did not.
    stage->mouseMove(12, 22);
    stage->mouseUp(12, 22);
    // A right press must leave buttonDown false: the expected string has no held mark.
    stage->mouseDown(5, 6, kit::MouseButton::RIGHT);
    stage->mouseUp(7, 8, kit::MouseButton::MIDDLE);
    // The wheel call carries no position, so its event takes the last pointer position, 7,8 from
    // the mouse up before it.
    stage->mouseWheel(-2);
    stage->mouseLeave();
    kit::JoystickEvent hat(kit::JoystickEvent::HAT_MOVE, 1, 0, 1, -1);
    stage->joystick(hat);

    EXPECT_EQ(seen, (std::vector<std::string>{"keyDown 67/99 ctrl", "keyUp 67/99", "mouseMove 10,20",
                                              "mouseDown 11,21 held", "mouseMove 12,22 held", "mouseUp 12,22",
                                              "rightMouseDown 5,6", "middleMouseUp 7,8", "mouseWheel 7,8 d-2",
                                              "mouseLeave", "hatMove 1 1,-1"}));
    // Neither the wheel nor mouseLeave resets the stored pointer position.
    EXPECT_EQ(stage->stageMousePosition().x, 7);
}

TEST(HeadlessStage, SendsAddedToStageToObjectsPutUnderIt) {
    auto stage = kit::HeadlessStage::create();
    auto outer = std::make_shared<kit::Sprite>();
    auto inner = std::make_shared<kit::Sprite>();
    // The pair is joined before it reaches the stage, so adding outer later has to notify its
    // descendants as well as itself.
    outer->addChild(inner);
    int added = 0;
    inner->addEventListener(kit::Event::ADDED_TO_STAGE, [&](kit::Event&) { ++added; });
    EXPECT_FALSE(inner->onStage());
    stage->addChild(outer);
    EXPECT_EQ(added, 1);
    EXPECT_TRUE(inner->onStage());
}

// A named sprite with a filled box, at (x, y) in its parent.
std::shared_ptr<kit::Sprite> box(const char* name, double x, double y, double w, double h) {
    auto s = std::make_shared<kit::Sprite>();
    s->setName(name);
    s->graphics().beginFill(0xFFFFFF);
    // The box starts at the sprite's own origin, so setX and setY place its top left corner.
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    s->setX(x);
    s->setY(y);
    return s;
}

TEST(HeadlessStage, MouseEventsGoToTheTopmostObjectUnderThePointer) {
    auto stage = kit::HeadlessStage::create(200, 100);
    auto back = box("back", 0, 0, 100, 100);
    auto icon = std::make_shared<kit::Sprite>();  // no drawing of its own: a bitmap child makes its area
    icon->setName("icon");
    icon->setX(120);
    // The bitmap covers x 120 to 140. A press at 125,5 must name the sprite around it as target,
    // not the bitmap.
    icon->addChild(std::make_shared<kit::Bitmap>(std::make_shared<kit::BitmapData>(20, 20)));
    auto ignoring = box("ignoring", 0, 0, 10, 10);
    ignoring->setMouseEnabled(false);
    auto hidden = box("hidden", 50, 0, 10, 10);
    hidden->setVisible(false);
    auto flat = box("flat", 60, 0, 10, 10);
    flat->setScaleX(0);
    // Later children lie above earlier ones, so the last three boxes cover parts of back and the
    // pointer has to pass through them to reach it.
    for (const auto& child : {back, icon, ignoring, hidden, flat}) stage->addChild(child);

    std::vector<std::string> seen;
    auto record = [&seen](kit::Event& e) {
        // The stage is a display object too, so isStage() is needed to tell it from a named child.
        const auto* target = dynamic_cast<const kit::DisplayObject*>(e.target());
        seen.push_back(e.type() + " " + (target && !target->isStage() ? target->name() : "stage"));
    };
    for (const char* type :
         {kit::MouseEvent::MOUSE_DOWN, kit::MouseEvent::MOUSE_OVER, kit::MouseEvent::MOUSE_OUT})
        stage->addEventListener(type, record);  // they bubble up to the stage

    const struct {
        double x, y;
        const char* target;
    } rows[] = {
        {20, 20, "back"}, {125, 5, "icon"}, {5, 5, "back"},
        {55, 5, "back"},  {60, 5, "back"},  {150, 50, "stage"},
    };
    for (const auto& row : rows) {
        seen.clear();
        stage->mouseDown(row.x, row.y);
        ASSERT_FALSE(seen.empty());
        // Jumping to a new row can first send mouseOut and mouseOver, so only the last event is
        // compared.
        EXPECT_EQ(seen.back(), std::string("mouseDown ") + row.target) << row.x << "," << row.y;
    }

    // Crossing from one object to another: out of the old one, over the new one, then the move itself.
    seen.clear();
    // The pointer still rests at 150,50 from the last row, over the bare stage, hence the leading
    // mouseOut from the stage.
    stage->mouseMove(20, 20);
    stage->mouseMove(21, 20);  // still over back: nothing new
    stage->mouseMove(125, 5);
    // Leaving the window sends the mouseOut for icon with no mouseOver after it.
    stage->mouseLeave();
    EXPECT_EQ(seen, (std::vector<std::string>{"mouseOut stage", "mouseOver back", "mouseOut back",
                                              "mouseOver icon", "mouseOut icon"}));
}

TEST(HeadlessStage, FramebufferIsTheStageSizeOverItsBackground) {
    auto stage = kit::HeadlessStage::create(64, 32);
    stage->setColor(0x123456);
    const kit::BitmapData& fb = stage->framebuffer();
    ASSERT_EQ(fb.width(), 64);
    ASSERT_EQ(fb.height(), 32);
    // The stage colour has no alpha; the framebuffer adds a full one.
    EXPECT_EQ(fb.getPixel32(0, 0), 0xFF123456u);
    EXPECT_EQ(fb.getPixel32(63, 31), 0xFF123456u);
    stage->windowResized(80, 40);
    EXPECT_EQ(stage->framebuffer().width(), 80);
}

TEST(HeadlessStage, LibFollowsTheNewestStage) {
    auto first = kit::HeadlessStage::create();
    first->advance(500);
    {
        auto second = kit::HeadlessStage::create();
        EXPECT_EQ(kit::Lib::current(), second.get());
        // Each stage has its own clock, so the 500 ms spent on the first do not show here.
        EXPECT_EQ(kit::Lib::getTimer(), 0);
        // Lib::exit() closes the current stage and records the status on it; the process goes on.
        kit::Lib::exit(3);
        EXPECT_TRUE(second->closed());
        EXPECT_EQ(second->exitStatus(), 3);
    }
    // The second stage died with its scope, so the first is current again with its clock as it
    // was.
    EXPECT_EQ(kit::Lib::current(), first.get());
    EXPECT_EQ(kit::Lib::getTimer(), 500);
    kit::LocalDate fixed;
    fixed.year = 2024;
    kit::Lib::setDateOverride(&fixed);
    EXPECT_EQ(kit::Lib::localDate().year, 2024);
    // The override belongs to Lib and not to a stage, so it is dropped here before later tests
    // read the date.
    kit::Lib::setDateOverride(nullptr);
    EXPECT_GE(kit::Lib::localDate().year, 2024);
}

}  // namespace

// A stage replaced by a newer one and freed first must not come back as current when the newer one goes.
TEST(HeadlessStage, CurrentIsTheNewestLiveStageWhateverOrderTheyDie) {
    auto first = kit::HeadlessStage::create();
    auto second = kit::HeadlessStage::create();
    first.reset();
    EXPECT_EQ(kit::Stage::current(), second.get());
    auto third = kit::HeadlessStage::create();
    // The second stage is no longer current when it dies, so the third must stay in place.
    second.reset();
    EXPECT_EQ(kit::Stage::current(), third.get());
    third.reset();
    // With no live stage left the result is null, never a pointer to one already freed.
    EXPECT_EQ(kit::Stage::current(), nullptr);
}
