// threadfind's entry point: sets up the screen, loads the thread table and runs the menu.
// Command-line arguments and the environment are not used.
#include "app/exits.h"
#include "app/loader.h"
#include "app/menu.h"
#include "platform/console.h"
#include "valio/valio.h"

int main() {
    setvinreader(replybyte); // replies and keys from one queue
    setscreen();
    if (readdata() == 0) menuloop();
    // The way out after start-up, a missing table too; the screen keeps its mode and colours.
    finish(0);
}
