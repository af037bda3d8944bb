#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"

#include <cstddef>

class LineParameters;

// The line renderer's settings and points, each a record that the render thread may still
// hold while the renderer works on a copy.
class LineRenderer
{
public:
    // The positions of the line, shared like the parameters.
    class LinePoints : public ThreadSharedObject
    {
    public:
        static LinePoints* Create(MemLabelIdentifier label);

        // Grows the capacity to count when exact is set or count is at least twice the
        // capacity, else to twice the capacity; then the size becomes count.
        void Resize(std::size_t count, bool exact) { m_Positions.Resize(count, exact); }

        dynamic_array<Vector3f> m_Positions;

    protected:
        ~LinePoints() override = default;

    private:
        explicit LinePoints(MemLabelIdentifier label);
    };

    // Starts with its own parameters and points (one reference each).
    explicit LineRenderer(MemLabelIdentifier label);
    // Drops its references; the last holder frees each record.
    ~LineRenderer();
    LineRenderer(const LineRenderer&) = delete;
    LineRenderer& operator=(const LineRenderer&) = delete;

    float GetWidthMultiplier() const;
    // Gives the renderer its own parameters first, so a record shared with another holder
    // keeps its value.
    void SetWidthMultiplier(float value);

    LineParameters* GetParameters() const { return m_Parameters; }
    // Another holder's reference to the current parameters (for the render thread or a copy of
    // the renderer); it must Release it.
    LineParameters* AcquireParameters() const;
    LinePoints* GetPoints() const { return m_Points; }

private:
    LineParameters* m_Parameters;
    LinePoints* m_Points;
};
