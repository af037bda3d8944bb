#pragma once

#include <string>

// The certificate authorities that HTTPS connections verify against when the process added
// some of its own (ShellWwwAddTrustedCertificateAuthority): the system's store followed by the
// added ones, as one PEM text. Empty while none were added, and the system's store serves
// alone. A connection's authorities take part in matching kept-alive connections, so that a
// connection verified under other authorities is never reused.
std::string TrustedCertificateAuthoritiesPem();
