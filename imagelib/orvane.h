// Orvane: the small image library behind ppmwrap.
//
// Every failure ends the process: a message goes to standard error as one
// line "<program>: <text>", standard output is flushed first so that nothing
// already written is lost, and the exit status is 1.
#ifndef ORVANE_H
#define ORVANE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// One colour value, 0 to 255 here. A sample takes 32 bits and a pixel row
// holds three of them a pixel, although every value fits a byte: that is
// the library's contract, and it costs work. A reader widens each input
// byte into a sample, and the writer packs each sample back into a byte;
// both steps have vector code for the processors that run it.
typedef std::int32_t sample;

struct pixel {
    sample r;
    sample g;
    sample b;
};

// What ppm_init prints for the two arguments it takes itself. A program sets
// them before it calls ppm_init; while one is null, its argument is left to
// the program like any other.
extern const char *pm_helptext;     // for "--help"
extern const char *pm_versiontext;  // for "--version"

// Remembers the program's name (the last component of argv[0], without a
// ".exe" suffix) for messages, gives standard input a large buffer, and
// takes over standard output's buffering, so it must come before any other
// use of either stream. From then on what the library writes to standard
// output waits in a buffer of the library's, which goes out when it is
// full, at pm_close and before a failure ends the process; stdio buffers
// nothing there, so what a program prints with stdio itself goes out at
// once, ahead of anything still waiting. When the first argument is exactly
// "--help" or "--version" and its text is set, prints that text and a
// newline to standard output and ends the process with status 0 (1, with
// the write error, if the text cannot be written). Anywhere else those
// words are left alone; *argcp and argv stay as they are.
void ppm_init(int *argcp, char *argv[]);

// Nonzero when arg is a leading part of keyword and at least minchars long,
// the dash counted. Letter case matters: "-BGR" does not match "-bgr".
int pm_keymatch(const char *arg, const char *keyword, int minchars);

// Writes "usage: <program> <usage>" to standard error and exits with 1.
[[noreturn]] void pm_usage(const char *usage);

// Writes "<program>: <message>" to standard error and exits with 1. The
// message is printed as it stands; it is not a format.
[[noreturn]] void pm_error(const char *message);

// Opens a file for reading in binary mode; "-" is standard input. A file
// that cannot be opened (a directory included) is reported with its name,
// as pm_escapename shows it, and the system's reason, and the process ends.
std::FILE *pm_openr(const char *name);

// Writes name as a message shows it: on one line, and read back to the same
// bytes. A control character (a byte below 0x20, or 0x7f) becomes \n, \t,
// \r or \xNN (two lowercase hex digits), a backslash becomes \\, and every
// other byte stays as it is, so a name in any script reads as typed. As
// snprintf does, writes at most size bytes to out, the last of them a NUL
// when size is above 0, and returns the length of the whole text without
// its NUL: pm_escapename(nullptr, 0, name) measures it.
std::size_t pm_escapename(char *out, std::size_t size, const char *name);

// Closes a stream. For standard output it flushes first; a failed flush or
// close is reported and ends the process, so a lost image never exits 0.
void pm_close(std::FILE *stream);

// Storage for count elements of size bytes each; never null. A count below
// 1, a product that overflows, or an allocation that fails is reported
// with the element count and ends the process. The storage comes from
// malloc: the converter keeps its rows until the process ends, and a caller
// that goes on working after its rows (the probe's sheet, the tests) frees
// them with std::free.
void *pm_allocrow(int count, std::size_t size);

// Storage for size bytes (one at the least); never null. An allocation that
// fails is reported as "out of memory <purpose> (<size> bytes)" and ends the
// process, so purpose says what the program was doing, in words such as
// "reading the input for the probe". It lives until it is freed or the
// process ends.
void *pm_allocbytes(std::size_t size, const char *purpose);

// Writes the header of a binary PPM image: "P6", cols, rows and maxval as
// given, each on its own line. maxval is written, not checked, and format
// is ignored: binary P6 is the only form the writer makes. A failed write
// is reported and ends the process.
void ppm_writeppminit(std::FILE *out, int cols, int rows, sample maxval, int format);

// Writes one row of cols pixels as bytes red, green, blue: the low byte of
// each sample, whatever the header said. maxval and format are ignored; a
// sample above 255 is not scaled or clipped. A failed write is reported
// and ends the process.
void ppm_writeppmrow(std::FILE *out, const pixel *row, int cols, sample maxval, int format);

// The single way the library ends the process. The product build exits;
// a build that runs many conversions in one process (the fuzz target)
// links its own definition instead of pmexit.cpp.
[[noreturn]] void pm_exit(int status);

#endif
