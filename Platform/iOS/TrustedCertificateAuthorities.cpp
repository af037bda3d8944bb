#include "Platform/iOS/TrustedCertificateAuthorities.h"

#include "Platform/iOS/UrlLoading.h"

#include <openssl/x509.h>

#include <fstream>
#include <mutex>
#include <sstream>

namespace
{
std::mutex s_Mutex;
std::string s_AddedAuthorities;

const std::string& SystemAuthoritiesPem()
{
    static const std::string pem = [] {
        std::ifstream file(X509_get_default_cert_file(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }();
    return pem;
}
} // namespace

void ShellWwwAddTrustedCertificateAuthority(const std::string& pem)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_AddedAuthorities += pem;
    if (!pem.empty() && pem.back() != '\n')
        s_AddedAuthorities += '\n';
}

void ShellWwwClearTrustedCertificateAuthorities()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_AddedAuthorities.clear();
}

std::string TrustedCertificateAuthoritiesPem()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_AddedAuthorities.empty())
        return std::string();
    std::string pem = SystemAuthoritiesPem();
    if (!pem.empty() && pem.back() != '\n')
        pem += '\n';
    return pem + s_AddedAuthorities;
}
