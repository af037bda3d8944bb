#include "Platform/Quenix/Aes.h"
#include "Platform/Quenix/Thrown.h"
#include "tests/Platform/Quenix/ByteArrays.h"

#include <gtest/gtest.h>

#include <vector>

using namespace System;
using namespace System::Security::Cryptography;

namespace
{
Quenix::Ref<Aes> PacketAes()
{
    auto aes = Aes::Create();
    aes->set_Mode(CipherMode::ECB);
    aes->set_Padding(PaddingMode::PKCS7);
    aes->set_KeySize(128);
    aes->set_BlockSize(128);
    return aes;
}
} // namespace

TEST(AesTest, TheStandardTestVectorEnciphersAsPublished)
{
    // FIPS-197, appendix C.1: AES-128 of 00112233...ff under 000102...0f.
    auto aes = PacketAes();
    aes->set_Key(Bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    aes->set_Padding(PaddingMode::None);
    const auto plain = Bytes({0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff});
    EXPECT_EQ(Vector(aes->CreateEncryptor()->TransformFinalBlock(plain, 0, 16)),
              (std::vector<std::uint8_t>{0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30, 0xd8, 0xcd, 0xb7, 0x80, 0x70,
                                         0xb4, 0xc5, 0x5a}));
}

TEST(AesTest, EcbWithPkcs7PadsToTheNextWholeBlockAndDecryptsBack)
{
    auto aes = PacketAes();
    EXPECT_EQ(aes->get_Key().Length(), 16);
    for (int length : {0, 15, 16, 33})
    {
        std::vector<std::uint8_t> message = std::vector<std::uint8_t>(std::size_t(length));
        for (int i = 0; i < length; ++i)
            message[std::size_t(i)] = std::uint8_t(i * 7);
        const auto cipher = aes->CreateEncryptor()->TransformFinalBlock(Bytes(message), 0, length);
        EXPECT_EQ(cipher.Length(), (length / 16 + 1) * 16) << length;
        EXPECT_EQ(Vector(aes->CreateDecryptor()->TransformFinalBlock(cipher, 0, cipher.Length())), message) << length;
    }
    EXPECT_NE(Vector(PacketAes()->get_Key()), Vector(aes->get_Key())) << "each cipher draws its own key";
}

TEST(AesTest, BadInputSizesAndPaddingRaise)
{
    auto aes = PacketAes();
    auto decryptor = aes->CreateDecryptor();
    EXPECT_THROW(decryptor->TransformFinalBlock(Bytes(std::vector<std::uint8_t>(15)), 0, 15),
                 Quenix::Thrown<CryptographicException>);
    // A block whose plain text ends in 0 has no valid PKCS#7 padding.
    aes->set_Padding(PaddingMode::None);
    const auto unpadded = aes->CreateEncryptor()->TransformFinalBlock(Bytes(std::vector<std::uint8_t>(16, 0)), 0, 16);
    aes->set_Padding(PaddingMode::PKCS7);
    EXPECT_THROW(aes->CreateDecryptor()->TransformFinalBlock(unpadded, 0, 16), Quenix::Thrown<CryptographicException>);
    EXPECT_THROW(aes->set_KeySize(100), Quenix::Thrown<CryptographicException>);
    EXPECT_THROW(aes->set_BlockSize(256), Quenix::Thrown<CryptographicException>);
    EXPECT_THROW(aes->set_Key(Bytes({1, 2, 3})), Quenix::Thrown<CryptographicException>);
    EXPECT_THROW(aes->set_IV(Bytes({1})), Quenix::Thrown<CryptographicException>);
    EXPECT_THROW(aes->CreateEncryptor()->TransformFinalBlock(nullptr, 0, 0), Quenix::Thrown<ArgumentNullException>);
    aes->set_Padding(PaddingMode::None);
    EXPECT_THROW(aes->CreateEncryptor()->TransformFinalBlock(Bytes({1}), 0, 1), Quenix::Thrown<CryptographicException>);
}
