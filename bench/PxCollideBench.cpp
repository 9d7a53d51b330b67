// Collision cost per step in a 416 x 240 world, one collide per step through the quad tree, against a
// brute-force test of every pair with the same hulls and separation: a crowd of 200 moving 8 x 8 objects
// (a busy level) and a stress case of 2,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/PxObject.hpp"
#include "engine/group/PxTypedGroup.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/system/PxQuadTree.hpp"

namespace {

using pxe::PxObject;
using pxe::PxObjectPtr;
using pxe::group::PxTypedGroup;
using pxe::system::PxQuadTree;

constexpr int CROWD = 200;
constexpr int STRESS = 2000;
constexpr double WIDTH = 416;
constexpr double HEIGHT = 240;
constexpr double SIZE = 8;
constexpr double STEP = 1.0 / 60;
constexpr int STEPS = 600;  // ten seconds of play

struct Scene {
    std::shared_ptr<PxTypedGroup<PxObject>> group = std::make_shared<PxTypedGroup<PxObject>>();
    std::vector<PxObjectPtr> objects;

    // The same crowd for both runs: positions anywhere, speeds up to 120 px/s, elastic so that they keep
    // moving while they push each other about.
    explicit Scene(int count) {
        std::mt19937 random(20240601);
        std::uniform_real_distribution<double> px(0, WIDTH - SIZE), py(0, HEIGHT - SIZE), speed(-120, 120);
        for (int i = 0; i < count; ++i) {
            auto o = std::make_shared<PxObject>(px(random), py(random), SIZE, SIZE);
            o->velocity->set(speed(random), speed(random));
            o->elasticity = 1;
            objects.push_back(o);
            group->add(o);
        }
    }

    // Motion and the world walls; the same work in both runs, outside the timed part.
    void move() {
        for (const auto& o : objects) {
            o->update(STEP);
            if (o->x < 0 || o->x > WIDTH - SIZE) {
                o->set_x(std::clamp(o->x, 0.0, WIDTH - SIZE));
                o->velocity->x = -o->velocity->x;
            }
            if (o->y < 0 || o->y > HEIGHT - SIZE) {
                o->set_y(std::clamp(o->y, 0.0, HEIGHT - SIZE));
                o->velocity->y = -o->velocity->y;
            }
        }
    }
};

// Swept hulls, each object's once per step: its box from where it was to where it is.
struct Hull {
    double left, top, right, bottom;
};

// Every pair once, the quad tree's swept-hull test, then separation.
void bruteForceCollide(const std::vector<PxObjectPtr>& objects, std::vector<Hull>& hulls) {
    const std::size_t n = objects.size();
    hulls.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const PxObject& o = *objects[i];
        const double x = std::min(o.x, o.last->x), y = std::min(o.y, o.last->y);
        hulls[i] = {x, y, x + o.get_width() + std::fabs(o.x - o.last->x),
                    y + o.get_height() + std::fabs(o.y - o.last->y)};
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Hull a = hulls[i];
        for (std::size_t j = i + 1; j < n; ++j) {
            const Hull& b = hulls[j];
            if (a.right > b.left && a.left < b.right && a.bottom > b.top && a.top < b.bottom)
                PxObject::separate(objects[i], objects[j]);
        }
    }
}

double medianMicroseconds(std::vector<double> samples) {
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2),
                     samples.end());
    return samples[samples.size() / 2];
}

// Medians per step, by object count.
std::map<int, double> quadTreeMedian;
std::map<int, double> bruteForceMedian;

template <class Collide>
void runSteps(benchmark::State& state, Collide collide, std::map<int, double>& medians) {
    pxe::PxG::worldBounds = std::make_shared<pxe::math::PxRect>(0, 0, WIDTH, HEIGHT);
    pxe::PxG::worldDivisions = 6;
    const int count = static_cast<int>(state.range(0));
    Scene scene(count);
    std::vector<double> samples;
    for (auto _ : state) {
        scene.move();
        const auto start = std::chrono::steady_clock::now();
        collide(scene);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        samples.push_back(took.count() * 1e6);
    }
    medians[count] = medianMicroseconds(samples);
    state.counters["median_us"] = medians[count];
}

void BM_QuadTreeCollide(benchmark::State& state) {
    runSteps(
        state, [](Scene& s) { PxQuadTree::overlap(s.group, nullptr, nullptr, &PxObject::separate); },
        quadTreeMedian);
}
BENCHMARK(BM_QuadTreeCollide)
    ->Arg(CROWD)
    ->Arg(STRESS)
    ->Iterations(STEPS)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_BruteForceCollide(benchmark::State& state) {
    std::vector<Hull> hulls;
    runSteps(
        state, [&hulls](Scene& s) { bruteForceCollide(s.objects, hulls); }, bruteForceMedian);
}
BENCHMARK(BM_BruteForceCollide)
    ->Arg(CROWD)
    ->Arg(STRESS)
    ->Iterations(STEPS)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [count, tree] : quadTreeMedian) {
        const auto brute = bruteForceMedian.find(count);
        if (brute == bruteForceMedian.end() || !(tree > 0)) continue;
        std::printf(
            "collide, %d objects, median per step: quad tree %.1f us, brute force %.1f us, ratio %.2f\n",
            count, tree, brute->second, brute->second / tree);
    }
    return 0;
}
