#pragma once

#include "Platform/PhysicsKit/KitScene.h"
#include "Runtime/Physics3D/RaycastHit.h"

template <class T>
class dynamic_array;

// Converts each full buffer of kit touches into hit records appended to the output.
class RaycastCallback final : public Velta::Kit::KitRaycastCallback
{
public:
    RaycastCallback(Velta::Kit::KitRaycastHit* buffer, unsigned capacity,
                    dynamic_array<RaycastHit>& output)
        : KitRaycastCallback(buffer, capacity), m_Output(output)
    {
    }
    bool processTouches(const Velta::Kit::KitRaycastHit* hits, unsigned count) override;

private:
    dynamic_array<RaycastHit>& m_Output;
};

// The engine's record of a kit hit.
RaycastHit MakeRaycastHit(const Velta::Kit::KitRaycastHit& hit);
