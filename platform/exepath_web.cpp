// The program's folder in a browser build: a fixed folder of the instance's own file system,
// where the build embeds the shipped table (THREADFIND_WEB_EXEDIR, set by platform/web).
#include "platform/exepath.h"

#include <cstdio>

namespace {

constexpr char EXEDIR[] = THREADFIND_WEB_EXEDIR;

} // namespace

bool exedir(char* buf, std::size_t size) {
    if (size == 0) return false;
    const int n = std::snprintf(buf, size, "%s", EXEDIR);
    if (n < 0 || static_cast<std::size_t>(n) >= size) {
        buf[0] = '\0';
        return false;
    }
    return true;
}
