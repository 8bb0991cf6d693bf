// The one-key menu: shows the options, reads the choice and runs the searches with the value
// prompts of the value kit.
#include "app/menu.h"

#include <cstdio>

#include "app/exits.h"
#include "app/search.h"
#include "app/table.h"
#include "platform/console.h"
#include "valio/valio.h"

namespace {

constexpr double ERRDEFAULT = 1.0; // percent, the same for every search

// One search option: the record field it compares, its two prompts, and whether its reply is
// the pitch that C and D share or the diameter that A and B share.
struct option {
    char key;
    double thread_rec::*field;
    const char* label;
    double def;
    const char* unit;
    const char* errlabel;
    bool pitch;
};

constexpr option OPTIONS[] = {
    {'a', &thread_rec::diam_in, "Thread diameter", 0.138, "in", "Allowable diameter error", false},
    {'b', &thread_rec::diam_mm, "Thread diameter", 6.0, "mm", "Allowable diameter error", false},
    {'c', &thread_rec::pitch_tpi, "Thread pitch", 32.0, "tpi", "Allowable pitch error", true},
    {'d', &thread_rec::pitch_mm, "Thread pitch", 1.0, "mm", "Allowable pitch error", true},
};

const option* findoption(int key) {
    for (const option& o : OPTIONS)
        if (o.key == key) return &o;
    return nullptr;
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

double thread_rec::*optionfield(char key) {
    const option* o = findoption(static_cast<unsigned char>(key));
    return o == nullptr ? nullptr : o->field;
}

int askch(const char* prompt) {
    std::fputs(prompt, stdout); // unchanged: a "%" in it is not a conversion
    const int key = readkey();
    // The line end follows every answer, end of input too, so the next output starts afresh.
    std::putchar('\n');
    if (key == KEY_EOF) return KEY_EOF;
    const int code = key & 0xff;
    if (code >= 'A' && code <= 'Z') return code + ('a' - 'A');
    return code;
}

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
        if (const option* o = findoption(choice)) {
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
