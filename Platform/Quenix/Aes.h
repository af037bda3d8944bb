#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/SystemExceptions.h"

#include <cstdint>

namespace System::Security::Cryptography
{
QUENIX_EXCEPTION_CLASS(CryptographicException, SystemException)

// The platform's cipher modes and paddings of which AES here offers these.
enum class CipherMode : std::int32_t
{
    CBC = 1,
    ECB = 2,
};

enum class PaddingMode : std::int32_t
{
    None = 1,
    PKCS7 = 2,
    Zeros = 3,
};

class AesCryptoTransform;

// System.Security.Cryptography.Aes through libcrypto: 128-bit blocks, keys of 128, 192 or 256
// bits, ECB or CBC, PKCS#7, zero or no padding. A new object has a random 256-bit key and IV,
// CBC and PKCS#7. Sizes or modes it does not offer raise CryptographicException.
class Aes final : public Quenix::Object
{
    QUENIX_CLASS(Aes, Quenix::Object);

public:
    Aes();
    static Quenix::Ref<Aes> Create();

    CipherMode get_Mode() const { return m_Mode; }
    void set_Mode(CipherMode mode);
    PaddingMode get_Padding() const { return m_Padding; }
    void set_Padding(PaddingMode padding);
    std::int32_t get_KeySize() const { return m_Key.Length() * 8; }
    // A new size draws a new random key.
    void set_KeySize(std::int32_t bits);
    std::int32_t get_BlockSize() const { return 128; }
    void set_BlockSize(std::int32_t bits);
    // Copies in and out.
    Quenix::Array<std::uint8_t> get_Key() const;
    void set_Key(const Quenix::Array<std::uint8_t>& key);
    Quenix::Array<std::uint8_t> get_IV() const;
    void set_IV(const Quenix::Array<std::uint8_t>& iv);
    void GenerateKey();
    void GenerateIV();

    // Transforms with the key, IV, mode and padding of now.
    Quenix::Ref<AesCryptoTransform> CreateEncryptor();
    Quenix::Ref<AesCryptoTransform> CreateDecryptor();

private:
    CipherMode m_Mode = CipherMode::CBC;
    PaddingMode m_Padding = PaddingMode::PKCS7;
    Quenix::Array<std::uint8_t> m_Key;
    Quenix::Array<std::uint8_t> m_IV;
};

// An encryptor or decryptor of one key. TransformFinalBlock works on a whole message at a time;
// a decryption whose input is not whole blocks, or whose padding is not valid, raises
// CryptographicException.
class AesCryptoTransform final : public Quenix::Object
{
    QUENIX_CLASS(AesCryptoTransform, Quenix::Object);

public:
    AesCryptoTransform(bool encrypting, CipherMode mode, PaddingMode padding,
                       const Quenix::Array<std::uint8_t>& key, const Quenix::Array<std::uint8_t>& iv);

    Quenix::Array<std::uint8_t> TransformFinalBlock(const Quenix::Array<std::uint8_t>& input, std::int32_t offset,
                                                    std::int32_t count);
    void Dispose() {}

private:
    AesCryptoTransform() = default;

    bool m_Encrypting = true;
    CipherMode m_Mode = CipherMode::CBC;
    PaddingMode m_Padding = PaddingMode::PKCS7;
    Quenix::Array<std::uint8_t> m_Key;
    Quenix::Array<std::uint8_t> m_IV;
};
} // namespace System::Security::Cryptography
