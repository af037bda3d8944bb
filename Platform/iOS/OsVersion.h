#pragma once

// The running system's version against the versions the shell tells apart. Computed once from
// the device identity's system version (ShellInitPlatform); all false before that.
struct OsVersionFlags
{
    bool atLeast7 = false;
    bool atLeast8 = false;
    bool atLeast9 = false;
    bool atLeast91 = false;
};

OsVersionFlags& GetOsVersionFlags();
// Sets the flags from a version text ("9.3.5"); a null text leaves them all false.
void ComputeOsVersionFlags(const char* systemVersion);
// Numeric comparison of two dotted version texts: negative, 0 or positive.
int CompareVersionTexts(const char* left, const char* right);
