#pragma once

#include <csignal>
#include <sys/resource.h>

// Makes writes past `bytes` fail in this process, as a full disk would, until
// it goes out of scope; SIGXFSZ is ignored meanwhile, so the write returns an
// error instead of ending the process. Restored even when an assertion returns early.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        active = ::getrlimit (RLIMIT_FSIZE, &previous) == 0;
        if (! active)
            return;
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        struct rlimit limited = previous;
        limited.rlim_cur = bytes;
        active = ::setrlimit (RLIMIT_FSIZE, &limited) == 0;
    }

    ~ScopedFileSizeLimit()
    {
        if (previousHandler != SIG_ERR)
            std::signal (SIGXFSZ, previousHandler);
        if (active)
            ::setrlimit (RLIMIT_FSIZE, &previous);
    }

    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

    // Whether the limit is in force.
    bool isActive() const noexcept { return active; }

private:
    struct rlimit previous {};
    void (*previousHandler) (int) = SIG_ERR;
    bool active = false;
};
