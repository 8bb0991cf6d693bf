# Cross-build for big-endian 64-bit IBM Z with Debian's g++-s390x-linux-gnu; the tests run
# under qemu-user (qemu-user-static):
#   cmake -S . -B build-s390x --toolchain cmake/s390x-linux-gnu.cmake
# Big-endian: a value stored through the wrong end of its bytes shows here, not on x86-64.
set(CROSS_TRIPLE s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
