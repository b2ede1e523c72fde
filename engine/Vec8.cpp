#include "engine/Vec8.h"

#if SORVELA_HAS_VEC8

namespace
{
    // Read while the library loads, so the audio thread only reads a bool.
    // The libgcc check also asks the system whether it saves the AVX registers.
    const bool avx2Available = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
    }();
}

bool processorHasAvx2() noexcept
{
    return avx2Available;
}

#endif
