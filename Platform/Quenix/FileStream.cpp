#include "Platform/Quenix/FileStream.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/Throw.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace System::IO
{
using namespace Quenix::Literals;

namespace
{
constexpr std::int64_t kLongestArray = 0x7fffffff;

std::string CheckedPath(const Quenix::String& path)
{
    if (path.IsNull())
        Quenix::Throw<ArgumentNullException>("path"_qs);
    if (path.Length() == 0)
        Quenix::Throw<ArgumentException>("Empty path name is not legal."_qs);
    std::string text = Quenix::ToUtf8(path);
    if (text.find('\0') != std::string::npos)
        Quenix::Throw<ArgumentException>("Illegal characters in path."_qs);
    return text;
}

// The platform's exception for a failed call on `path`, from errno.
[[noreturn]] void ThrowForErrno(int error, const std::string& path)
{
    const Quenix::String name = Quenix::StringFromUtf8(path);
    switch (error)
    {
    case ENOENT:
    {
        // A missing file in an existing folder, or a missing folder on the way.
        const std::string::size_type slash = path.rfind('/');
        struct stat folder = {};
        if (slash != std::string::npos && slash > 0 &&
            ::stat(path.substr(0, slash).c_str(), &folder) != 0)
            Quenix::Throw<DirectoryNotFoundException>(
                Quenix::String::Concat("Could not find a part of the path \""_qs, name, "\"."_qs));
        Quenix::Throw<FileNotFoundException>(
            Quenix::String::Concat("Could not find file \""_qs, name, "\""_qs));
    }
    case ENOTDIR:
        Quenix::Throw<DirectoryNotFoundException>(
            Quenix::String::Concat("Could not find a part of the path \""_qs, name, "\"."_qs));
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        Quenix::Throw<UnauthorizedAccessException>(
            Quenix::String::Concat("Access to the path \""_qs, name, "\" is denied."_qs));
    case EEXIST:
        Quenix::Throw<IOException>(
            Quenix::String::Concat("The file '"_qs, name, "' already exists."_qs));
    default:
        Quenix::Throw<IOException>(Quenix::String::Concat(
            Quenix::StringFromUtf8(std::string("Input/output error on \"") + path + "\": "),
            Quenix::StringFromUtf8(std::to_string(error))));
    }
}
} // namespace

FileStream::FileStream(const Quenix::String& path, FileMode mode)
    : FileStream(path, mode, mode == FileMode::Append ? FileAccess::Write : FileAccess::ReadWrite)
{
}

FileStream::FileStream(const Quenix::String& path, FileMode mode, FileAccess access)
    : m_Access(access)
{
    const std::string text = CheckedPath(path);
    if (mode < FileMode::CreateNew || mode > FileMode::Append)
        Quenix::Throw<ArgumentOutOfRangeException>("mode"_qs,
                                                   "Enum value was out of legal range."_qs);
    if (access < FileAccess::Read || access > FileAccess::ReadWrite)
        Quenix::Throw<ArgumentOutOfRangeException>("access"_qs,
                                                   "Enum value was out of legal range."_qs);
    const bool writes = (std::int32_t(access) & 2) != 0;
    const bool reads = (std::int32_t(access) & 1) != 0;
    if (!writes && mode != FileMode::Open && mode != FileMode::OpenOrCreate)
        Quenix::Throw<ArgumentException>("Combining FileMode and FileAccess is invalid."_qs);
    if (mode == FileMode::Append && reads)
        Quenix::Throw<ArgumentException>(
            "Append access can be requested only in write-only mode."_qs);

    int flags = O_CLOEXEC | (reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY);
    switch (mode)
    {
    case FileMode::CreateNew:
        flags |= O_CREAT | O_EXCL;
        break;
    case FileMode::Create:
        flags |= O_CREAT | O_TRUNC;
        break;
    case FileMode::Open:
        break;
    case FileMode::OpenOrCreate:
    case FileMode::Append:
        flags |= O_CREAT;
        break;
    case FileMode::Truncate:
        flags |= O_TRUNC;
        break;
    }
    do
        m_File = ::open(text.c_str(), flags, 0644);
    while (m_File < 0 && errno == EINTR);
    if (m_File < 0)
        ThrowForErrno(errno, text);
    struct stat info = {};
    if (::fstat(m_File, &info) == 0 && S_ISDIR(info.st_mode))
    {
        ::close(m_File);
        m_File = -1;
        ThrowForErrno(EISDIR, text);
    }
    m_Name = path;
    if (mode == FileMode::Append)
        m_AppendStart = ::lseek(m_File, 0, SEEK_END);
}

FileStream::~FileStream()
{
    if (m_File >= 0)
        ::close(m_File);
}

void FileStream::DisposeResources()
{
    if (m_File >= 0)
        ::close(m_File);
    m_File = -1;
}

std::int64_t FileStream::get_Length()
{
    ThrowIfDisposed();
    struct stat info = {};
    if (::fstat(m_File, &info) != 0)
        ThrowForErrno(errno, Quenix::ToUtf8(m_Name));
    return std::int64_t(info.st_size);
}

std::int64_t FileStream::get_Position()
{
    ThrowIfDisposed();
    return std::int64_t(::lseek(m_File, 0, SEEK_CUR));
}

void FileStream::set_Position(std::int64_t position)
{
    if (position < 0)
        Quenix::Throw<ArgumentOutOfRangeException>("value"_qs, "Non-negative number required."_qs);
    Seek(position, SeekOrigin::Begin);
}

std::int64_t FileStream::Seek(std::int64_t offset, SeekOrigin origin)
{
    ThrowIfDisposed();
    if (origin != SeekOrigin::Begin && origin != SeekOrigin::Current && origin != SeekOrigin::End)
        Quenix::Throw<ArgumentException>("Invalid seek origin."_qs);
    const std::int64_t base = origin == SeekOrigin::Begin     ? 0
                              : origin == SeekOrigin::Current ? get_Position()
                                                              : get_Length();
    const std::int64_t target = base + offset;
    if (target < 0)
        Quenix::Throw<IOException>(
            "An attempt was made to move the position before the beginning of the stream."_qs);
    if (m_AppendStart >= 0 && target < m_AppendStart)
        Quenix::Throw<IOException>(
            "Unable seek backward to overwrite data that previously existed in a file opened in Append mode."_qs);
    return std::int64_t(::lseek(m_File, off_t(target), SEEK_SET));
}

std::int32_t FileStream::Read(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset,
                              std::int32_t count)
{
    CheckRange(buffer, offset, count);
    ThrowIfDisposed();
    if (!get_CanRead())
        ThrowNotSupported("Stream does not support reading.");
    ssize_t read = 0;
    do
        read = ::read(m_File, buffer.Data() + offset, std::size_t(count));
    while (read < 0 && errno == EINTR);
    if (read < 0)
        ThrowForErrno(errno, Quenix::ToUtf8(m_Name));
    return std::int32_t(read);
}

void FileStream::Write(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset,
                       std::int32_t count)
{
    CheckRange(buffer, offset, count);
    ThrowIfDisposed();
    if (!get_CanWrite())
        ThrowNotSupported("Stream does not support writing.");
    const std::uint8_t* bytes = buffer.Data() + offset;
    std::size_t left = std::size_t(count);
    while (left > 0)
    {
        const ssize_t written = ::write(m_File, bytes, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            ThrowForErrno(written < 0 ? errno : EIO, Quenix::ToUtf8(m_Name));
        bytes += written;
        left -= std::size_t(written);
    }
}

void FileStream::Flush()
{
    ThrowIfDisposed();
}

void FileStream::SetLength(std::int64_t length)
{
    ThrowIfDisposed();
    if (length < 0)
        Quenix::Throw<ArgumentOutOfRangeException>("value"_qs, "Non-negative number required."_qs);
    if (!get_CanWrite())
        ThrowNotSupported("Stream does not support writing.");
    if (m_AppendStart >= 0 && length < m_AppendStart)
        Quenix::Throw<IOException>(
            "Unable to truncate data that previously existed in a file opened in Append mode."_qs);
    const std::int64_t position = get_Position();
    if (::ftruncate(m_File, off_t(length)) != 0)
        ThrowForErrno(errno, Quenix::ToUtf8(m_Name));
    if (position > length)
        ::lseek(m_File, off_t(length), SEEK_SET);
}

const Quenix::ClassInfo& FileStream::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&FileStream::SetLength>("SetLength"),
        DescribeMethod<&FileStream::get_Name>("get_Name"),
    };
    static const ClassInfo info = DescribeClass<FileStream>("System.IO", "FileStream", methods);
    return info;
}

