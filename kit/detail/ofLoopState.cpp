// The one LoopState of the process.
#include "kit/detail/ofLoopState.h"

namespace kit {

LoopState& loop() {
    static LoopState state;
    return state;
}

}  // namespace kit
