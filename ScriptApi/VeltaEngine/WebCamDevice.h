#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/String.h"

namespace VeltaEngine
{
// A camera as script code sees it: its name, unique among the cameras, and whether it faces
// the user. The engine fills the fields from its device list.
class WebCamDevice : public Quenix::Object
{
    QUENIX_CLASS(WebCamDevice, Quenix::Object);

public:
    Quenix::String get_name() const { return m_Name; }
    bool get_isFrontFacing() const { return m_IsFrontFacing; }

    Quenix::String m_Name;
    bool m_IsFrontFacing = false;
};
} // namespace VeltaEngine
