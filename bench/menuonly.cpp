// The smallest program that does what threadfind does before it waits for its first key: print
// the menu and the choice prompt. The start-up benchmark compares threadfind against it.
#include "texts.h"

#include <cstdio>

int main() {
    std::fputs(texts::MENU, stdout);
    std::fputs(texts::PROMPT, stdout);
    std::putchar('\n');
    return 0;
}
