// The program's own path in a browser build: a fixed folder of the instance's file system, where
// the build embeds the shipped table (THREADFIND_WEB_EXEDIR, set by platform/web), and the
// program's file name in it. The folder is cut from it in platform.cpp.
#include "platform/primitives.h"

#include <cstdio>

namespace {

constexpr char EXEPATH[] = THREADFIND_WEB_EXEDIR "threadfind.js";

} // namespace

bool exefile(char* buf, std::size_t size) {
    const int n = std::snprintf(buf, size, "%s", EXEPATH);
    return n >= 0 && static_cast<std::size_t>(n) < size;
}

bool isdirsep(char c) {
    return c == '/';
}
