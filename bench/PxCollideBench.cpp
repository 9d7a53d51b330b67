// Collision cost per step: 2,000 moving 8 x 8 objects crowding a 416 x 240 world, one collide per step
// through the quad tree, against a brute-force test of every pair with the same hulls and separation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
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

constexpr int OBJECTS = 2000;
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
    Scene() {
        std::mt19937 random(20240601);
        std::uniform_real_distribution<double> px(0, WIDTH - SIZE), py(0, HEIGHT - SIZE), speed(-120, 120);
        for (int i = 0; i < OBJECTS; ++i) {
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

// Every pair once, the quad tree's swept-hull test, then separation.
void bruteForceCollide(const std::vector<PxObjectPtr>& objects) {
    const std::size_t n = objects.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PxObject& a = *objects[i];
        const double ax = std::min(a.x, a.last->x), ay = std::min(a.y, a.last->y);
        const double aw = a.get_width() + std::fabs(a.x - a.last->x);
        const double ah = a.get_height() + std::fabs(a.y - a.last->y);
        for (std::size_t j = i + 1; j < n; ++j) {
            const PxObject& b = *objects[j];
            const double bx = std::min(b.x, b.last->x), by = std::min(b.y, b.last->y);
            const double bw = b.get_width() + std::fabs(b.x - b.last->x);
            const double bh = b.get_height() + std::fabs(b.y - b.last->y);
            if (ax + aw > bx && ax < bx + bw && ay + ah > by && ay < by + bh)
                PxObject::separate(objects[i], objects[j]);
        }
    }
}

double medianMicroseconds(std::vector<double> samples) {
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2),
                     samples.end());
    return samples[samples.size() / 2];
}

double quadTreeMedian = 0;
double bruteForceMedian = 0;

template <class Collide>
void runSteps(benchmark::State& state, Collide collide, double& median) {
    pxe::PxG::worldBounds = std::make_shared<pxe::math::PxRect>(0, 0, WIDTH, HEIGHT);
    pxe::PxG::worldDivisions = 6;
    Scene scene;
    std::vector<double> samples;
    for (auto _ : state) {
        scene.move();
        const auto start = std::chrono::steady_clock::now();
        collide(scene);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        samples.push_back(took.count() * 1e6);
    }
    median = medianMicroseconds(samples);
    state.counters["median_us"] = median;
}

void BM_QuadTreeCollide(benchmark::State& state) {
    runSteps(
        state, [](Scene& s) { PxQuadTree::overlap(s.group, nullptr, nullptr, &PxObject::separate); },
        quadTreeMedian);
}
BENCHMARK(BM_QuadTreeCollide)->Iterations(STEPS)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BruteForceCollide(benchmark::State& state) {
    runSteps(
        state, [](Scene& s) { bruteForceCollide(s.objects); }, bruteForceMedian);
}
BENCHMARK(BM_BruteForceCollide)->Iterations(STEPS)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (quadTreeMedian > 0 && bruteForceMedian > 0)
        std::printf(
            "collide, median per step: quad tree %.1f us, brute force %.1f us, quad tree %.1fx faster\n",
            quadTreeMedian, bruteForceMedian, bruteForceMedian / quadTreeMedian);
    return 0;
}
