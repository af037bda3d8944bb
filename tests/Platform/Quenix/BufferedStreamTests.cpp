#include "Platform/Quenix/BufferedStream.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/MemoryStream.h"
#include "Platform/Quenix/Thrown.h"
#include "tests/Platform/Quenix/ByteArrays.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace System;
using namespace System::IO;

TEST(BufferedStreamTest, WritesWaitInTheBufferUntilItFillsOrIsFlushed)
{
    auto inner = Quenix::New<MemoryStream>();
    auto buffered = Quenix::New<BufferedStream>(inner, 4);
    buffered->Write(Bytes({1, 2, 3}), 0, 3);
    EXPECT_EQ(inner->get_Length(), 0);
    EXPECT_EQ(buffered->get_Position(), 3);
    buffered->Write(Bytes({4, 5}), 0, 2);
    EXPECT_EQ(Vector(inner->ToArray()), (std::vector<std::uint8_t>{1, 2, 3}))
        << "the full buffer went out first";
    buffered->Write(Bytes({6, 7, 8, 9, 10}), 0, 5);
    EXPECT_EQ(Vector(inner->ToArray()), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}))
        << "a write of a buffer or more goes straight through";
    buffered->WriteByte(11);
    EXPECT_EQ(buffered->get_Length(), 11) << "the length counts what is buffered";
    buffered->WriteByte(12);
    buffered->Dispose();
    EXPECT_EQ(Vector(inner->ToArray()).back(), 12) << "disposing writes the rest";
    EXPECT_THROW(inner->get_Length(), Quenix::Thrown<ObjectDisposedException>)
        << "and closes the inner stream";
}

TEST(BufferedStreamTest, ReadsAheadAndSeeksFromTheCallersPosition)
{
    std::vector<std::uint8_t> values(20);
    std::iota(values.begin(), values.end(), 0);
    auto inner = Quenix::New<MemoryStream>(Bytes(values));
    auto buffered = Quenix::New<BufferedStream>(inner, 8);
    auto into = Quenix::Array<std::uint8_t>::New(3);
    EXPECT_EQ(buffered->Read(into, 0, 3), 3);
    EXPECT_EQ(Vector(into), (std::vector<std::uint8_t>{0, 1, 2}));
    EXPECT_EQ(inner->get_Position(), 8) << "a buffer's worth was read ahead";
    EXPECT_EQ(buffered->get_Position(), 3);
    buffered->Seek(2, SeekOrigin::Current);
    EXPECT_EQ(buffered->ReadByte(), 5);
    buffered->set_Position(18);
    EXPECT_EQ(buffered->Read(into, 0, 3), 2);
    EXPECT_EQ(buffered->ReadByte(), -1);

    // Writing after a read goes where the caller is, not where the read-ahead left the inner
    // stream.
    auto growable = Quenix::New<MemoryStream>();
    growable->Write(Bytes(values), 0, 20);
    growable->set_Position(0);
    auto mixed = Quenix::New<BufferedStream>(growable, 8);
    EXPECT_EQ(mixed->ReadByte(), 0);
    mixed->WriteByte(99);
    mixed->Flush();
    const std::vector<std::uint8_t> after = Vector(growable->ToArray());
    EXPECT_EQ(after[1], 99);
    EXPECT_EQ(after[2], 2);
}

TEST(BufferedStreamTest, BadArgumentsAndClosedStreamsRaise)
{
    EXPECT_THROW(Quenix::New<BufferedStream>(nullptr), Quenix::Thrown<ArgumentNullException>);
    EXPECT_THROW(Quenix::New<BufferedStream>(Quenix::New<MemoryStream>(), 0),
                 Quenix::Thrown<ArgumentOutOfRangeException>);
    auto closed = Quenix::New<MemoryStream>();
    closed->Dispose();
    EXPECT_THROW(Quenix::New<BufferedStream>(closed), Quenix::Thrown<ObjectDisposedException>);
    auto buffered = Quenix::New<BufferedStream>(Quenix::New<MemoryStream>());
    EXPECT_EQ(buffered->get_BufferSize(), 4096);
    EXPECT_THROW(buffered->Read(nullptr, 0, 1), Quenix::Thrown<ArgumentNullException>);
    buffered->Dispose();
    EXPECT_FALSE(buffered->get_CanRead());
    EXPECT_THROW(buffered->WriteByte(1), Quenix::Thrown<ObjectDisposedException>);
}
