#pragma once

#include <cstdint>

// An engine version parsed from its text, e.g. "5.6.5f1": major.minor.revision, a release
// letter (a, b, f, p or x) and a release number.
struct VersionRecord
{
    enum ReleaseType : int32_t
    {
        kAlpha = 0,
        kBeta = 1,
        kFinal = 2,
        kPatch = 3,
        kExperimental = 4,
    };

    int32_t m_Major = 0;
    int32_t m_Minor = 0;
    int32_t m_Revision = 0;
    int32_t m_ReleaseType = 0;
    int32_t m_ReleaseNumber = 0;
};

// Never fails toward the caller: on a syntax error it logs one error and returns the fields
// parsed so far (the others 0). Missing numbers are 0 and a missing release letter counts as f.
VersionRecord ParseVersion(const char* text);

// Field by field: true when a orders before b.
bool VersionLess(const VersionRecord& a, const VersionRecord& b);
