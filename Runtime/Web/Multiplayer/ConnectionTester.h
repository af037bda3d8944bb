#pragma once

#include "Runtime/Web/Multiplayer/NetPeer.h"

#include <functional>
#include <mutex>
#include <string>

// Results of a connection test.
enum ConnectionTestStatus
{
    kTestError = -2,
    kTestUndetermined = -1,
    kTestPublicPortOpen = 2,
    kTestPublicPortBlocked = 3,
    kTestPortRestrictedNat = 5,
    kTestSymmetricNat = 6,
    kTestFullConeNat = 7,
    kTestAddressRestrictedNat = 8
};

enum ConnectionTesterMessage : uint8_t
{
    kNatTypeRequest = 107,
    kNatTypeResult = 108,
    kTesterPortRequest = 253,
    kTesterPortBlocked = 254
};

// Tells whether the game's port can be reached from outside (port test) or what kind of NAT
// the peer is behind (NAT type test), through a connection tester service.
class ConnectionTester
{
public:
    enum Kind
    {
        kNoTest = 0,
        kNatTypeTest = 1,
        kPortTest = 2
    };
    static const int kTimeoutSeconds = 60;

    // Starts the tester's own peer and connects it to the tester. gamePort is the port the
    // tester is asked to reach. The clock gives seconds; the system's steady clock unless set.
    ConnectionTester(const NetAddress& tester, Kind kind, uint16_t gamePort,
                     std::function<double()> clock = nullptr);
    ~ConnectionTester();

    int Update();
    void StartTest();
    // The game's peer saw the tester connect back to its port.
    void PortReached();

    int Status() const { return m_Status; }
    int TestKind() const { return m_TestKind; }
    const NetAddress& TesterAddress() const { return m_TesterAddress; }
    bool PeerActive() const { return m_Peer.IsActive(); }
    // The NAT type a tester reports, as a status; kTestError for an unknown type.
    static int StatusForNatType(int natType);

private:
    void End(int status);
    double Now() const;

    NetPeer m_Peer;
    NetAddress m_TesterAddress;
    int m_Status = kTestUndetermined;
    int m_TestKind = kNoTest;
    uint16_t m_GamePort = 0;
    double m_StartTime = 0;
    std::function<double()> m_Clock;
};

// One ICMP echo to a host, on the calling thread (the layer runs it on its ping thread): the
// round trip in milliseconds, or -1 on failure or after the one-second time-out.
int PingHost(const char* host);

// One ping, shared between the script side and the ping thread: fields are read and written
// under the lock.
struct PingTime
{
    explicit PingTime(std::string host) : hostText(std::move(host)) {}

    int RoundTripMs() const
    {
        std::lock_guard<std::mutex> guard(lock);
        return roundTripMs;
    }
    bool Finished() const
    {
        std::lock_guard<std::mutex> guard(lock);
        return finished;
    }
    // The ping thread's work: PingHost on the host, then the result.
    void Run();

    mutable std::mutex lock;
    int roundTripMs = -1;
    bool finished = false;
    std::string hostText;
};
