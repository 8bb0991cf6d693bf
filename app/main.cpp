// threadfind's entry point: sets up the screen, loads the thread table and runs the menu.
// Command-line arguments and the environment are not used.
#include "app/exits.h"
#include "app/menu.h"
#include "app/readdata.h"
#include "platform/console.h"
#include "valio/valio.h"

int main() {
    setvinreader(replybyte); // replies and keys from one queue
    setscreen();
    // No table is a failure, which a script must be able to tell from a search: exit code 1, as
    // after a table too large to hold. The screen keeps its mode and colours either way.
    if (readdata() != 0) finish(1);
    menuloop();
    finish(0);
}
