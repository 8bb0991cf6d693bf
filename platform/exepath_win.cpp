// The running executable's full path on Windows, from GetModuleFileNameA for the process's own
// module. The ANSI form gives a name that the C library's fopen takes as it is. The folder is cut
// from it in platform.cpp.
#include "platform/primitives.h"

#include <windows.h>

bool exefile(char* buf, std::size_t size) {
    const DWORD cap = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
    // A name that does not fit is cut and the result equals the buffer's size.
    const DWORD n = GetModuleFileNameA(nullptr, buf, cap);
    if (n == 0 || n >= cap) return false;
    buf[n] = '\0';
    return true;
}

// Windows takes both slashes as separators.
bool isdirsep(char c) {
    return c == '\\' || c == '/';
}
