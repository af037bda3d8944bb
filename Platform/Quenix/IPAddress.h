#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/String.h"

#include <array>
#include <cstdint>

struct sockaddr_storage;

namespace System::Net
{
namespace Sockets
{
// System.Net.Sockets.AddressFamily: the two families an IP address has.
enum class AddressFamily : std::int32_t
{
    InterNetwork = 2,
    InterNetworkV6 = 23,
};
QUENIX_ENUM(AddressFamily);
} // namespace Sockets

// System.Net.IPAddress: an IPv4 or IPv6 address, its bytes in network order.
class IPAddress final : public Quenix::Object
{
    QUENIX_CLASS(IPAddress, Quenix::Object);

public:
    IPAddress() = default;
    // 4 bytes make an IPv4 address, 16 an IPv6 one; other lengths raise ArgumentException, a
    // null array ArgumentNullException.
    explicit IPAddress(const Quenix::Array<std::uint8_t>& address);

    Sockets::AddressFamily get_AddressFamily() const;
    Quenix::Array<std::uint8_t> GetAddressBytes() const;
    // Dotted text for IPv4, the shortest colon form for IPv6.
    Quenix::String ToString() override;

    // The socket address of this address at the port; its length.
    unsigned SocketAddress(std::uint16_t port, sockaddr_storage& address) const;
    // From the family and bytes of a socket address (IPv4 or IPv6).
    static Quenix::Ref<IPAddress> FromSocketAddress(const void* address, int family);

private:
    std::array<std::uint8_t, 16> m_Bytes{};
    std::uint8_t m_Length = 4;
};
} // namespace System::Net