bool File::Exists(const Quenix::String& path)
{
    if (path.IsNull() || path.Length() == 0)
        return false;
    const std::string text = Quenix::ToUtf8(path);
    struct stat info = {};
    return text.find('\0') == std::string::npos && ::stat(text.c_str(), &info) == 0 &&
           !S_ISDIR(info.st_mode);
}

void File::Delete(const Quenix::String& path)
{
    const std::string text = CheckedPath(path);
    if (::unlink(text.c_str()) == 0)
        return;
    const int error = errno;
    if (error != ENOENT)
        ThrowForErrno(error, text);
    // A file that is not there is no error; a folder on the way that is not there is.
    const std::string::size_type slash = text.rfind('/');
    struct stat folder = {};
    if (slash != std::string::npos && slash > 0 &&
        ::stat(text.substr(0, slash).c_str(), &folder) != 0)
        ThrowForErrno(ENOENT, text);
}

Quenix::Array<std::uint8_t> File::ReadAllBytes(const Quenix::String& path)
{
    Quenix::Ref<FileStream> stream =
        Quenix::New<FileStream>(path, FileMode::Open, FileAccess::Read);
    const std::int64_t length = stream->get_Length();
    if (length > kLongestArray)
    {
        stream->Dispose();
        Quenix::Throw<IOException>(
            "The file is too long. This operation is currently limited to supporting files less than 2 gigabytes in size."_qs);
    }
    auto bytes = Quenix::Array<std::uint8_t>::New(std::int32_t(length));
    std::int32_t at = 0;
    while (at < bytes.Length())
    {
        const std::int32_t read = stream->Read(bytes, at, bytes.Length() - at);
        if (read == 0)
            break;
        at += read;
    }
    stream->Dispose();
    if (at == bytes.Length())
        return bytes;
    // The file became shorter while it was read.
    auto shorter = Quenix::Array<std::uint8_t>::New(at);
    std::copy(bytes.begin(), bytes.begin() + at, shorter.begin());
    return shorter;
}

