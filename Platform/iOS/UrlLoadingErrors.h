#pragma once

#include <cstdint>

// The URL-loading error codes of the platform that the engine's transport maps to its own
// request codes.
enum UrlLoadingErrorCode : std::int64_t
{
    kUrlErrorUnknown = -1,
    kUrlErrorCancelled = -999,
    kUrlErrorBadUrl = -1000,
    kUrlErrorTimedOut = -1001,
    kUrlErrorUnsupportedUrl = -1002,
    kUrlErrorCannotFindHost = -1003,
    kUrlErrorCannotConnectToHost = -1004,
    kUrlErrorNetworkConnectionLost = -1005,
    kUrlErrorHttpTooManyRedirects = -1007,
    kUrlErrorBadServerResponse = -1011,
    kUrlErrorCannotDecodeContentData = -1016,
    kUrlErrorFileDoesNotExist = -1100,
    kUrlErrorNoPermissionsToReadFile = -1102,
    kUrlErrorSecureConnectionFailed = -1200,
    kUrlErrorServerCertificateHasBadDate = -1201,
    kUrlErrorServerCertificateUntrusted = -1202,
    kUrlErrorServerCertificateHasUnknownRoot = -1203,
    kUrlErrorServerCertificateNotYetValid = -1204,
    kUrlErrorCannotWriteToFile = -3003,
};

// The platform code of a finished libcurl transfer: its result, the certificate check's
// result (an OpenSSL verification code) and, for "file:" URLs, the local path.
std::int64_t UrlLoadingErrorFromCurl(int curlCode, long certificateCheck, const char* filePath);

// The platform's description of one of its codes.
const char* UrlLoadingErrorDescription(std::int64_t code);

// The platform's short text for an HTTP status ("not found"); "server error" or
// "client error" and the like for a status it has no text of its own for.
const char* LocalizedHttpStatusText(std::int64_t status);
