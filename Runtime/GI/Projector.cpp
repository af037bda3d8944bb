#include "Runtime/GI/Projector.h"

#include "Runtime/GI/LightingTransfer.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <cmath>

TypeRecord Projector::s_TypeRecord;

using namespace LightingTransfer;

namespace
{
constexpr std::int32_t kProjectorVersion = 2;
constexpr float kMinimumPlaneGap = 0.01f;
constexpr float kMinimumMagnitude = 0.00000001f;

struct MaterialKind
{
    static const char* Name() { return "PPtr<Material>"; }
};

// The layers never projected onto, stored as a BitField.
struct IgnoreLayersRecord
{
    std::uint32_t* bits;

    static const char* TypeName() { return "BitField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(2);
        transfer.Transfer(*bits, "m_Bits");
    }
};

// A magnitude below the minimum becomes the minimum with the value's sign (0 counts as +).
float AwayFromZero(float value)
{
    if (std::fabs(value) >= kMinimumMagnitude)
        return value;
    return std::signbit(value) ? -kMinimumMagnitude : kMinimumMagnitude;
}
} // namespace

// The enabled projectors: the first and the last, both null while none is enabled.
// Constant-initialised; unlinking a projector that is not in the list changes nothing.
struct ProjectorList
{
    Projector* first = nullptr;
    Projector* last = nullptr;

    void Link(Projector& projector)
    {
        Unlink(projector);
        projector.m_Previous = last;
        if (last != nullptr)
            last->m_Next = &projector;
        else
            first = &projector;
        last = &projector;
    }
    void Unlink(Projector& projector)
    {
        if (projector.m_Previous != nullptr)
            projector.m_Previous->m_Next = projector.m_Next;
        else if (first == &projector)
            first = projector.m_Next;
        if (projector.m_Next != nullptr)
            projector.m_Next->m_Previous = projector.m_Previous;
        else if (last == &projector)
            last = projector.m_Previous;
        projector.m_Previous = projector.m_Next = nullptr;
    }
};

namespace
{
ProjectorList s_EnabledProjectors;
} // namespace

Projector::Projector(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Projector::~Projector()
{
    s_EnabledProjectors.Unlink(*this);
}

void Projector::AddToManager()
{
    s_EnabledProjectors.Link(*this);
}

void Projector::RemoveFromManager()
{
    s_EnabledProjectors.Unlink(*this);
}

Projector* Projector::FirstEnabled()
{
    return s_EnabledProjectors.first;
}

void Projector::InitializeClass()
{
    RegisterRenamedField("Projector", "m_IsOrthoGraphic", "m_Orthographic");
    RegisterRenamedField("Projector", "m_OrthoGraphicSize", "m_OrthographicSize");
}

void Projector::CleanupClass() {}

void Projector::ResetToDefaults()
{
    Behaviour::ResetToDefaults();
    m_NearClipPlane = 0.1f;
    m_FarClipPlane = 100.0f;
    m_FieldOfView = 60.0f;
    m_AspectRatio = 1.0f;
    m_Orthographic = 0;
    m_OrthographicSize = 10.0f;
    m_IgnoreLayers = 0;
    m_Material = 0;
}

void Projector::CheckConsistency()
{
    Behaviour::CheckConsistency();
    if (m_Orthographic != 0)
    {
        const float gap = m_FarClipPlane - m_NearClipPlane;
        if (std::fabs(gap) < kMinimumPlaneGap)
            m_FarClipPlane = gap >= 0.0f ? m_NearClipPlane + kMinimumPlaneGap : m_NearClipPlane - kMinimumPlaneGap;
    }
    else
    {
        if (m_NearClipPlane < kMinimumPlaneGap)
            m_NearClipPlane = kMinimumPlaneGap;
        if (m_FarClipPlane < m_NearClipPlane + kMinimumPlaneGap)
            m_FarClipPlane = m_NearClipPlane + kMinimumPlaneGap;
    }
    m_FieldOfView = AwayFromZero(m_FieldOfView);
    m_AspectRatio = AwayFromZero(m_AspectRatio);
    m_OrthographicSize = AwayFromZero(m_OrthographicSize);
}

void Projector::SetNearClipPlane(float value)
{
    m_NearClipPlane = value;
    CheckConsistency();
}

void Projector::SetFarClipPlane(float value)
{
    m_FarClipPlane = value;
    CheckConsistency();
}

void Projector::SetFieldOfView(float value)
{
    m_FieldOfView = value;
    CheckConsistency();
}

void Projector::SetAspectRatio(float value)
{
    m_AspectRatio = value;
    CheckConsistency();
}

void Projector::SetOrthographic(bool value)
{
    m_Orthographic = value ? 1 : 0;
    CheckConsistency();
}

void Projector::SetOrthographicSize(float value)
{
    m_OrthographicSize = value;
    CheckConsistency();
}

template <class TransferFunction>
void Projector::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(kProjectorVersion);
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane");
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane");
    transfer.Transfer(m_FieldOfView, "m_FieldOfView");
    transfer.Transfer(m_AspectRatio, "m_AspectRatio");
    TransferBool(transfer, m_Orthographic, "m_Orthographic");
    transfer.Transfer(m_OrthographicSize, "m_OrthographicSize");
    TransferReference<MaterialKind>(transfer, m_Material, "m_Material");
    IgnoreLayersRecord ignoreLayers{&m_IgnoreLayers};
    transfer.Transfer(ignoreLayers, "m_IgnoreLayers");
}

DEFINE_FIELD_TRANSFERS(Projector, Behaviour, TransferFields)
