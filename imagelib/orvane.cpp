#include "orvane.h"
#include "packing.h"

#ifdef _WIN32
#include <windows.h>

#include <cwchar>
#else
#include <sys/stat.h>
#endif

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

static char programname[256] = "ppmwrap";

const char *pm_helptext = nullptr;
const char *pm_versiontext = nullptr;

// Raw frames run to hundreds of megabytes; with the default buffers of a
// few kilobytes the system calls cost as much as the conversion itself.
// Standard input has one; the stream of pm_openr has the second while it is
// open (a second stream open at once keeps the default).
static const std::size_t streambuffersize = 128 * 1024;
static char stdinbuffer[streambuffersize];
static char filebuffer[streambuffersize];
static std::FILE *filebufferowner = nullptr;

// Standard output's buffer is the library's own once ppm_init has run: the
// stream keeps none, the writers pack rows straight into this one, and it
// goes out whole, by one fwrite, when it is full, when standard output is
// closed and when a failure ends the process. Any other stream's bytes pass
// through it too, and leave it before the writer returns.
struct outputstate {
    unsigned char buffer[streambuffersize];
    std::size_t pending = 0;        // bytes in buffer waiting to go out
    std::FILE *stream = nullptr;    // where they go
    bool ownsstandardoutput = false;
};

static outputstate output;

static bool isseparator(char c)
{
#ifdef _WIN32
    return c == '/' || c == '\\' || c == ':';
#else
    return c == '/';
#endif
}

static bool endswithexe(const char *name, std::size_t length)
{
    if (length <= 4)
        return false;
    const char *suffix = name + length - 4;
    const char exe[] = ".exe";
    for (int i = 0; i < 4; i++) {
        char c = suffix[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != exe[i])
            return false;
    }
    return true;
}

static void setprogramname(const char *argv0)
{
    if (argv0 == nullptr || argv0[0] == '\0')
        return;
    const char *name = argv0;
    for (const char *p = argv0; *p != '\0'; p++)
        if (isseparator(*p))
            name = p + 1;
    std::size_t length = std::strlen(name);
    if (endswithexe(name, length))
        length -= 4;
    if (length == 0)
        return;
    if (length >= sizeof programname)
        length = sizeof programname - 1;
    std::memcpy(programname, name, length);
    programname[length] = '\0';
}

static void writebytes(std::FILE *out, const char *bytes, std::size_t count);

// Prints text as the whole of the run's output and ends the run.
[[noreturn]] static void showandexit(const char *text)
{
    writebytes(stdout, text, std::strlen(text));
    writebytes(stdout, "\n", 1);
    pm_close(stdout);  // a failed write ends the run with status 1 here
    pm_exit(0);
}

void ppm_init(int *argcp, char *argv[])
{
    std::setvbuf(stdin, stdinbuffer, _IOFBF, streambuffersize);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    output.ownsstandardoutput = true;
    if (*argcp >= 1)
        setprogramname(argv[0]);
    if (*argcp >= 2 && pm_helptext != nullptr && std::strcmp(argv[1], "--help") == 0)
        showandexit(pm_helptext);
    if (*argcp >= 2 && pm_versiontext != nullptr && std::strcmp(argv[1], "--version") == 0)
        showandexit(pm_versiontext);
}

int pm_keymatch(const char *arg, const char *keyword, int minchars)
{
    std::size_t length = std::strlen(arg);
    if (length < static_cast<std::size_t>(minchars < 0 ? 0 : minchars))
        return 0;
    return std::strncmp(arg, keyword, length) == 0 && length <= std::strlen(keyword);
}

#ifdef _WIN32

// Text in UTF-8, as the program holds it, to UTF-16 for the calls that take
// names and console text; null when it cannot be had.
static wchar_t *widetext(const char *text)
{
    int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::size_t size = static_cast<std::size_t>(length) * sizeof(wchar_t);
    wchar_t *wide = length > 0 ? static_cast<wchar_t *>(std::malloc(size)) : nullptr;
    if (wide != nullptr)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, length);
    return wide;
}

#endif

