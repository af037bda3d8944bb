#include "Runtime/Web/Multiplayer/NetPeer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>

namespace
{
sockaddr_in ToSockaddr(const NetAddress& address)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = address.ipNetworkOrder;
    result.sin_port = htons(address.port);
    return result;
}

const size_t kChallengeSize = 16;
const size_t kGuidSize = 8;

void PutGuid(std::vector<uint8_t>& message, uint64_t guid)
{
    for (int shift = 56; shift >= 0; shift -= 8)
        message.push_back(uint8_t(guid >> shift));
}

uint64_t GetGuid(const uint8_t* data)
{
    uint64_t guid = 0;
    for (size_t i = 0; i < kGuidSize; ++i)
        guid = (guid << 8) | data[i];
    return guid;
}

uint64_t RandomGuid()
{
    uint64_t guid = 0;
    while (guid == 0)
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&guid), sizeof(guid)) != 1)
            return 0;
    return guid;
}

// HMAC-SHA-256 of the challenge keyed with the password.
std::vector<uint8_t> Proof(const std::string& password, const uint8_t* challenge, size_t size)
{
    std::vector<uint8_t> proof(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    HMAC(EVP_sha256(), password.data(), static_cast<int>(password.size()), challenge, size,
         proof.data(), &length);
    proof.resize(length);
    return proof;
}
} // namespace

NetPeer::~NetPeer()
{
    Shutdown(0);
}

bool NetPeer::Startup(uint16_t port, int maxIncoming, const char* bindAddress)
{
    if (m_Socket >= 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, bindAddress && *bindAddress ? bindAddress : "127.0.0.1",
                  &address.sin_addr) != 1)
        return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        ::close(fd);
        return false;
    }
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    m_Socket = fd;
    m_Guid = RandomGuid();
    m_Local.ipNetworkOrder = address.sin_addr.s_addr;
    m_Local.port = ntohs(address.sin_port);
    m_MaxIncoming = maxIncoming < 0 ? 0 : maxIncoming;
    return true;
}

bool NetPeer::Connect(const char* host, uint16_t port, const std::string& password)
{
    if (m_Socket < 0 || m_Connecting || host == nullptr)
        return false;
    in_addr parsed{};
    if (inet_pton(AF_INET, host, &parsed) != 1)
        return false;
    NetAddress target{parsed.s_addr, port};
    if (IsConnected(target))
    {
        QueueNotice(target, kNetAlreadyConnected);
        return true;
    }
    m_Target = target;
    m_TargetPassword = password;
    m_Connecting = true;
    m_ConnectStarted = std::chrono::steady_clock::now();
    SendRequest();
    return true;
}

bool NetPeer::Ping(const char* host, uint16_t port)
{
    in_addr parsed{};
    if (m_Socket < 0 || host == nullptr || inet_pton(AF_INET, host, &parsed) != 1)
        return false;
    const NetAddress target{parsed.s_addr, port};
    if (std::find(m_Pinged.begin(), m_Pinged.end(), target) == m_Pinged.end())
    {
        if (m_Pinged.size() == kMostPinged)
            m_Pinged.pop_front();
        m_Pinged.push_back(target);
    }
    const uint8_t ping = kNetUnconnectedPing;
    return SendRaw(&ping, 1, target);
}

void NetPeer::SendWithGuid(uint8_t id, const NetAddress& to)
{
    std::vector<uint8_t> message(1, id);
    PutGuid(message, m_Guid);
    SendRaw(message.data(), message.size(), to);
}

void NetPeer::SendRequest()
{
    SendWithGuid(kNetConnectionRequest, m_Target);
    m_LastRequest = std::chrono::steady_clock::now();
}

void NetPeer::Remember(const NetAddress& address, uint64_t guid, bool outgoing)
{
    m_Connections.push_back(address);
    if (outgoing)
        m_Outgoing.push_back(address);
    m_Guids[std::make_pair(address.ipNetworkOrder, address.port)] = guid;
}

uint64_t NetPeer::GuidOf(const NetAddress& address) const
{
    const auto found = m_Guids.find(std::make_pair(address.ipNetworkOrder, address.port));
    return found != m_Guids.end() ? found->second : 0;
}

void NetPeer::Admit(const NetAddress& from, uint64_t guid)
{
    const bool known = IsConnected(from);
    if (!known && static_cast<int>(IncomingCount()) >= m_MaxIncoming)
    {
        const uint8_t answer = kNetNoFreeIncomingConnections;
        SendRaw(&answer, 1, from);
        return;
    }
    SendWithGuid(kNetConnectionAccepted, from);
    if (!known)
    {
        Remember(from, guid, false);
        QueueNotice(from, kNetNewIncomingConnection);
    }
}

