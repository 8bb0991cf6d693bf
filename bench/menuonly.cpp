// The smallest program that does what threadfind does before it waits for its first key: print
// the menu and the choice prompt. The start-up benchmark compares threadfind against it.
#include <cstdio>

int main() {
    std::puts("A - Find thread from diameter in inches");
    std::puts("B - Find thread from diameter in millimeters");
    std::puts("C - Find thread from pitch in tpi (threads per inch)");
    std::puts("D - Find thread from pitch in millimeters");
    std::puts("M - Display this menu");
    std::puts("Q - Quit");
    std::printf("\n");
    std::printf("%s", "(A,B,C,D,M,Q) ? ");
    std::printf("\n");
    return 0;
}