// A console on Windows shows UTF-16 text and would garble UTF-8 bytes; a
// file or a pipe gets the bytes as they are, as everywhere else.
static void writemessage(const char *text)
{
#ifdef _WIN32
    HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode;
    wchar_t *wide = GetConsoleMode(console, &mode) ? widetext(text) : nullptr;
    if (wide != nullptr) {
        DWORD written;
        WriteConsoleW(console, wide, static_cast<DWORD>(wcslen(wide)), &written, nullptr);
        std::free(wide);
        return;
    }
#endif
    std::fputs(text, stderr);
}

// Hands the pending bytes to their stream; false when that write fails.
// They are not pending afterwards either way, so no failure tries them twice.
static bool flushpending()
{
    std::size_t count = output.pending;
    output.pending = 0;
    return count == 0 || std::fwrite(output.buffer, 1, count, output.stream) == count;
}

// Writes one line of report to standard error. Standard output goes first
// so that the header and every finished row reach it before the process
// ends; a failure of that flush cannot change the status, which is already 1.
static void writereport(const char *format, std::va_list args)
{
    flushpending();
    std::fflush(stdout);
    std::va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    char *text = length >= 0 ? static_cast<char *>(std::malloc(static_cast<std::size_t>(length) + 2)) : nullptr;
    if (text != nullptr) {
        std::vsnprintf(text, static_cast<std::size_t>(length) + 1, format, again);
        std::strcpy(text + length, "\n");
        writemessage(text);
        std::free(text);  // a host that carries on after pm_exit (the fuzz target) keeps no leak
    } else {  // no memory for the line: the bytes as they are still tell what happened
        std::vfprintf(stderr, format, again);
        std::fputc('\n', stderr);
    }
    va_end(again);
}

static void report(const char *format, ...)
{
    std::va_list args;
    va_start(args, format);
    writereport(format, args);
    va_end(args);
}

// Every failure but cannotopen's ends here.
[[noreturn]] static void die(const char *format, ...)
{
    std::va_list args;
    va_start(args, format);
    writereport(format, args);
    va_end(args);
    pm_exit(1);
}

void pm_usage(const char *usage)
{
    die("usage: %s %s", programname, usage);
}

void pm_error(const char *message)
{
    die("%s: %s", programname, message);
}

[[noreturn]] static void writefailed()
{
    die("%s: write error: %s", programname, std::strerror(errno));
}

// The room left in the output buffer for out, at least one byte: bytes
// pending for another stream, or a full buffer, go out first.
static std::size_t roomfor(std::FILE *out)
{
    if (out != output.stream || output.pending == sizeof output.buffer) {
        if (!flushpending())
            writefailed();
        output.stream = out;
    }
    return sizeof output.buffer - output.pending;
}

// Puts count items into the output buffer for out, one byte each, as many
// at a time as the buffer has room for: put(items, part, bytes) turns part
// items into the bytes. Bytes stay pending only for the standard output
// that the library owns; any other stream gets them before this returns.
template <typename item, typename putter>
static void writeitems(std::FILE *out, const item *items, std::size_t count, putter put)
{
    while (count > 0) {
        std::size_t room = roomfor(out);
        std::size_t part = count < room ? count : room;
        put(items, part, output.buffer + output.pending);
        output.pending += part;
        items += part;
        count -= part;
    }
    if ((out != stdout || !output.ownsstandardoutput) && !flushpending())
        writefailed();
}

static void writebytes(std::FILE *out, const char *bytes, std::size_t count)
{
    writeitems(out, bytes, count, [](const char *from, std::size_t part, unsigned char *to) {
        std::memcpy(to, from, part);
    });
}

