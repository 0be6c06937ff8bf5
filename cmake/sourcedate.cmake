# The date of the source, for the man page's title line and the Debian
# package's changelog, so that neither is written by hand and a build of the
# same source says the same date. It is taken from, in this order:
# SOURCE_DATE_EPOCH in the environment (as Debian's package builds set it),
# the last commit when the source folder is a git checkout of its own, and
# otherwise PPMWRAP_DATE (a source archive, which has no history).

# Seconds since 1970-01-01 at midnight UTC of a date written YYYY-MM-DD
# (the days before it counted by the proleptic Gregorian calendar).
function(ppmwrap_epoch_of_date date result)
  if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "PPMWRAP_DATE is not a date written YYYY-MM-DD: ${date}")
  endif()
  set(year ${CMAKE_MATCH_1})
  math(EXPR month "${CMAKE_MATCH_2}")
  math(EXPR day "${CMAKE_MATCH_3}")
  # Counted from March, so that February's length falls at a year's end.
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR dayofyear "(153 * ${month} + 2) / 5 + ${day} - 1")
  math(EXPR days "${year} * 365 + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${dayofyear} - 719468")
  math(EXPR seconds "${days} * 86400")
  set(${result} ${seconds} PARENT_SCOPE)
endfunction()

# Sets PPMWRAP_MANDATE (2026-12-16) and PPMWRAP_CHANGELOGDATE (Wed, 16 Dec
# 2026 09:34:23 +0000, as a Debian changelog writes it) in the caller.
function(ppmwrap_source_date)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(origin "SOURCE_DATE_EPOCH")
  if(epoch STREQUAL "")
    find_package(Git QUIET)
    if(GIT_FOUND)
      execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                      OUTPUT_VARIABLE toplevel OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
      # A source archive unpacked inside some other checkout has no commit of its own.
      file(REAL_PATH ${PROJECT_SOURCE_DIR} sourcedir)
      if(NOT failed AND toplevel STREQUAL sourcedir)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        set(origin "the last commit")
      endif()
    endif()
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    ppmwrap_epoch_of_date(${PPMWRAP_DATE} epoch)
    set(origin "PPMWRAP_DATE")
  endif()
  # string(TIMESTAMP) tells the time SOURCE_DATE_EPOCH gives, when it is set.
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP mandate "%Y-%m-%d" UTC)
  string(TIMESTAMP changelogdate "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  message(STATUS "ppmwrap: the source's date is ${mandate}, from ${origin}")
  set(PPMWRAP_MANDATE ${mandate} PARENT_SCOPE)
  set(PPMWRAP_CHANGELOGDATE "${changelogdate}" PARENT_SCOPE)
endfunction()
