#include "Runtime/Web/Multiplayer/NatPunchthroughClient.h"

#include "Runtime/Web/Multiplayer/NetPeer.h"

namespace
{
const auto kProbeInterval = std::chrono::milliseconds(100);
}

bool ReadNatTargetGuid(const NetPacket& packet, uint64_t& guid)
{
    NetBitStream stream(packet.data.data(), packet.data.size());
    stream.SetReadPosition(8);
    return stream.ReadUInt64(guid);
}

NatPunchthroughClient::~NatPunchthroughClient()
{
    Detach();
}

void NatPunchthroughClient::Attach(NetPeer& peer)
{
    Detach();
    m_Peer = &peer;
    peer.SetUnconnectedHook([this](const NetAddress& from, const uint8_t* data, size_t size)
                            { OnUnconnected(from, data, size); });
}

void NatPunchthroughClient::Detach()
{
    if (m_Peer != nullptr)
        m_Peer->SetUnconnectedHook(nullptr);
    m_Peer = nullptr;
    m_Attempts.clear();
}

bool NatPunchthroughClient::OpenNAT(uint64_t target, const NetAddress& facilitator)
{
    if (m_Peer == nullptr || !m_Peer->IsConnected(facilitator))
        return false;
    NetBitStream request;
    request.WriteUInt8(kNatOpenRequest);
    request.WriteUInt64(target);
    return m_Peer->Send(request, facilitator);
}

bool NatPunchthroughClient::HandleConnectAt(const NetPacket& packet)
{
    NetBitStream stream(packet.data.data(), packet.data.size());
    stream.SetReadPosition(8);
    Attempt attempt;
    uint8_t initiator = 0;
    if (m_Peer == nullptr || !stream.ReadAddress(attempt.address) ||
        !stream.ReadUInt64(attempt.guid) || !stream.ReadUInt8(initiator) ||
        !attempt.address.IsAssigned())
        return false;
    attempt.initiator = initiator != 0;
    attempt.started = attempt.lastProbe = std::chrono::steady_clock::now();
    for (Attempt& running : m_Attempts)
        if (running.guid == attempt.guid)
        {
            running = attempt;
            SendProbe(kNatPunchProbe, attempt.address);
            return true;
        }
    if (m_Attempts.size() >= kMostAttempts)
        return false;
    m_Attempts.push_back(attempt);
    SendProbe(kNatPunchProbe, attempt.address);
    return true;
}

void NatPunchthroughClient::SendProbe(uint8_t id, const NetAddress& to)
{
    NetBitStream probe;
    probe.WriteUInt8(id);
    probe.WriteUInt64(m_Peer->Guid());
    m_Peer->SendUnconnected(probe.Bytes().data(), probe.Bytes().size(), to);
}

void NatPunchthroughClient::OnUnconnected(const NetAddress& from, const uint8_t* data, size_t size)
{
    NetBitStream stream(data, size);
    uint8_t id = 0;
    uint64_t guid = 0;
    if (!stream.ReadUInt8(id) || (id != kNatPunchProbe && id != kNatPunchAnswer) ||
        !stream.ReadUInt64(guid))
        return;
    for (size_t i = 0; i < m_Attempts.size(); ++i)
        if (m_Attempts[i].guid == guid)
        {
            // A probe reached this end: the other end waits for the answer to know it too.
            if (id == kNatPunchProbe)
                SendProbe(kNatPunchAnswer, from);
            Succeed(i, from);
            return;
        }
}

void NatPunchthroughClient::Succeed(size_t index, const NetAddress& from)
{
    const Attempt attempt = m_Attempts[index];
    m_Attempts.erase(m_Attempts.begin() + long(index));
    Report(from, attempt.guid, {kNatPunchSucceeded, uint8_t(attempt.initiator ? 1 : 0)});
}

void NatPunchthroughClient::Report(const NetAddress& from, uint64_t guid, std::vector<uint8_t> data)
{
    NetPacket packet;
    packet.sender = from;
    packet.guid = guid;
    packet.data = std::move(data);
    m_Peer->Inject(std::move(packet));
}

void NatPunchthroughClient::Update()
{
    if (m_Peer == nullptr)
        return;
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < m_Attempts.size();)
    {
        Attempt& attempt = m_Attempts[i];
        if (now - attempt.started >= m_Timeout)
        {
            const Attempt failed = attempt;
            m_Attempts.erase(m_Attempts.begin() + long(i));
            Report(failed.address, failed.guid, {kNatPunchFailed, uint8_t(failed.initiator ? 0x80 : 0)});
            continue;
        }
        if (now - attempt.lastProbe >= kProbeInterval)
        {
            attempt.lastProbe = now;
            SendProbe(kNatPunchProbe, attempt.address);
        }
        ++i;
    }
}
