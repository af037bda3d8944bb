#include "Platform/Quenix/Corlib.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/AppDomain.h"
#include "Platform/Quenix/Dictionary.h"
#include "Platform/Quenix/Encoding.h"
#include "Platform/Quenix/EnumeratorPromise.h"
#include "Platform/Quenix/StringBuilder.h"
#include "Platform/Quenix/List.h"
#include "Platform/Quenix/Misc.h"
#include "Platform/Quenix/Regex.h"
#include "Platform/Quenix/StackTrace.h"
#include "Platform/Quenix/StringComparer.h"
#include "Platform/Quenix/SystemType.h"
#include "Platform/Quenix/Uri.h"
#include "Platform/Quenix/Aes.h"
#include "Platform/Quenix/BinaryReader.h"
#include "Platform/Quenix/BufferedStream.h"
#include "Platform/Quenix/DeflateStream.h"
#include "Platform/Quenix/FileStream.h"
#include "Platform/Quenix/MemoryStream.h"
#include "Platform/Quenix/TcpClient.h"
#include "Platform/Quenix/Dns.h"
#include "Platform/Quenix/Monitor.h"
#include "Platform/Quenix/XmlDocument.h"

namespace Quenix
{
void RegisterCorlibLibraryClasses(Image& corlib)
{
    corlib.AddClass(System::Type::StaticClass());
    corlib.AddClass(detail::ListDefinitionClass());
    corlib.AddClass(detail::DictionaryDefinitionClass());
    corlib.AddClass(System::StringComparer::StaticClass());
    corlib.AddClass(System::Text::StringBuilder::StaticClass());
    corlib.AddClass(System::IO::StringReader::StaticClass());
    corlib.AddClass(System::IDisposable::StaticClass());
    corlib.AddClass(System::Collections::IEnumerator::StaticClass());
    corlib.AddClass(System::Collections::IEnumerable::StaticClass());
    corlib.AddClass(System::AppDomain::StaticClass());
    corlib.AddClass(System::UnhandledExceptionEventArgs::StaticClass());
    corlib.AddClass(System::Collections::Stack::StaticClass());
    corlib.AddClass(System::Diagnostics::StackTrace::StaticClass());
    corlib.AddClass(System::Diagnostics::StackFrame::StaticClass());
    corlib.AddClass(System::Reflection::MethodBase::StaticClass());
    corlib.AddClass(System::Reflection::ParameterInfo::StaticClass());
    corlib.AddClass(System::Text::Encoding::StaticClass());
    corlib.AddClass(System::Uri::StaticClass());
    corlib.AddClass(System::UriFormatException::StaticClass());
    corlib.AddClass(System::Text::RegularExpressions::Regex::StaticClass());
    corlib.AddClass(System::IO::Stream::StaticClass());
    corlib.AddClass(System::IO::MemoryStream::StaticClass());
    corlib.AddClass(System::IO::Compression::DeflateStream::StaticClass());
    corlib.AddClass(System::IO::BinaryReader::StaticClass());
    corlib.AddClass(System::IO::BinaryWriter::StaticClass());
    corlib.AddClass(System::IO::IOException::StaticClass());
    corlib.AddClass(System::IO::EndOfStreamException::StaticClass());
    corlib.AddClass(System::IO::InvalidDataException::StaticClass());
    corlib.AddClass(System::IO::FileStream::StaticClass());
    corlib.AddClass(System::IO::BufferedStream::StaticClass());
    corlib.AddClass(System::Net::Sockets::SocketException::StaticClass());
    corlib.AddClass(System::Net::Sockets::NetworkStream::StaticClass());
    corlib.AddClass(System::Net::Sockets::TcpClient::StaticClass());
    corlib.AddClass(System::Net::IPAddress::StaticClass());
    corlib.AddClass(System::Net::Sockets::ConnectAsyncResult::StaticClass());
    corlib.AddClass(System::Net::Dns::StaticClass());
    corlib.AddClass(System::Threading::Monitor::StaticClass());
    corlib.AddClass(System::Threading::SynchronizationLockException::StaticClass());
    corlib.AddClass(System::Xml::XmlException::StaticClass());
    corlib.AddClass(System::Xml::XmlNode::StaticClass());
    corlib.AddClass(System::Xml::XmlElement::StaticClass());
    corlib.AddClass(System::Xml::XmlDocument::StaticClass());
    corlib.AddClass(System::IO::File::StaticClass());
    corlib.AddClass(System::IO::FileNotFoundException::StaticClass());
    corlib.AddClass(System::IO::DirectoryNotFoundException::StaticClass());
    corlib.AddClass(System::UnauthorizedAccessException::StaticClass());
    corlib.AddClass(System::Security::Cryptography::Aes::StaticClass());
    corlib.AddClass(System::Security::Cryptography::AesCryptoTransform::StaticClass());
    corlib.AddClass(System::Security::Cryptography::CryptographicException::StaticClass());
}
} // namespace Quenix
