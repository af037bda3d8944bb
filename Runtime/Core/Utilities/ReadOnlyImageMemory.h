#pragma once

// True when the address lies in a read-only segment of the executable or of a library loaded
// with it (string literals, constant tables): memory whose contents can never change, so that
// an equal pointer there always means equal contents. Libraries opened later are not known
// and give false, as does every heap, stack or writable static address.
bool IsReadOnlyImageMemory(const void* address);
