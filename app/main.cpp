// threadfind's entry point: sets up the screen, loads the thread table and runs the menu.
// Command-line arguments and the environment are not used.
#include <cstdio>
#include <cstdlib>

#include "app/menu.h"
#include "app/table.h"
#include "platform/console.h"
#include "valio/valio.h"

namespace {

// The only way out after start-up; the screen keeps its mode and colours.
[[noreturn]] void quit() {
    std::fflush(stdout);
    std::exit(0);
}

} // namespace

int main() {
    setvinreader(replybyte); // replies and keys from one queue
    setscreen();
    if (readdata() == 0) menuloop();
    quit();
}
