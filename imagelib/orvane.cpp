#include "orvane.h"
#include "packing.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

static char programname[256] = "ppmwrap";

// Raw frames run to hundreds of megabytes; with the default buffers of a
// few kilobytes the system calls cost as much as the conversion itself.
// Standard input and output have one each; the stream of pm_openr has the
// third while it is open (a second stream open at once keeps the default).
static const std::size_t streambuffersize = 128 * 1024;
static char stdinbuffer[streambuffersize];
static char stdoutbuffer[streambuffersize];
static char filebuffer[streambuffersize];
static std::FILE *filebufferowner = nullptr;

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

void ppm_init(int *argcp, char *argv[])
{
    std::setvbuf(stdin, stdinbuffer, _IOFBF, streambuffersize);
    std::setvbuf(stdout, stdoutbuffer, _IOFBF, streambuffersize);
    if (*argcp < 1 || argv[0] == nullptr || argv[0][0] == '\0')
        return;
    const char *name = argv[0];
    for (const char *p = argv[0]; *p != '\0'; p++)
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

int pm_keymatch(const char *arg, const char *keyword, int minchars)
{
    std::size_t length = std::strlen(arg);
    if (length < static_cast<std::size_t>(minchars < 0 ? 0 : minchars))
        return 0;
    return std::strncmp(arg, keyword, length) == 0 && length <= std::strlen(keyword);
}

// Every failure ends here. Standard output goes first so that the header and
// every finished row reach it before the process ends; a failure of that
// flush cannot change the status, which is already 1.
[[noreturn]] static void die(const char *format, ...)
{
    std::fflush(stdout);
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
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

std::FILE *pm_openr(const char *name)
{
    if (std::strcmp(name, "-") == 0)
        return stdin;
    std::FILE *stream = std::fopen(name, "rb");
    int reason = errno;
    // A directory opens on Linux and fails only at the first read; Windows
    // refuses it as "Permission denied". Both are reported as what they are.
    struct stat status;
    bool directory = stream != nullptr ? fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode)
                                       : stat(name, &status) == 0 && S_ISDIR(status.st_mode);
    if (directory) {
        if (stream != nullptr)
            std::fclose(stream);
        stream = nullptr;
        reason = EISDIR;
    }
    if (stream == nullptr)
        die("%s: cannot open '%s': %s", programname, name, std::strerror(reason));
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

void ppm_writeppminit(std::FILE *out, int cols, int rows, sample maxval, int format)
{
    (void)format;
    if (std::fprintf(out, "P6\n%d %d\n%d\n", cols, rows, static_cast<int>(maxval)) < 0)
        writefailed();
}

// A pixel row is its samples red, green, blue, one pixel after the other,
// with no gap: pixel holds three samples and nothing else.
static_assert(sizeof(pixel) == 3 * sizeof(sample));

void ppm_writeppmrow(std::FILE *out, const pixel *row, int cols, sample maxval, int format)
{
    (void)maxval;
    (void)format;
    // Pack the row into bytes and hand it over in one write. The buffer
    // grows to the widest row seen and is kept for the next one.
    static unsigned char *packed = nullptr;
    static int packedcols = 0;
    if (cols > packedcols) {
        std::free(packed);
        packed = nullptr;  // nothing dangles if the allocation below fails
        packedcols = 0;
        packed = static_cast<unsigned char *>(pm_allocrow(cols, 3));  // checks 3 * cols
        packedcols = cols;
    }
    packsamples(&row[0].r, 3 * static_cast<std::size_t>(cols), packed);
    std::size_t count = 3 * static_cast<std::size_t>(cols);
    if (std::fwrite(packed, 1, count, out) != count)
        writefailed();
}