void NetPeer::Challenge(const NetAddress& from)
{
    const auto key = std::make_pair(from.ipNetworkOrder, from.port);
    if (m_Challenges.size() >= kMostChallenges && m_Challenges.count(key) == 0)
        m_Challenges.erase(m_Challenges.begin());
    // A repeated request gets the same challenge, so a proof already on its way stays good.
    std::vector<uint8_t>& challenge = m_Challenges[key];
    if (challenge.empty())
    {
        challenge.resize(kChallengeSize);
        if (RAND_bytes(challenge.data(), static_cast<int>(challenge.size())) != 1)
        {
            m_Challenges.erase(key);
            return;
        }
    }
    std::vector<uint8_t> message(1, kNetPasswordChallenge);
    message.insert(message.end(), challenge.begin(), challenge.end());
    SendRaw(message.data(), message.size(), from);
}

void NetPeer::CheckProof(const NetAddress& from, const uint8_t* data, size_t size)
{
    if (size < kGuidSize)
        return;
    const uint64_t guid = GetGuid(data);
    const uint8_t* proof = data + kGuidSize;
    size -= kGuidSize;
    const auto found = m_Challenges.find(std::make_pair(from.ipNetworkOrder, from.port));
    if (found == m_Challenges.end())
        return;
    const std::vector<uint8_t> expected =
        Proof(m_IncomingPassword, found->second.data(), found->second.size());
    m_Challenges.erase(found);
    if (size != expected.size() || CRYPTO_memcmp(proof, expected.data(), size) != 0)
    {
        const uint8_t answer = kNetInvalidPassword;
        SendRaw(&answer, 1, from);
        return;
    }
    Admit(from, guid);
}

bool NetPeer::SendRaw(const uint8_t* data, size_t size, const NetAddress& to)
{
    if (m_Socket < 0 || size == 0 || size > kLargestDatagram)
        return false;
    const sockaddr_in address = ToSockaddr(to);
    return ::sendto(m_Socket, data, size, 0, reinterpret_cast<const sockaddr*>(&address),
                    sizeof(address)) == static_cast<ssize_t>(size);
}

bool NetPeer::IsConnected(const NetAddress& address) const
{
    return std::find(m_Connections.begin(), m_Connections.end(), address) != m_Connections.end();
}

bool NetPeer::Send(const uint8_t* data, size_t size, const NetAddress& to)
{
    return IsConnected(to) && SendRaw(data, size, to);
}

bool NetPeer::Send(const NetBitStream& stream, const NetAddress& to)
{
    return Send(stream.Bytes().data(), stream.Bytes().size(), to);
}

bool NetPeer::Broadcast(const NetBitStream& stream, const NetAddress& except)
{
    bool all = true;
    for (const NetAddress& address : m_Connections)
        if (address != except)
            all = SendRaw(stream.Bytes().data(), stream.Bytes().size(), address) && all;
    return all;
}

void NetPeer::CloseConnection(const NetAddress& address, bool notify)
{
    if (!IsConnected(address))
        return;
    if (notify)
    {
        const uint8_t notice = kNetDisconnectionNotice;
        SendRaw(&notice, 1, address);
    }
    Forget(address);
}

void NetPeer::Forget(const NetAddress& address)
{
    m_Guids.erase(std::make_pair(address.ipNetworkOrder, address.port));
    m_Connections.erase(std::remove(m_Connections.begin(), m_Connections.end(), address),
                        m_Connections.end());
    m_Outgoing.erase(std::remove(m_Outgoing.begin(), m_Outgoing.end(), address), m_Outgoing.end());
}

size_t NetPeer::IncomingCount() const
{
    size_t count = 0;
    for (const NetAddress& address : m_Connections)
        if (std::find(m_Outgoing.begin(), m_Outgoing.end(), address) == m_Outgoing.end())
            ++count;
    return count;
}

void NetPeer::Shutdown(unsigned blockMs)
{
    if (m_Socket < 0)
        return;
    const uint8_t notice = kNetDisconnectionNotice;
    for (const NetAddress& address : m_Connections)
        SendRaw(&notice, 1, address);
    if (blockMs > 0 && !m_Connections.empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(blockMs, 10u)));
    ::close(m_Socket);
    m_Socket = -1;
    m_Connections.clear();
    m_Outgoing.clear();
    m_Guids.clear();
    m_Guid = 0;
    m_Challenges.clear();
    m_Pinged.clear();
    m_Queue.clear();
    m_Connecting = false;
    m_Local = NetAddress();
}

void NetPeer::Queue(const NetAddress& from, const uint8_t* data, size_t size)
{
    NetPacket packet{from, {}, GuidOf(from)};
    if (!m_SpareBuffers.empty())
    {
        packet.data.swap(m_SpareBuffers.back());
        m_SpareBuffers.pop_back();
    }
    packet.data.assign(data, data + size);
    m_Queue.push_back(std::move(packet));
}

void NetPeer::QueueNotice(const NetAddress& from, uint8_t id)
{
    Queue(from, &id, 1);
}

