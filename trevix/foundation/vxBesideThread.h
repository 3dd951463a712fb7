// Work split between the calling thread and a second thread kept for it: a large fill of pixels
// takes about half the time with a second processor storing half of it.
#pragma once

#include <cstdint>
#include <type_traits>

namespace trevix {

// Runs beside(besideData) on the second thread while this thread runs here(hereData), and returns
// when both are done. Without a second processor to run on, or while the second thread serves
// another caller, both run on this thread, here first; so does beside when the second thread has
// not started it by the time here is done. Neither may throw.
void runBeside(void (*beside)(void*), void* besideData, void (*here)(void*), void* hereData);

template <class Beside, class Here>
void runBeside(Beside&& beside, Here&& here) {
    using B = std::remove_reference_t<Beside>;
    using H = std::remove_reference_t<Here>;
    runBeside([](void* b) { (*static_cast<B*>(b))(); }, static_cast<void*>(&beside),
              [](void* h) { (*static_cast<H*>(h))(); }, static_cast<void*>(&here));
}

// Whether a call now would find the second thread there and free.
bool besideThreadFree();

// The processors this thread may run on (at least 1).
int32_t usableProcessors();

}  // namespace trevix
