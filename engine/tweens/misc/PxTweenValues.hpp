// PxTweenValues: the target values of a VarTween, numbers by field name in the order given, or no record.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace pxe::tweens::misc {

// {{"x", 10}, {"scale.x", 2}} moves x to 10 and scale.x to 2; {} moves nothing; nullptr is no record at
// all, which the tween rejects at its first update.
class PxTweenValues {
public:
    using Member = std::pair<std::string, double>;

    PxTweenValues() = default;
    PxTweenValues(std::nullptr_t) : _isRecord(false) {}
    PxTweenValues(std::initializer_list<Member> members) : _members(members) {}
    explicit PxTweenValues(std::vector<Member> members) : _members(std::move(members)) {}

    bool isRecord() const { return _isRecord; }
    const std::vector<Member>& members() const { return _members; }

private:
    std::vector<Member> _members;
    bool _isRecord = true;
};

}  // namespace pxe::tweens::misc
