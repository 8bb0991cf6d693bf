// The one-key menu: shows the options, reads the choice and runs the searches with the value
// prompts of the value kit.
#include "app/menu.h"

#include <cstddef>
#include <cstdio>

#include "app/exits.h"
#include "app/options.h"
#include "app/search.h"
#include "platform/console.h"
#include "valio/chars.h"
#include "valio/valio.h"

namespace {

constexpr double ERRDEFAULT = 1.0; // percent, the same for every search

// The menu's texts, composed from the options' rows when the program is compiled: each showing
// of the menu and each choice prompt is one write of a fixed text, with nothing formatted while
// the program runs (the choice prompt comes before every search).
constexpr char MENUTAIL[] = "M - Display this menu\nQ - Quit\n\n"; // after the options' lines
constexpr char CHOICETAIL[] = "M,Q) ? ";                           // after the options' keys

constexpr std::size_t textlen(const char* s) {
    std::size_t n = 0;
    while (s[n] != '\0')
        ++n;
    return n;
}

constexpr char upperkey(char key) {
    return static_cast<char>(key - 'a' + 'A'); // every key is a lower-case letter
}

// "A - ", the option's line and its line end for each option, then the fixed lines and the
// terminator (in sizeof MENUTAIL).
constexpr std::size_t menusize() {
    std::size_t n = sizeof MENUTAIL;
    for (const searchoption& o : OPTIONS)
        n += 4 + textlen(o.title) + 1;
    return n;
}
// "(", each key and its comma, then the fixed rest and the terminator.
constexpr std::size_t choicesize = 1 + 2 * NOPTIONS + sizeof CHOICETAIL;

template <std::size_t N> struct fixedtext { char s[N]; };

constexpr fixedtext<menusize()> makemenu() {
    fixedtext<menusize()> t{};
    std::size_t n = 0;
    for (const searchoption& o : OPTIONS) {
        t.s[n++] = upperkey(o.key);
        t.s[n++] = ' ';
        t.s[n++] = '-';
        t.s[n++] = ' ';
        for (const char* c = o.title; *c != '\0'; ++c)
            t.s[n++] = *c;
        t.s[n++] = '\n';
    }
    for (char c : MENUTAIL) // its terminator too
        t.s[n++] = c;
    return t;
}

constexpr fixedtext<choicesize> makechoice() {
    fixedtext<choicesize> t{};
    std::size_t n = 0;
    t.s[n++] = '(';
    for (const searchoption& o : OPTIONS) {
        t.s[n++] = upperkey(o.key);
        t.s[n++] = ',';
    }
    for (char c : CHOICETAIL)
        t.s[n++] = c;
    return t;
}

constexpr fixedtext<menusize()> MENU = makemenu();
constexpr fixedtext<choicesize> CHOICE = makechoice();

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
        if (menu) std::fputs(MENU.s, stdout);
        const int choice = askch(CHOICE.s);
        if (choice == 'q' || choice == KEY_ESC || choice == KEY_EOF) return;
        if (const searchoption* o = findoption(choice)) {
            double& value = o->pitch ? pitch : diam;
            vin(o->label, &value, "lf", o->def, o->unit);
            vin(o->errlabel, &err, "lf", ERRDEFAULT, "%");
            listmatches(*o, value, err);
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
