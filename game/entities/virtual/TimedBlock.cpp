// TimedBlock: the base of objects that act on a fixed period.
#include "game/entities/virtual/TimedBlock.hpp"

namespace entities::virtuals {

TimedBlock::TimedBlock(double x_, double y_, double interval)
    : QelSprite(x_, y_),
      _interval(interval),
      _counter(interval),
      _timer(std::make_shared<pxe::util::PxTimer>()) {
    set_immovable(true);
}

void TimedBlock::update(double elapsed) {
    QelSprite::update(elapsed);
    if (!_ticking) return;
    _counter -= elapsed;
    if (_counter <= 0) {
        tick(0);
        _counter = _interval;
    }
}

void TimedBlock::destroy() {
    if (_timer) _timer->cancel();
    QelSprite::destroy();
}

}  // namespace entities::virtuals
