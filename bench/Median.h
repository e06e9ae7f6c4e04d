// The middle value of a run's timings, which a few slow iterations on a busy
// machine do not move.
#pragma once

#include <algorithm>
#include <vector>

namespace bench {

// The upper one of the middle two for an even count; v is not empty.
inline double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace bench
