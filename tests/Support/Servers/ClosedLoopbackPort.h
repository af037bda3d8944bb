#pragma once

#include <cstdint>
#include <string>

// A loopback port that refuses connections for as long as this lives: bound, never listening,
// so that no other server of a parallel test can take it meanwhile.
class ClosedLoopbackPort
{
public:
    ClosedLoopbackPort();
    ~ClosedLoopbackPort();
    ClosedLoopbackPort(const ClosedLoopbackPort&) = delete;
    ClosedLoopbackPort& operator=(const ClosedLoopbackPort&) = delete;

    std::uint16_t Port() const { return m_Port; }
    std::string Url(const std::string& path) const;

private:
    int m_Socket = -1;
    std::uint16_t m_Port = 0;
};
