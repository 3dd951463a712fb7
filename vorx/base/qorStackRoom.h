// Recursion as deep as the data: readers and walks of node graphs recurse once per level of
// nesting, and a file may nest a hundred thousand levels. Where such a recursion calls
// withStackRoom, it continues on a fresh stack segment of the same thread once the current stack
// runs low, so the depth is bounded by memory (and by the callers' bounds in proportion to their
// input), never by the size of the thread's stack. Thread-local state is the same on every segment.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace vorx {

// What one level of a recursion may use between two calls of withStackRoom.
inline constexpr size_t stackRoomReserve = size_t(512) << 10;
// The size of each further segment.
inline constexpr size_t stackSegmentBytes = size_t(64) << 20;

// Bytes of stack left below the caller on the stack (or segment) the thread runs on now.
size_t stackBytesLeft();

// Runs work on a new segment of stackSegmentBytes on this thread and returns when it ends; an
// exception of work is raised again here. A segment that cannot be mapped raises vorx's Exception.
void runOnNewStackSegment(const std::function<void()>& work);

// f(), on a new segment when fewer than stackRoomReserve bytes are left on the current one.
template <class F, class R = std::invoke_result_t<F&>>
R withStackRoom(F&& f) {
    if (stackBytesLeft() >= stackRoomReserve) return f();
    if constexpr (std::is_void_v<R>) {
        runOnNewStackSegment([&] { f(); });
    } else {
        std::optional<R> result;
        runOnNewStackSegment([&] { result.emplace(f()); });
        return R(std::move(*result));
    }
}

}  // namespace vorx
