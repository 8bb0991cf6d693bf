// The system calls through which the POSIX console (console_posix.cpp) reaches the terminal, as
// one table of function pointers that holds the system's own calls. The program never changes
// it: the unit tests of the key queue and the typed-ahead line discipline (tests/platform) put
// stand-ins in its rows to feed crafted input, play the terminal's modes and see the echo, and
// put the system's calls back after each test. Only console_posix.cpp and those tests include
// this header.
#pragma once

#include <cstddef>
#include <poll.h>
#include <sys/types.h>
#include <termios.h>

struct posixcalls {
    int (*poll)(pollfd* fds, nfds_t nfds, int timeout);
    ssize_t (*read)(int fd, void* buf, std::size_t count);
    ssize_t (*write)(int fd, const void* buf, std::size_t count);
    int (*tcgetattr)(int fd, termios* modes);
    int (*tcsetattr)(int fd, int when, const termios* modes);
    int (*isatty)(int fd);
    // The count of bytes that fd holds for reading (ioctl FIONREAD): 0 or -1 as ioctl.
    int (*inqueue)(int fd, int* count);
};

// The calls in use, and the system's own, which they are unless a test has replaced some.
extern posixcalls posixsys;
extern const posixcalls posixsystem;
