#include "Platform/iOS/UrlLoadingErrors.h"

#include <curl/curl.h>
#include <openssl/x509_vfy.h>
#include <unistd.h>

namespace
{
std::int64_t CertificateError(long certificateCheck)
{
    switch (certificateCheck)
    {
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return kUrlErrorServerCertificateHasBadDate;
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return kUrlErrorServerCertificateNotYetValid;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        return kUrlErrorServerCertificateHasUnknownRoot;
    default:
        // The chain was good but the name did not match, or another defect of the certificate.
        return kUrlErrorServerCertificateUntrusted;
    }
}

std::int64_t FileError(const char* filePath)
{
    if (filePath != nullptr && access(filePath, F_OK) == 0)
        return kUrlErrorNoPermissionsToReadFile;
    return kUrlErrorFileDoesNotExist;
}
} // namespace

std::int64_t UrlLoadingErrorFromCurl(int curlCode, long certificateCheck, const char* filePath)
{
    switch (curlCode)
    {
    case CURLE_ABORTED_BY_CALLBACK:
        return kUrlErrorCancelled;
    case CURLE_OPERATION_TIMEDOUT:
        return kUrlErrorTimedOut;
    case CURLE_URL_MALFORMAT:
        return kUrlErrorBadUrl;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return kUrlErrorUnsupportedUrl;
    case CURLE_COULDNT_RESOLVE_HOST:
        return kUrlErrorCannotFindHost;
    case CURLE_COULDNT_CONNECT:
        return kUrlErrorCannotConnectToHost;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return kUrlErrorNetworkConnectionLost;
    case CURLE_TOO_MANY_REDIRECTS:
        return kUrlErrorHttpTooManyRedirects;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
        return kUrlErrorBadServerResponse;
    case CURLE_BAD_CONTENT_ENCODING:
        return kUrlErrorCannotDecodeContentData;
    case CURLE_FILE_COULDNT_READ_FILE:
        return FileError(filePath);
    case CURLE_WRITE_ERROR:
        return kUrlErrorCannotWriteToFile;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return kUrlErrorSecureConnectionFailed;
    case CURLE_PEER_FAILED_VERIFICATION:
        return CertificateError(certificateCheck);
    default:
        return kUrlErrorUnknown;
    }
}

const char* UrlLoadingErrorDescription(std::int64_t code)
{
    switch (code)
    {
    case kUrlErrorCancelled:
        return "cancelled";
    case kUrlErrorBadUrl:
        return "The URL is not well formed.";
    case kUrlErrorTimedOut:
        return "The request timed out.";
    case kUrlErrorUnsupportedUrl:
        return "The URL's scheme is not supported.";
    case kUrlErrorCannotFindHost:
        return "No server with the specified host name could be found.";
    case kUrlErrorCannotConnectToHost:
        return "Could not connect to the server.";
    case kUrlErrorNetworkConnectionLost:
        return "The network connection was lost.";
    case kUrlErrorHttpTooManyRedirects:
        return "Too many HTTP redirects.";
    case kUrlErrorBadServerResponse:
        return "The server sent a response that could not be read.";
    case kUrlErrorCannotDecodeContentData:
        return "The response's content encoding could not be decoded.";
    case kUrlErrorFileDoesNotExist:
        return "The requested file does not exist.";
    case kUrlErrorNoPermissionsToReadFile:
        return "The requested file cannot be read.";
    case kUrlErrorSecureConnectionFailed:
        return "A secure connection to the server could not be made.";
    case kUrlErrorServerCertificateHasBadDate:
        return "The server's certificate has expired.";
    case kUrlErrorServerCertificateUntrusted:
        return "The server's certificate is not valid for this server.";
    case kUrlErrorServerCertificateHasUnknownRoot:
        return "The server's certificate was signed by an unknown authority.";
    case kUrlErrorServerCertificateNotYetValid:
        return "The server's certificate is not yet valid.";
    case kUrlErrorCannotWriteToFile:
        return "The received data could not be written.";
    default:
        return "An unknown error occurred.";
    }
}

const char* LocalizedHttpStatusText(std::int64_t status)
{
    switch (status)
    {
    case 100: return "continue";
    case 101: return "switching protocols";
    case 200: return "no error";
    case 201: return "created";
    case 202: return "accepted";
    case 203: return "non-authoritative information";
    case 204: return "no content";
    case 205: return "reset content";
    case 206: return "partial content";
    case 300: return "multiple choices";
    case 301: return "moved permanently";
    case 302: return "found";
    case 303: return "see other";
    case 304: return "not modified";
    case 305: return "use proxy";
    case 307: return "temporarily redirected";
    case 308: return "permanently redirected";
    case 400: return "bad request";
    case 401: return "unauthorized";
    case 402: return "payment required";
    case 403: return "forbidden";
    case 404: return "not found";
    case 405: return "method not allowed";
    case 406: return "unacceptable";
    case 407: return "proxy authentication required";
    case 408: return "request timed out";
    case 409: return "conflict";
    case 410: return "no longer exists";
    case 411: return "length required";
    case 412: return "precondition failed";
    case 413: return "request too large";
    case 414: return "requested URL too long";
    case 415: return "unsupported media type";
    case 416: return "requested range not satisfiable";
    case 417: return "expectation failed";
    case 500: return "internal server error";
    case 501: return "unimplemented";
    case 502: return "bad gateway";
    case 503: return "service unavailable";
    case 504: return "gateway timed out";
    case 505: return "unsupported version";
    default: break;
    }
    if (status >= 100 && status < 200)
        return "informational";
    if (status >= 200 && status < 300)
        return "success";
    if (status >= 300 && status < 400)
        return "redirected";
    if (status >= 400 && status < 500)
        return "client error";
    return "server error";
}
