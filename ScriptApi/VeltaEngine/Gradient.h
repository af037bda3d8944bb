#pragma once

#include "Platform/Quenix/Object.h"

namespace VeltaEngine
{
// A handle on a native colour gradient: constructing one creates the default record (two
// opaque white keys), and the object's end frees it.
class Gradient : public Quenix::Object
{
    QUENIX_CLASS(Gradient, Quenix::Object);

public:
    Gradient();
    // The finalizer: frees the record; a failure of the release ends here.
    ~Gradient() override;

    // The native record, for the calls that take a gradient.
    void* NativeRecord() const { return m_Ptr; }

private:
    void* m_Ptr = nullptr;
};
} // namespace VeltaEngine
