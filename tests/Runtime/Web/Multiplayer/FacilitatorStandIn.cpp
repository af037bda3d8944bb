#include "tests/Runtime/Web/Multiplayer/FacilitatorStandIn.h"

#include <gtest/gtest.h>

FacilitatorStandIn::FacilitatorStandIn()
{
    EXPECT_TRUE(m_Peer.Startup(0, 16));
}

void FacilitatorStandIn::Pump()
{
    NetPacket packet;
    while (m_Peer.Receive(packet))
    {
        if (packet.data.empty())
            continue;
        if (packet.data[0] == kNetNewIncomingConnection)
            m_Connected[packet.guid] = packet.sender;
        else if (packet.data[0] == kNetDisconnectionNotice)
            m_Connected.erase(packet.guid);
        uint64_t target = 0;
        if (packet.data[0] != kNatOpenRequest || !ReadNatTargetGuid(packet, target))
            continue;
        ++m_RouteRequests;
        const auto found = m_Connected.find(target);
        if (found == m_Connected.end())
        {
            SendWithTarget(kNatTargetNotConnected, packet.sender, target);
            continue;
        }
        Introduce(packet.sender, found->second, target, true);
        Introduce(found->second, packet.sender, packet.guid, false);
    }
}

void FacilitatorStandIn::Introduce(const NetAddress& to, const NetAddress& other, uint64_t otherGuid,
                                   bool initiator)
{
    NetBitStream meeting;
    meeting.WriteUInt8(kNatConnectAt);
    meeting.WriteAddress(other);
    meeting.WriteUInt64(otherGuid);
    meeting.WriteUInt8(initiator ? 1 : 0);
    m_Peer.Send(meeting, to);
}

void FacilitatorStandIn::SendWithTarget(uint8_t id, const NetAddress& to, uint64_t target)
{
    NetBitStream message;
    message.WriteUInt8(id);
    message.WriteUInt64(target);
    m_Peer.Send(message, to);
}

void FacilitatorStandIn::SendTargetLost(const NetAddress& to, uint64_t target)
{
    SendWithTarget(kNatTargetLost, to, target);
}
