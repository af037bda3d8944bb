#include "Platform/Quenix/IPAddress.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

namespace System::Net
{
using namespace Quenix::Literals;

IPAddress::IPAddress(const Quenix::Array<std::uint8_t>& address)
{
    if (address.IsNull())
        Quenix::Throw<ArgumentNullException>("address"_qs);
    if (address.Length() != 4 && address.Length() != 16)
        Quenix::Throw<ArgumentException>("An IP address has 4 or 16 bytes"_qs, "address"_qs);
    m_Length = static_cast<std::uint8_t>(address.Length());
    std::memcpy(m_Bytes.data(), address.Data(), m_Length);
}

Sockets::AddressFamily IPAddress::get_AddressFamily() const
{
    return m_Length == 4 ? Sockets::AddressFamily::InterNetwork : Sockets::AddressFamily::InterNetworkV6;
}

Quenix::Array<std::uint8_t> IPAddress::GetAddressBytes() const
{
    Quenix::Array<std::uint8_t> bytes = Quenix::Array<std::uint8_t>::New(m_Length);
    std::memcpy(bytes.Data(), m_Bytes.data(), m_Length);
    return bytes;
}

Quenix::String IPAddress::ToString()
{
    char text[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(m_Length == 4 ? AF_INET : AF_INET6, m_Bytes.data(), text, sizeof(text));
    return Quenix::StringFromUtf8(text);
}

unsigned IPAddress::SocketAddress(std::uint16_t port, sockaddr_storage& address) const
{
    std::memset(&address, 0, sizeof(address));
    if (m_Length == 4)
    {
        auto& v4 = reinterpret_cast<sockaddr_in&>(address);
        v4.sin_family = AF_INET;
        v4.sin_port = htons(port);
        std::memcpy(&v4.sin_addr, m_Bytes.data(), 4);
        return sizeof(sockaddr_in);
    }
    auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(port);
    std::memcpy(&v6.sin6_addr, m_Bytes.data(), 16);
    return sizeof(sockaddr_in6);
}

Quenix::Ref<IPAddress> IPAddress::FromSocketAddress(const void* address, int family)
{
    Quenix::Ref<IPAddress> made = Quenix::New<IPAddress>();
    if (family == AF_INET)
    {
        std::memcpy(made->m_Bytes.data(), &static_cast<const sockaddr_in*>(address)->sin_addr, 4);
        made->m_Length = 4;
    }
    else
    {
        std::memcpy(made->m_Bytes.data(), &static_cast<const sockaddr_in6*>(address)->sin6_addr, 16);
        made->m_Length = 16;
    }
    return made;
}

namespace Sockets
{
const Quenix::ClassInfo& QuenixDescribeEnum(AddressFamily)
{
    static const Quenix::EnumValueInfo values[] = {{"InterNetwork", 2}, {"InterNetworkV6", 23}};
    static const Quenix::ClassInfo info =
        Quenix::DescribeEnum<AddressFamily>("System.Net.Sockets", "AddressFamily", values);
    return info;
}
} // namespace Sockets

const Quenix::ClassInfo& IPAddress::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&IPAddress::get_AddressFamily>("get_AddressFamily"),
        DescribeMethod<&IPAddress::GetAddressBytes>("GetAddressBytes"),
    };
    static const ClassInfo info = DescribeClass<IPAddress>("System.Net", "IPAddress", methods);
    return info;
}
} // namespace System::Net
