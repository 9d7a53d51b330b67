// killDuringSaves: a forked child saves over and over, each save numbered from 1 and reported through a pipe;
// after the given count has reported, the child is killed wherever it is, mid-write or between writes.
#pragma once

#include <functional>

namespace testsupport {

struct KilledChild {
    int status = -1;   // the child's wait status (a kill leaves WIFSIGNALED true); -1: no pipe could be made
    int reported = 0;  // saves the child said were done before the kill
};
KilledChild killDuringSaves(int finished, const std::function<void(int)>& save);

}  // namespace testsupport
