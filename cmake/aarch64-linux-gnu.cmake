# Cross-build for 64-bit Arm with Debian's g++-aarch64-linux-gnu; the tests run under
# qemu-user (qemu-user-static):
#   cmake -S . -B build-aarch64 --toolchain cmake/aarch64-linux-gnu.cmake
# Little-endian like x86-64, but its char is unsigned and its long double 128 bits wide.
set(CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
