// The running executable's folder on Windows, from GetModuleFileNameA for the process's own
// module. The ANSI form gives a name that the C library's fopen takes as it is.
#include "platform/exepath.h"

#include <windows.h>

bool exedir(char* buf, std::size_t size) {
    if (size == 0) return false;
    const DWORD cap = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
    // A name that does not fit is cut and the result equals the buffer's size.
    const DWORD n = GetModuleFileNameA(nullptr, buf, cap);
    if (n == 0 || n >= cap) {
        buf[0] = '\0';
        return false;
    }
    buf[n] = '\0';
    char* sep = nullptr;
    for (char* p = buf; *p != '\0'; ++p)
        if (*p == '\\' || *p == '/') sep = p;
    if (sep == nullptr) {
        buf[0] = '\0';
        return false;
    }
    sep[1] = '\0';
    return true;
}