void NetPeer::HandleDatagram(const NetAddress& from, const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    const uint8_t id = data[0];
    if (id == kNetUnconnectedPing && size == 1)
        return SendWithGuid(kNetUnconnectedPong, from);
    if (id == kNetUnconnectedPong && size == 1 + kGuidSize)
    {
        const auto pinged = std::find(m_Pinged.begin(), m_Pinged.end(), from);
        if (pinged == m_Pinged.end())
            return;
        m_Pinged.erase(pinged);
        return Queue(from, data, size);
    }
    if (id == kNetConnectionRequest && size == 1 + kGuidSize)
    {
        if (m_IncomingPassword.empty() || IsConnected(from))
            Admit(from, GetGuid(data + 1));
        else
            Challenge(from);
        return;
    }
    if (id == kNetPasswordProof)
    {
        if (!m_IncomingPassword.empty())
            CheckProof(from, data + 1, size - 1);
        return;
    }
    if (m_Connecting && from == m_Target && id == kNetPasswordChallenge &&
        size == 1 + kChallengeSize)
    {
        std::vector<uint8_t> message(1, kNetPasswordProof);
        PutGuid(message, m_Guid);
        const std::vector<uint8_t> proof = Proof(m_TargetPassword, data + 1, kChallengeSize);
        message.insert(message.end(), proof.begin(), proof.end());
        SendRaw(message.data(), message.size(), from);
        return;
    }
    const bool accepted = id == kNetConnectionAccepted && size == 1 + kGuidSize;
    if (m_Connecting && from == m_Target &&
        (accepted || (size == 1 && (id == kNetNoFreeIncomingConnections || id == kNetInvalidPassword))))
    {
        m_Connecting = false;
        m_TargetPassword.clear();
        if (accepted && !IsConnected(from))
            Remember(from, GetGuid(data + 1), true);
        QueueNotice(from, id);
        return;
    }
    if (!IsConnected(from))
    {
        // Not a system this peer is connected with: only a plug-in may want it.
        if (m_UnconnectedHook)
            m_UnconnectedHook(from, data, size);
        return;
    }
    if (id == kNetDisconnectionNotice)
    {
        Forget(from);
        QueueNotice(from, kNetDisconnectionNotice);
        return;
    }
    if (accepted)
        return; // A repeated answer to a repeated request.
    Queue(from, data, size);
}

void NetPeer::Pump()
{
    if (m_Socket < 0)
        return;
    // Datagrams are taken in batches; a batch that is not full has emptied the socket, so the
    // usual frame costs one system call.
    static const unsigned kBatch = 8;
    static thread_local uint8_t buffers[kBatch][kLargestDatagram + 1];
    sockaddr_in addresses[kBatch];
    iovec vectors[kBatch];
    mmsghdr messages[kBatch];
    for (;;)
    {
        for (unsigned i = 0; i < kBatch; ++i)
        {
            vectors[i] = {buffers[i], sizeof(buffers[i])};
            messages[i] = mmsghdr{};
            messages[i].msg_hdr.msg_name = &addresses[i];
            messages[i].msg_hdr.msg_namelen = sizeof(addresses[i]);
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        const int count = ::recvmmsg(m_Socket, messages, kBatch, MSG_DONTWAIT, nullptr);
        for (int i = 0; i < count; ++i)
        {
            const size_t received = messages[i].msg_len;
            if (received > kLargestDatagram || (messages[i].msg_hdr.msg_flags & MSG_TRUNC) != 0)
                continue; // Larger than any packet this peer sends: dropped.
            const NetAddress from{addresses[i].sin_addr.s_addr, ntohs(addresses[i].sin_port)};
            HandleDatagram(from, buffers[i], received);
            if (m_Socket < 0)
                return;
        }
        if (count < int(kBatch))
            break;
    }
    if (m_Connecting)
    {
        const auto now = std::chrono::steady_clock::now();
        if (now - m_ConnectStarted >= m_ConnectTimeout)
        {
            m_Connecting = false;
            m_TargetPassword.clear();
            QueueNotice(m_Target, kNetConnectionAttemptFailed);
        }
        else if (now - m_LastRequest >= std::chrono::milliseconds(200))
            SendRequest();
    }
}

bool NetPeer::Receive(NetPacket& packet)
{
    if (m_Queue.empty())
        Pump();
    return ReceiveQueued(packet);
}

bool NetPeer::ReceiveQueued(NetPacket& packet)
{
    if (m_Queue.empty())
        return false;
    NetPacket& next = m_Queue.front();
    packet.sender = next.sender;
    packet.guid = next.guid;
    // The caller's previous buffer is kept for a later packet, so a steady stream of packets
    // reuses the same few buffers.
    packet.data.swap(next.data);
    if (m_SpareBuffers.size() < kMostSpareBuffers && next.data.capacity() > 0)
        m_SpareBuffers.push_back(std::move(next.data));
    m_Queue.pop_front();
    return true;
}
