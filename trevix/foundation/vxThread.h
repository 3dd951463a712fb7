// TvxThread: the base of the program's worker threads.
#pragma once

#include "trevix/foundation/thread.h"

namespace trevix {

class TvxThread : public TThread {
public:
    using TThread::TThread;
};

}  // namespace trevix
