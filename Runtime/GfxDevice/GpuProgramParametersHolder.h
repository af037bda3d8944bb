#pragma once

#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <memory>

// The parameter layouts of a shader sub-program: one held in place, which the program build
// fills, and a second one the holder may own on the heap. Init and Destroy construct and
// destroy a holder in place, so that its owner can also start it over.
class GpuProgramParametersHolder
{
public:
    GpuProgramParametersHolder() = default;
    GpuProgramParametersHolder(const GpuProgramParametersHolder&) = delete;
    GpuProgramParametersHolder& operator=(const GpuProgramParametersHolder&) = delete;

    // Constructs a holder in the memory: an empty layout in place, none on the heap.
    static GpuProgramParametersHolder& Init(void* memory);
    // Destroys the holder in place, with the layout it owns.
    static void Destroy(GpuProgramParametersHolder& holder);
    // Destroy, then Init at the same place.
    static void Reset(GpuProgramParametersHolder& holder);

    GpuProgramParameters& GetEmbedded() { return m_Embedded; }
    const GpuProgramParameters& GetEmbedded() const { return m_Embedded; }
    // Null until CreateOwned.
    GpuProgramParameters* GetOwned() const { return m_Owned.get(); }
    // Allocates an empty layout on the heap, replacing the owned one.
    GpuProgramParameters& CreateOwned();

private:
    GpuProgramParameters m_Embedded;
    std::unique_ptr<GpuProgramParameters> m_Owned;
};
