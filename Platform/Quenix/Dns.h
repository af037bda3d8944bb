#pragma once

#include "Platform/Quenix/IPAddress.h"

namespace System::Net
{
// System.Net.Dns: synchronous host look-up through the system resolver, on the calling thread.
class Dns final : public Quenix::Object
{
    QUENIX_CLASS(Dns, Quenix::Object);

public:
    // The addresses of the host name (address text gives that one address), in the resolver's
    // order without repeats. A null name raises ArgumentNullException, one over 255 characters
    // ArgumentOutOfRangeException, one that does not resolve (or an empty one)
    // SocketException 11001.
    static Quenix::Array<Quenix::Ref<IPAddress>> GetHostAddresses(const Quenix::String& hostNameOrAddress);
};
} // namespace System::Net
