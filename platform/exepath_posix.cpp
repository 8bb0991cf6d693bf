// The running executable's folder on POSIX systems. There is no POSIX call for it, so each
// system's own source is used where it has one: Linux's /proc/self/exe link, FreeBSD's and
// DragonFly's sysctl KERN_PROC_PATHNAME, macOS's _NSGetExecutablePath. Elsewhere there is no
// answer, and the caller goes without. The folder is cut from it in platform.cpp.
#include "platform/primitives.h"

#if defined(__linux__)
#include <unistd.h>
#elif defined(__FreeBSD__) || defined(__DragonFly__)
#include <sys/sysctl.h>
#include <sys/types.h>
#elif defined(__APPLE__)
#include <cstdint>
#include <mach-o/dyld.h>
#endif

bool exefile(char* buf, std::size_t size) {
#if defined(__linux__)
    // readlink neither terminates nor reports a cut: a result that fills the whole buffer may
    // have been cut, so it counts as too long.
    const ssize_t n = readlink("/proc/self/exe", buf, size);
    if (n <= 0 || static_cast<std::size_t>(n) >= size) return false;
    buf[n] = '\0';
    return true;
#elif defined(__FreeBSD__) || defined(__DragonFly__)
    int mib[4] = {CTL_KERN, KERN_PROC, KERN_PROC_PATHNAME, -1};
    std::size_t len = size;
    if (sysctl(mib, 4, buf, &len, nullptr, 0) != 0 || len == 0 || len > size) return false;
    buf[len - 1] = '\0'; // len counts the terminator
    return true;
#elif defined(__APPLE__)
    std::uint32_t len = size > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(size);
    return _NSGetExecutablePath(buf, &len) == 0; // fails, untouched length aside, when too long
#else
    (void)buf;
    (void)size;
    return false;
#endif
}

bool isdirsep(char c) {
    return c == '/';
}
