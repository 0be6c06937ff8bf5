# Cross-build for Linux on 64-bit ARM, run here under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debiancross.cmake)
