// Hostile-input checks run in a child process held to a CPU-time and an address-space limit: work
// or memory that grows with numbers written in the input ends the child, and the check fails
// instead of stalling or exhausting the test run.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <functional>

// AddressSanitizer reserves terabytes of address space up front, so an address-space limit cannot
// be set under it; the CPU limit still holds and the sanitizer bounds single allocations itself.
#if defined(__SANITIZE_ADDRESS__)
#define TREVIX_TESTS_LIMIT_ADDRESS_SPACE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TREVIX_TESTS_LIMIT_ADDRESS_SPACE 0
#endif
#endif
#ifndef TREVIX_TESTS_LIMIT_ADDRESS_SPACE
#define TREVIX_TESTS_LIMIT_ADDRESS_SPACE 1
#endif

// The limits are set for the plain build; the checked builds run the same work several times
// slower, so their CPU and wall-clock limits are stretched by this factor.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TREVIX_TESTS_SLOWDOWN 10
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TREVIX_TESTS_SLOWDOWN 10
#endif
#endif
#ifndef TREVIX_TESTS_SLOWDOWN
#define TREVIX_TESTS_SLOWDOWN 1
#endif

namespace trevix::testing {

struct TresourceLimits {
    int cpuSeconds = 10;
    size_t addressSpaceBytes = size_t(1) << 30;  // on top of what the process maps when the child starts
    unsigned wallSeconds = 60;  // ends a child that blocks without using the CPU
};

// The address space the process maps now, in bytes (0 when it cannot be read). Earlier tests of
// the same binary may have mapped a great deal (a software GL driver reserves hundreds of
// megabytes), and the child inherits all of it.
inline size_t mappedBytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long pages = 0;
    const bool read = std::fscanf(f, "%lu", &pages) == 1;
    std::fclose(f);
    return read ? size_t(pages) * size_t(::sysconf(_SC_PAGESIZE)) : 0;
}

// Runs body in a forked child under the limits. Succeeds when body returns true; fails with the
// reason when it returns false, throws, or the child is killed (SIGXCPU, SIGALRM, SIGKILL) or aborts.
// GoogleTest assertions inside body do not reach the parent: body reports through its result.
inline ::testing::AssertionResult runsWithinLimits(const TresourceLimits& limits, const std::function<bool()>& body) {
    // Read before the fork: the child maps the same, and a test process may run threads.
    const size_t mapped = TREVIX_TESTS_LIMIT_ADDRESS_SPACE ? mappedBytes() : 0;
    const pid_t pid = ::fork();
    if (pid < 0) return ::testing::AssertionFailure() << "fork failed: " << std::strerror(errno);
    if (pid == 0) {
        ::alarm(limits.wallSeconds * TREVIX_TESTS_SLOWDOWN);
        const rlim_t cpuSeconds = rlim_t(limits.cpuSeconds) * TREVIX_TESTS_SLOWDOWN;
        const rlimit cpu{cpuSeconds, cpuSeconds};
        ::setrlimit(RLIMIT_CPU, &cpu);
        // Where what is mapped cannot be read, no address-space limit is set rather than one that
        // ends the child for what the process already holds.
        if (TREVIX_TESTS_LIMIT_ADDRESS_SPACE && mapped > 0) {
            const rlim_t bytes = rlim_t(mapped + limits.addressSpaceBytes);
            const rlimit as{bytes, bytes};
            ::setrlimit(RLIMIT_AS, &as);
        }
        bool ok = false;
        try {
            ok = body();
        } catch (...) {
            ok = false;
        }
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return ::testing::AssertionFailure() << "waitpid failed";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
    if (WIFEXITED(status)) return ::testing::AssertionFailure() << "the check failed in the child";
    if (WIFSIGNALED(status))
        return ::testing::AssertionFailure() << "the child was killed by signal " << WTERMSIG(status)
                                             << (WTERMSIG(status) == SIGXCPU       ? " (CPU limit)"
                                                     : WTERMSIG(status) == SIGALRM ? " (blocked)"
                                                                                   : "");
    return ::testing::AssertionFailure() << "the child ended oddly";
}

}  // namespace trevix::testing
