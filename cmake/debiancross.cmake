# The rest of a cross-build toolchain for Linux with Debian's cross compiler
# for CMAKE_SYSTEM_PROCESSOR (package g++-<processor>-linux-gnu), which the
# including toolchain file sets first. What it builds runs here under
# qemu-user (package qemu-user), which loads the target's shared libraries
# from the cross compiler's folder; ctest runs the unit tests that way.
set(CMAKE_SYSTEM_NAME Linux)
set(crosstriple ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)
set(CMAKE_C_COMPILER ${crosstriple}-gcc)
set(CMAKE_CXX_COMPILER ${crosstriple}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${crosstriple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${CMAKE_SYSTEM_PROCESSOR} -L /usr/${crosstriple})
