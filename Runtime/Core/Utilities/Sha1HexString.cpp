#include "Runtime/Core/Utilities/Sha1HexString.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <openssl/evp.h>

#include <cstdio>

namespace
{
constexpr size_t kSha1DigestSize = 20;
}

basic_string Sha1HexString(const void* data, size_t length)
{
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned int digestSize = 0;
    static const unsigned char kNoBytes = 0;
    EVP_Digest(data != nullptr ? data : &kNoBytes, length, digest, &digestSize, EVP_sha1(),
               nullptr);

    basic_string text(kMemString);
    text.Resize(2 * kSha1DigestSize);
    char* out = text.MutableData();
    for (size_t i = 0; i < kSha1DigestSize; ++i)
    {
        char pair[3];
        std::snprintf(pair, sizeof(pair), "%02x", digest[i]);
        out[2 * i] = pair[0];
        out[2 * i + 1] = pair[1];
    }
    return text;
}
