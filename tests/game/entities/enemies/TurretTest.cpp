// Turrets and bullets: a turret fires its one bullet from its middle every interval, at 300 px/s in its
// direction; a bullet still flying or killed by a wall starts again at the turret; a turret without an
// interval never fires.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "../LevelObjectFixture.hpp"
#include "game/entities/enemies/Bullet.hpp"
#include "game/entities/enemies/Turret.hpp"
#include "kit/BitmapData.hpp"

namespace {

using entities::Turret;
using gametest::STEP;

struct TurretTest : gametest::ObjectLevelTest {};

TEST_F(TurretTest, ATurretFiresItsBulletFromItsMiddleEveryInterval) {
    // The level lists the bullet before its turret.
    const auto turret = std::make_shared<Turret>(192, 96, 2, -1);
    place(turret->_bullet);
    place(turret, false);
    const auto& shot = turret->_bullet;
    EXPECT_TRUE(turret->immovable);
    EXPECT_EQ(turret->width, 16);
    EXPECT_EQ(turret->get_pixels()->getPixel32(8, 8), 0xFF0000FFu);
    EXPECT_EQ(shot->width, 16);
    EXPECT_EQ(shot->height, 4);
    EXPECT_EQ(shot->get_pixels()->getPixel32(8, 2), 0xFF00FF00u);
    EXPECT_TRUE(shot->alive);
    EXPECT_EQ(turret->_origin->x, 192);
    EXPECT_EQ(turret->_origin->y, 102);

    int step = 0, last = 0;
    for (int n = 1; n <= 3; ++n) {
        while (step < 1000) {
            runSteps(1);
            ++step;
            if (shot->x == 192 && shot->velocity->x == -300) break;
        }
        EXPECT_NEAR((step - last) * STEP, 2, 2 * STEP) << "shot " << n;
        last = step;
        EXPECT_EQ(shot->y, 102);
        runSteps(30);
        step += 30;
        EXPECT_NEAR(shot->x, 192 - 150, 1) << "flies left at 300 px/s";
    }
}

TEST_F(TurretTest, ABulletKilledByAWallReappearsAtTheNextShot) {
    const auto turret = std::make_shared<Turret>(48, 112, 1, -1);
    const auto bullet = place(turret->_bullet);
    place(turret, false);
    runSteps(61);
    ASSERT_LT(bullet->velocity->x, 0);
    bullet->kill();  // what the world pass does on a tile
    runSteps(30);
    EXPECT_FALSE(bullet->exists);
    runSteps(31);
    EXPECT_TRUE(bullet->alive && bullet->exists);
    EXPECT_LT(bullet->x, 48);
    EXPECT_GT(bullet->x, 48 - 16);
}

TEST_F(TurretTest, WithoutAnIntervalOrADirectionTheBulletNeverLeaves) {
    const struct {
        const char* what;
        double interval;
        int dir;
    } rows[] = {
        {"no interval", std::numeric_limits<double>::quiet_NaN(), 1},
        {"no direction", 1, 0},
    };
    for (const auto& row : rows) {
        restartLevel();
        const auto turret = std::make_shared<Turret>(96, 96, row.interval, row.dir);
        const auto bullet = place(turret->_bullet);
        place(turret, false);
        bullet->set_x(80);  // a stray position the next shot would reset
        runSteps(300);
        EXPECT_EQ(bullet->velocity->x, 0) << row.what;
        EXPECT_EQ(bullet->x, std::isnan(row.interval) ? 80 : 96) << row.what;
    }
}

}  // namespace
