# Cross-build for Linux on IBM Z (64-bit, big-endian: the byte order that
# little-endian machines never test), run here under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debiancross.cmake)
