#include "Platform/Quenix/Dns.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/TcpClient.h"
#include "Platform/Quenix/Throw.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <vector>

namespace System::Net
{
using namespace Quenix::Literals;

namespace
{
constexpr std::int32_t kHostNotFound = 11001;
constexpr std::int32_t kLongestName = 255;
} // namespace

Quenix::Array<Quenix::Ref<IPAddress>> Dns::GetHostAddresses(const Quenix::String& hostNameOrAddress)
{
    if (hostNameOrAddress.IsNull())
        Quenix::Throw<ArgumentNullException>("hostNameOrAddress"_qs);
    if (hostNameOrAddress.Length() > kLongestName)
        Quenix::Throw<ArgumentOutOfRangeException>("hostNameOrAddress"_qs);
    const std::string host = Quenix::ToUtf8(hostNameOrAddress);
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        Quenix::Throw<Sockets::SocketException>(kHostNotFound);
    std::vector<Quenix::Ref<IPAddress>> addresses;
    std::vector<std::string> seen;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next)
    {
        if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6)
            continue;
        const void* address = entry->ai_addr;
        Quenix::Ref<IPAddress> made = IPAddress::FromSocketAddress(address, entry->ai_family);
        std::string text = Quenix::ToUtf8(made->ToString());
        bool repeated = false;
        for (const std::string& earlier : seen)
            repeated = repeated || earlier == text;
        if (repeated)
            continue;
        seen.push_back(std::move(text));
        addresses.push_back(made);
    }
    ::freeaddrinfo(found);
    Quenix::Array<Quenix::Ref<IPAddress>> result =
        Quenix::Array<Quenix::Ref<IPAddress>>::New(static_cast<std::int32_t>(addresses.size()));
    for (std::size_t i = 0; i < addresses.size(); ++i)
        result[static_cast<std::int32_t>(i)] = addresses[i];
    return result;
}

const Quenix::ClassInfo& Dns::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&Dns::GetHostAddresses>("GetHostAddresses")};
    static const ClassInfo info = DescribeClass<Dns>("System.Net", "Dns", methods);
    return info;
}
} // namespace System::Net
