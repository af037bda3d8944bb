#include "Runtime/Director/Playable.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/EvaluationFrame.h"
#include "Runtime/Director/PlayableConnections.h"

#include <cmath>

namespace
{
constexpr double kTimeEpsilon = 1e-6;
// Far more parents than any real tree has: the walk that looks for a cycle ends here even on
// a tree damaged by some other fault.
constexpr int kMaximumAncestorWalk = 1 << 20;

double WrapTime(double naive, double duration, int wrapMode)
{
    switch (wrapMode)
    {
    case kPlayableWrapHold:
        return std::fmin(naive, duration);
    case kPlayableWrapClamp:
        return naive > duration ? duration : naive;
    case kPlayableWrapLoop:
        if (naive >= duration)
            return std::fabs(duration) <= kTimeEpsilon ? 0.0 : std::fmod(naive, duration);
        return naive;
    default:
        return naive;
    }
}

// True when candidate is node itself or one of its parents.
bool IsSelfOrAncestor(const Playable* candidate, const Playable* node)
{
    for (int step = 0; node != nullptr && step < kMaximumAncestorWalk; ++step)
    {
        if (node == candidate)
            return true;
        node = node->GetOutputCount() > 0 ? node->GetOutput(0) : nullptr;
    }
    return false;
}
} // namespace

void* Playable::operator new(std::size_t size)
{
    return GetDirectorManager().GetPlayableMemoryPool().Allocate(size);
}

void* Playable::operator new(std::size_t size, std::align_val_t alignment)
{
    return GetDirectorManager().GetPlayableMemoryPool().Allocate(size, static_cast<std::size_t>(alignment));
}

void Playable::operator delete(void* memory, std::size_t size)
{
    GetDirectorManager().GetPlayableMemoryPool().Free(memory, size);
}

void Playable::operator delete(void* memory, std::size_t size, std::align_val_t alignment)
{
    GetDirectorManager().GetPlayableMemoryPool().Free(memory, size, static_cast<std::size_t>(alignment));
}

Playable::Playable(int category) : m_Category(category)
{
    m_Connections = GetDirectorManager().GetConnectionPool().Acquire(0);
    m_Connections->outputs.push_back(PlayablePort{0.0f, nullptr});
}

Playable::~Playable()
{
    DirectorManager& manager = GetDirectorManager();
    if (m_HandleRecord != nullptr)
        manager.GetPlayableHandlePool().Release(m_HandleRecord);
    manager.GetConnectionPool().Release(m_Connections);
    Unlink();
}

PlayableHandle Playable::GetHandle()
{
    if (m_HandleRecord == nullptr)
        m_HandleRecord = GetDirectorManager().GetPlayableHandlePool().Acquire(this);
    PlayableHandle handle;
    handle.record = m_HandleRecord;
    handle.version = m_HandleRecord->version;
    return handle;
}

void Playable::SetInputWeight(int index, float weight)
{
    if (weight < 0.0f || index < 0 || index >= GetInputCount())
        return;
    m_Connections->inputs[static_cast<std::size_t>(index)].weight = weight;
}

float Playable::GetInputWeight(int index) const
{
    if (index < 0 || index >= GetInputCount())
        return -1.0f;
    return m_Connections->inputs[static_cast<std::size_t>(index)].weight;
}

// Native playables have no script object to call.
void Playable::InvokePrepareFrame(const VisitContext&) {}
void Playable::InvokeProcessFrame(const EvaluationFrame&) {}
void Playable::OnPlayStateChanged(int) {}

void Playable::SetTime(double time)
{
    m_Time = time;
    SetFlag(kFlagTimeSet, true);
}

void Playable::ReleaseScriptObject()
{
    if (HasFlag(kFlagGraphStartNotified) && !HasFlag(kFlagGraphStopNotified))
    {
        SetFlag(kFlagGraphStartNotified, false);
        SetFlag(kFlagGraphStopNotified, true);
    }
}