void File::WriteAllBytes(const Quenix::String& path, const Quenix::Array<std::uint8_t>& bytes)
{
    if (!bytes)
        Quenix::Throw<ArgumentNullException>("bytes"_qs);
    Quenix::Ref<FileStream> stream =
        Quenix::New<FileStream>(path, FileMode::Create, FileAccess::Write);
    stream->Write(bytes, 0, bytes.Length());
    stream->Dispose();
}

Quenix::String File::ReadAllText(const Quenix::String& path)
{
    const Quenix::Array<std::uint8_t> bytes = ReadAllBytes(path);
    std::string_view text(reinterpret_cast<const char*>(bytes.Data()), std::size_t(bytes.Length()));
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    return Quenix::StringFromUtf8(text);
}

void File::WriteAllText(const Quenix::String& path, const Quenix::String& text)
{
    const std::string utf8 = text.IsNull() ? std::string() : Quenix::ToUtf8(text);
    auto bytes = Quenix::Array<std::uint8_t>::New(std::int32_t(utf8.size()));
    std::copy(utf8.begin(), utf8.end(), bytes.begin());
    WriteAllBytes(path, bytes);
}

const Quenix::ClassInfo& File::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&File::Exists>("Exists"),
        DescribeMethod<&File::Delete>("Delete"),
        DescribeMethod<&File::ReadAllBytes>("ReadAllBytes"),
        DescribeMethod<&File::WriteAllBytes>("WriteAllBytes"),
        DescribeMethod<&File::ReadAllText>("ReadAllText"),
        DescribeMethod<&File::WriteAllText>("WriteAllText"),
    };
    static const ClassInfo info = DescribeClass<File>("System.IO", "File", methods);
    return info;
}
Quenix::String FileNotFoundException::DefaultMessage()
{
    return "Unable to find the specified file."_qs;
}

const Quenix::ClassInfo& FileNotFoundException::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<FileNotFoundException>("System.IO", "FileNotFoundException");
    return info;
}

Quenix::String DirectoryNotFoundException::DefaultMessage()
{
    return "Attempted to access a path that is not on the disk."_qs;
}

const Quenix::ClassInfo& DirectoryNotFoundException::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<DirectoryNotFoundException>(
        "System.IO", "DirectoryNotFoundException");
    return info;
}
} // namespace System::IO

namespace System
{
using namespace Quenix::Literals;

Quenix::String UnauthorizedAccessException::DefaultMessage()
{
    return "Attempted to perform an unauthorized operation."_qs;
}

const Quenix::ClassInfo& UnauthorizedAccessException::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<UnauthorizedAccessException>("System", "UnauthorizedAccessException");
    return info;
}
} // namespace System
