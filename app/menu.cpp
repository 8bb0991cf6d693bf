// The one-key menu: shows the options, reads the choice and runs the searches with the value
// prompts of the value kit.
#include "app/menu.h"

#include <cstdio>

#include "app/exits.h"
#include "app/options.h"
#include "app/search.h"
#include "platform/console.h"
#include "valio/chars.h"
#include "valio/valio.h"

namespace {

constexpr double ERRDEFAULT = 1.0; // percent, the same for every search

// Writes prompt, reads one key, writes a line end; the key in lower case for A..Z.
// At end of input gives KEY_EOF, which the menu loop treats as quit.
int askch(const char* prompt) {
    std::fputs(prompt, stdout); // unchanged: a "%" in it is not a conversion
    const int key = readkey();
    // The line end follows every answer, end of input too, so the next output starts afresh.
    std::putchar('\n');
    if (key == KEY_EOF) return KEY_EOF;
    return static_cast<unsigned char>(lower(static_cast<char>(key & 0xff)));
}

void showmenu() {
    std::puts("A - Find thread from diameter in inches");
    std::puts("B - Find thread from diameter in millimeters");
    std::puts("C - Find thread from pitch in tpi (threads per inch)");
    std::puts("D - Find thread from pitch in millimeters");
    std::puts("M - Display this menu");
    std::puts("Q - Quit");
    std::printf("\n");
}

} // namespace

void menuloop() {
    // One diameter serves A and B, one pitch C and D; vin writes them on every call, so no
    // earlier reply carries over to the next search.
    double diam = 0.0;
    double pitch = 0.0;
    double err = 0.0;
    bool menu = true;
    // Each turn consumes a key and end of input quits, so the loop ends with its input.
    for (;;) {
        checkoutput(); // output gone: end now, not when the input ends
        if (menu) showmenu();
        const int choice = askch("(A,B,C,D,M,Q) ? ");
        if (choice == 'q' || choice == KEY_ESC || choice == KEY_EOF) return;
        if (const searchoption* o = findoption(choice)) {
            double& value = o->pitch ? pitch : diam;
            vin(o->label, &value, "lf", o->def, o->unit);
            vin(o->errlabel, &err, "lf", ERRDEFAULT, "%");
            listmatches(o->key, value, err);
            menu = false; // the choice prompt follows the listing at once
        } else if (choice == 'm') {
            menu = true;
        } else {
            std::printf("\a");
            std::puts("NOT A VALID OPTION");
            menu = true;
        }
    }
}