void Playable::AdvanceTime(double delta)
{
    double naive;
    if (HasFlag(kFlagTimeSet))
    {
        naive = m_PreviousTime + delta;
    }
    else
    {
        m_PreviousTime = m_Time;
        naive = m_Time + delta;
        m_Time = WrapTime(naive, m_Duration, m_WrapMode);
    }
    SetFlag(kFlagTimeJumped, std::fabs(naive - m_Time) > kTimeEpsilon);
    SetFlag(kFlagTimeSet, false);
}

bool Playable::ConnectInput(Playable* playable, int index)
{
    std::vector<PlayablePort>& inputs = m_Connections->inputs;
    if (index >= 0)
    {
        if (index >= GetInputCount())
            return false;
        inputs[static_cast<std::size_t>(index)].playable = playable;
    }
    else if (index == -1)
    {
        if (inputs.size() + 1 >= inputs.capacity())
            m_Connections = GetDirectorManager().GetConnectionPool().Grow(m_Connections);
        m_Connections->inputs.push_back(PlayablePort{1.0f, playable});
    }
    else
    {
        return false;
    }
    SetFlag(kFlagConnectionsChanged, true);
    return true;
}

bool Playable::ConnectOutput(Playable* playable, int port)
{
    if (port == -1)
        port = 0;
    if (port < 0 || port >= GetOutputCount())
    {
        ErrorString("attempting to explicitely set an output connection to a non-existing port");
        return false;
    }
    PlayablePort& output = m_Connections->outputs[static_cast<std::size_t>(port)];
    if (playable != nullptr && output.playable != nullptr)
    {
        ErrorString(FormatString("Cannot connect output %d, it is already connected, the tree "
                                 "topology will be invalid. Disconnect it first",
                                 port));
        return false;
    }
    output.playable = playable;
    SetFlag(kFlagConnectionsChanged, true);
    return true;
}

bool Playable::DisconnectInput(int index)
{
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(GetInputCount()))
    {
        ErrorString(FormatString("Attempt to disconnect invalid input (%d)", index));
        return false;
    }
    m_Connections->inputs[static_cast<std::size_t>(index)] = PlayablePort{1.0f, nullptr};
    SetFlag(kFlagConnectionsChanged, true);
    return true;
}

bool Playable::DisconnectOutput(int port)
{
    if (static_cast<unsigned>(port) >= static_cast<unsigned>(GetOutputCount()))
    {
        ErrorString(FormatString("Attempt to disconnect invalid output (%d)", port));
        return false;
    }
    m_Connections->outputs[static_cast<std::size_t>(port)] = PlayablePort{1.0f, nullptr};
    SetFlag(kFlagConnectionsChanged, true);
    return true;
}

bool ConnectPlayables(Playable* source, Playable* destination, int sourcePort, int destinationPort)
{
    if (destination == nullptr)
        return true;
    if (source != nullptr)
    {
        // Every connected set stays a tree: a node cannot become an input of itself or of a
        // node below it.
        if (IsSelfOrAncestor(source, destination))
        {
            ErrorString("Cannot connect a playable to itself or to a playable below it: the "
                        "connection would make a cycle");
            return false;
        }
        if (!source->ConnectOutput(destination, sourcePort))
            return false;
    }
    if (destination->ConnectInput(source, destinationPort))
        return true;
    if (source != nullptr)
        source->ConnectOutput(nullptr, sourcePort);
    return false;
}

void DisconnectPlayableInput(Playable* destination, int index)
{
    if (destination == nullptr)
        return;
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(destination->GetInputCount()))
    {
        ErrorString(FormatString("Attempt to disconnect invalid input (%d)", index));
        return;
    }
    Playable* child = destination->GetInput(index);
    destination->DisconnectInput(index);
    if (child != nullptr && child->GetOutputCount() > 0)
        child->DisconnectOutput(0);
    destination->SetFlag(Playable::kFlagConnectionsChanged, true);
}
