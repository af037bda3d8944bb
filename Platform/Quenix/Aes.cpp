#include "Platform/Quenix/Aes.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Throw.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>
#include <vector>

namespace System::Security::Cryptography
{
using namespace Quenix::Literals;

namespace
{
constexpr std::int32_t kBlock = 16;

Quenix::Array<std::uint8_t> RandomBytes(std::int32_t count)
{
    auto bytes = Quenix::Array<std::uint8_t>::New(count);
    if (RAND_bytes(bytes.Data(), count) != 1)
        Quenix::Throw<CryptographicException>("The random number generator failed."_qs);
    return bytes;
}

Quenix::Array<std::uint8_t> Copy(const Quenix::Array<std::uint8_t>& bytes)
{
    auto copy = Quenix::Array<std::uint8_t>::New(bytes.Length());
    std::memcpy(copy.Data(), bytes.Data(), std::size_t(bytes.Length()));
    return copy;
}

const EVP_CIPHER* CipherFor(CipherMode mode, std::int32_t keyBytes)
{
    const bool ecb = mode == CipherMode::ECB;
    switch (keyBytes)
    {
    case 16: return ecb ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
    case 24: return ecb ? EVP_aes_192_ecb() : EVP_aes_192_cbc();
    default: return ecb ? EVP_aes_256_ecb() : EVP_aes_256_cbc();
    }
}

bool ValidKeyBytes(std::int32_t count)
{
    return count == 16 || count == 24 || count == 32;
}
} // namespace

Aes::Aes() : m_Key(RandomBytes(32)), m_IV(RandomBytes(kBlock))
{
}

Quenix::Ref<Aes> Aes::Create()
{
    return Quenix::New<Aes>();
}

void Aes::set_Mode(CipherMode mode)
{
    if (mode != CipherMode::CBC && mode != CipherMode::ECB)
        Quenix::Throw<CryptographicException>("Specified cipher mode is not valid for this algorithm."_qs);
    m_Mode = mode;
}

void Aes::set_Padding(PaddingMode padding)
{
    if (padding != PaddingMode::None && padding != PaddingMode::PKCS7 && padding != PaddingMode::Zeros)
        Quenix::Throw<CryptographicException>("Specified padding mode is not valid for this algorithm."_qs);
    m_Padding = padding;
}

void Aes::set_KeySize(std::int32_t bits)
{
    if (bits % 8 != 0 || !ValidKeyBytes(bits / 8))
        Quenix::Throw<CryptographicException>("Specified key is not a valid size for this algorithm."_qs);
    m_Key = RandomBytes(bits / 8);
}

void Aes::set_BlockSize(std::int32_t bits)
{
    if (bits != 128)
        Quenix::Throw<CryptographicException>("Specified block size is not valid for this algorithm."_qs);
}

Quenix::Array<std::uint8_t> Aes::get_Key() const
{
    return Copy(m_Key);
}

void Aes::set_Key(const Quenix::Array<std::uint8_t>& key)
{
    if (!key)
        Quenix::Throw<ArgumentNullException>("value"_qs);
    if (!ValidKeyBytes(key.Length()))
        Quenix::Throw<CryptographicException>("Specified key is not a valid size for this algorithm."_qs);
    m_Key = Copy(key);
}

Quenix::Array<std::uint8_t> Aes::get_IV() const
{
    return Copy(m_IV);
}

void Aes::set_IV(const Quenix::Array<std::uint8_t>& iv)
{
    if (!iv)
        Quenix::Throw<ArgumentNullException>("value"_qs);
    if (iv.Length() != kBlock)
        Quenix::Throw<CryptographicException>("Specified initialization vector (IV) does not match the block size for this algorithm."_qs);
    m_IV = Copy(iv);
}

void Aes::GenerateKey()
{
    m_Key = RandomBytes(m_Key.Length());
}

void Aes::GenerateIV()
{
    m_IV = RandomBytes(kBlock);
}

Quenix::Ref<AesCryptoTransform> Aes::CreateEncryptor()
{
    return Quenix::New<AesCryptoTransform>(true, m_Mode, m_Padding, m_Key, m_IV);
}

Quenix::Ref<AesCryptoTransform> Aes::CreateDecryptor()
{
    return Quenix::New<AesCryptoTransform>(false, m_Mode, m_Padding, m_Key, m_IV);
}

AesCryptoTransform::AesCryptoTransform(bool encrypting, CipherMode mode, PaddingMode padding,
                                       const Quenix::Array<std::uint8_t>& key, const Quenix::Array<std::uint8_t>& iv)
    : m_Encrypting(encrypting), m_Mode(mode), m_Padding(padding), m_Key(Copy(key)), m_IV(Copy(iv))
{
}

Quenix::Array<std::uint8_t> AesCryptoTransform::TransformFinalBlock(const Quenix::Array<std::uint8_t>& input,
                                                                    std::int32_t offset, std::int32_t count)
{
    if (!input)
        Quenix::Throw<ArgumentNullException>("inputBuffer"_qs);
    if (offset < 0 || count < 0 || input.Length() - offset < count)
        Quenix::Throw<ArgumentOutOfRangeException>("inputCount"_qs, "Value was invalid."_qs);
    std::vector<std::uint8_t> data(input.Data() + offset, input.Data() + offset + count);
    // Zero padding fills the last block (nothing is added to whole blocks, nothing removed).
    if (m_Encrypting && m_Padding == PaddingMode::Zeros && data.size() % kBlock != 0)
        data.resize(data.size() + kBlock - data.size() % kBlock, 0);
    if ((!m_Encrypting || m_Padding != PaddingMode::PKCS7) && data.size() % kBlock != 0)
        Quenix::Throw<CryptographicException>("The input data is not a complete block."_qs);
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                 &EVP_CIPHER_CTX_free);
    std::vector<std::uint8_t> output(data.size() + kBlock);
    int written = 0, last = 0;
    const bool ok =
        context != nullptr &&
        EVP_CipherInit_ex(context.get(), CipherFor(m_Mode, m_Key.Length()), nullptr, m_Key.Data(),
                          m_Mode == CipherMode::ECB ? nullptr : m_IV.Data(), m_Encrypting ? 1 : 0) == 1 &&
        EVP_CIPHER_CTX_set_padding(context.get(), m_Padding == PaddingMode::PKCS7 ? 1 : 0) == 1 &&
        EVP_CipherUpdate(context.get(), output.data(), &written, data.data(), int(data.size())) == 1 &&
        EVP_CipherFinal_ex(context.get(), output.data() + written, &last) == 1;
    if (!ok)
        Quenix::Throw<CryptographicException>("Padding is invalid and cannot be removed."_qs);
    auto result = Quenix::Array<std::uint8_t>::New(written + last);
    std::memcpy(result.Data(), output.data(), std::size_t(written + last));
    return result;
}

const Quenix::ClassInfo& Aes::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Aes>("System.Security.Cryptography", "Aes");
    return info;
}

const Quenix::ClassInfo& AesCryptoTransform::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<AesCryptoTransform>("System.Security.Cryptography", "AesCryptoTransform");
    return info;
}

Quenix::String CryptographicException::DefaultMessage()
{
    return "Error occurred during a cryptographic operation."_qs;
}

const Quenix::ClassInfo& CryptographicException::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<CryptographicException>("System.Security.Cryptography", "CryptographicException");
    return info;
}
} // namespace System::Security::Cryptography
