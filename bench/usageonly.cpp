// The smallest program that does what threadid does when it has nothing to search: print its
// usage line. The start-up benchmark compares a threadid search against it.
#include <cstdio>

int main() {
    std::fputs("usage: threadid [OPTION]... DIAMETER [PITCH] | -p PITCH | NAME; threadid --help "
               "lists the options\n",
               stderr);
    return 0;
}
