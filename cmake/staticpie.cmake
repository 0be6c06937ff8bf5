# Whether this toolchain links a static position-independent executable.
# It takes the static C and C++ libraries and the C library's rcrt1.o, which
# many systems leave out (Fedora and RHEL install no static C library by
# default; Debian has no rcrt1.o on s390x or powerpc), and outside Linux the
# flag is ignored or refused. Sets result to TRUE or FALSE and reason to
# what decided it.
function(ppmwrap_check_static_pie result reason)
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(${result} FALSE PARENT_SCOPE)
    set(${reason} "-static-pie is a Linux link, and this is ${CMAKE_SYSTEM_NAME}" PARENT_SCOPE)
    return()
  endif()
  # operator new pulls in the C++ library, and the program the C library.
  set(source ${CMAKE_BINARY_DIR}/CMakeFiles/staticpie.cpp)
  file(WRITE ${source} "#include <string>\n"
                       "int main(int argc, char **argv) { return static_cast<int>(std::string(argv[argc - 1]).size()); }\n")
  try_compile(links ${CMAKE_BINARY_DIR}/CMakeFiles/staticpie SOURCES ${source}
              COMPILE_DEFINITIONS -fPIE LINK_OPTIONS -static-pie OUTPUT_VARIABLE output)
  string(REGEX MATCHALL "cannot find [^\n:]+" missing "${output}")
  list(REMOVE_DUPLICATES missing)
  list(JOIN missing ", " missing)
  if(NOT links)
    set(${result} FALSE PARENT_SCOPE)
    if(missing)
      set(${reason} "the linker ${missing}" PARENT_SCOPE)
    else()
      set(${reason} "a test program does not link with -static-pie" PARENT_SCOPE)
    endif()
  elseif(output MATCHES "static-pie[^\n]*(unused|ignored|unknown|unrecognized)|(unused|ignored|unknown|unrecognized)[^\n]*static-pie")
    set(${result} FALSE PARENT_SCOPE)
    set(${reason} "the compiler ignores -static-pie" PARENT_SCOPE)
  else()
    set(${result} TRUE PARENT_SCOPE)
    set(${reason} "a test program links with -static-pie" PARENT_SCOPE)
  endif()
endfunction()
