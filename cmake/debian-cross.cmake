# What the Linux cross-builds share, included by their toolchain files once they have set
# CROSS_TRIPLE (Debian's triple, as in g++-<triple>) and CMAKE_SYSTEM_PROCESSOR. The compiler
# is Debian's cross g++, the target's libraries lie in /usr/<triple>, and every program of the
# tree, tests included, runs under qemu-user with that folder as its root for the dynamic
# loader, as Debian's build machines run a foreign architecture's tests.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No -static here: whether threadfind links statically is the project's own check to make
# (app/), and the test programs stay dynamic, their libraries found through -L.
find_program(THREADFIND_QEMU NAMES qemu-${CMAKE_SYSTEM_PROCESSOR}-static
                                   qemu-${CMAKE_SYSTEM_PROCESSOR}
             NO_CMAKE_FIND_ROOT_PATH)
if(THREADFIND_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${THREADFIND_QEMU};-L;/usr/${CROSS_TRIPLE}")
endif()