// Opens name for reading in binary mode; null with errno set when it cannot
// be opened, and EISDIR for a directory. Windows takes names in UTF-16, so
// the name is converted from UTF-8 rather than read in the ANSI code page.
static std::FILE *openforreading(const char *name)
{
#ifdef _WIN32
    wchar_t *widename = widetext(name);
    if (widename == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    std::FILE *stream = _wfopen(widename, L"rb");
    int reason = errno;
    // Windows refuses a directory as "Permission denied"; say what it is.
    DWORD attributes = stream == nullptr ? GetFileAttributesW(widename) : INVALID_FILE_ATTRIBUTES;
    std::free(widename);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        reason = EISDIR;
    errno = reason;
    return stream;
#else
    std::FILE *stream = std::fopen(name, "rb");
    if (stream == nullptr)
        return nullptr;
    // A directory opens here and would fail only at the first read, after
    // the header went out; it is refused now instead.
    struct stat status;
    if (fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(stream);
        errno = EISDIR;
        return nullptr;
    }
    return stream;
#endif
}

// The escape of a byte that has a named one, or null.
static const char *namedescape(unsigned char value)
{
    switch (value) {
    case '\n': return "\\n";
    case '\t': return "\\t";
    case '\r': return "\\r";
    case '\\': return "\\\\";  // doubled, so that no name reads as an escape
    default: return nullptr;
    }
}

std::size_t pm_escapename(char *out, std::size_t size, const char *name)
{
    std::size_t length = 0;
    for (const char *c = name; *c != '\0'; c++) {
        unsigned char value = static_cast<unsigned char>(*c);
        char escape[5];
        const char *shown = namedescape(value);
        if (shown == nullptr) {
            if (value < 0x20 || value == 0x7f)
                std::snprintf(escape, sizeof escape, "\\x%02x", value);
            else
                std::snprintf(escape, sizeof escape, "%c", *c);
            shown = escape;
        }
        for (; *shown != '\0'; shown++, length++)
            if (length + 1 < size)
                out[length] = *shown;
    }
    if (size > 0)
        out[length < size ? length : size - 1] = '\0';
    return length;
}

// The report of a file that cannot be opened, for the reason the system
// gave (an errno value). The escaped name's storage is given back before
// the process ends, as a host that carries on after pm_exit (the fuzz
// target) must not lose it; without storage the name goes out as it is.
[[noreturn]] static void cannotopen(const char *name, int reason)
{
    std::size_t length = pm_escapename(nullptr, 0, name);
    char *shown = static_cast<char *>(std::malloc(length + 1));
    if (shown != nullptr)
        pm_escapename(shown, length + 1, name);
    report("%s: cannot open '%s': %s", programname, shown != nullptr ? shown : name, std::strerror(reason));
    std::free(shown);
    pm_exit(1);
}

std::FILE *pm_openr(const char *name)
{
    if (std::strcmp(name, "-") == 0)
        return stdin;
    std::FILE *stream = openforreading(name);
    if (stream == nullptr)
        cannotopen(name, errno);
    if (filebufferowner == nullptr) {
        std::setvbuf(stream, filebuffer, _IOFBF, streambuffersize);
        filebufferowner = stream;
    }
    return stream;
}

void pm_close(std::FILE *stream)
{
    if (stream != stdout) {
        if (stream == filebufferowner)
            filebufferowner = nullptr;
        std::fclose(stream);  // nothing of an input is lost by a failed close
        return;
    }
    if (stream == output.stream && !flushpending())
        writefailed();
    if (std::fflush(stream) != 0 || std::ferror(stream))
        writefailed();
    if (std::fclose(stream) != 0)
        writefailed();
}

void *pm_allocrow(int count, std::size_t size)
{
    void *row = nullptr;
    if (count >= 1 && size <= SIZE_MAX / static_cast<std::size_t>(count))
        row = std::malloc(static_cast<std::size_t>(count) * (size == 0 ? 1 : size));
    if (row == nullptr)
        die("%s: out of memory allocating a row of %d elements", programname, count);
    return row;
}

void *pm_allocbytes(std::size_t size, const char *purpose)
{
    void *bytes = std::malloc(size == 0 ? 1 : size);
    if (bytes == nullptr)
        die("%s: out of memory %s (%llu bytes)", programname, purpose, static_cast<unsigned long long>(size));
    return bytes;
}

void ppm_writeppminit(std::FILE *out, int cols, int rows, sample maxval, int format)
{
    (void)format;
    char header[40];  // "P6", two ints, maxval and three newlines
    int length = std::snprintf(header, sizeof header, "P6\n%d %d\n%d\n", cols, rows, static_cast<int>(maxval));
    writebytes(out, header, static_cast<std::size_t>(length));
}

// A pixel row is its samples red, green, blue, one pixel after the other,
// with no gap: pixel holds three samples and nothing else.
static_assert(sizeof(pixel) == 3 * sizeof(sample));

void ppm_writeppmrow(std::FILE *out, const pixel *row, int cols, sample maxval, int format)
{
    (void)maxval;
    (void)format;
    // Packed straight into the output buffer.
    writeitems(out, &row[0].r, 3 * static_cast<std::size_t>(cols), packsamples);
}
