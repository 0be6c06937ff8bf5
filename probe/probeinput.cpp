// Taking the probe's bytes from its input. A regular file is read in
// windows spread over it, so that a file of any size costs the same few
// megabytes; anything else is read from its start. Either is read from
// where it stands, as a standard input that a script has read part of.
#include "probeinput.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "orvane.h"

namespace {

// A file up to this size is read whole; a larger one in windows of this
// size, the first at its start, the last at its end, the rest between.
constexpr long long wholefilelimit = 16 << 20;
constexpr long long windowsize = 1 << 20;

const char readerror[] = "EOF / read error";

// What the probe was doing when memory for its input ran out.
const char readpurpose[] = "reading the input for the probe";

// The size of a regular file, or -1 for anything else (a pipe, a terminal,
// a device): those are read as streams.
long long regularfilesize(std::FILE *input)
{
#ifdef _WIN32
    struct _stati64 status;
    if (_fstati64(_fileno(input), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG)
        return -1;
#else
    struct stat status;
    if (fstat(fileno(input), &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
#endif
    return static_cast<long long>(status.st_size);
}

unsigned char *readwindow(std::FILE *input, long long offset, long long length)
{
    unsigned char *bytes = static_cast<unsigned char *>(pm_allocbytes(static_cast<std::size_t>(length), readpurpose));
    if (!seekinput(input, offset) || std::fread(bytes, 1, static_cast<std::size_t>(length), input) !=
                                         static_cast<std::size_t>(length))
        pm_error(readerror);
    return bytes;
}

// Ends the run with what went wrong with the temporary copy and why.
[[noreturn]] void copyfailed(const char *what)
{
    std::string message = std::string(what) + ": " + std::strerror(errno);
    pm_error(message.c_str());
}

// Writes the bytes to the copy and flushes them, so that a failure shows
// here and not when the sheet reads them back. Under a file size limit a
// write past it raises SIGXFSZ, which would end the process without a
// word; while the copy is written it is ignored, so that the write fails
// with EFBIG instead.
bool writecopy(std::FILE *copy, const probewindow &window)
{
    const std::size_t length = static_cast<std::size_t>(window.length);
#ifdef SIGXFSZ
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
#endif
    bool written = std::fwrite(window.bytes, 1, length, copy) == length && std::fflush(copy) == 0;
#ifdef SIGXFSZ
    int reason = errno;
    if (previous != SIG_ERR)
        std::signal(SIGXFSZ, previous);
    errno = reason;
#endif
    return written;
}

}  // namespace

long long inputposition(std::FILE *input)
{
#ifdef _WIN32
    long long position = _ftelli64(input);
#else
    long long position = static_cast<long long>(ftello(input));
#endif
    return position < 0 ? 0 : position;
}

bool seekinput(std::FILE *input, long long offset)
{
#ifdef _WIN32
    return _fseeki64(input, offset, SEEK_SET) == 0;
#else
    return fseeko(input, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

probesample readprobesample(std::FILE *input)
{
    probesample sampled;
    long long size = regularfilesize(input);
    sampled.regularfile = size >= 0;
    if (sampled.regularfile) {
        sampled.start = std::min(inputposition(input), size);
        size -= sampled.start;
    }
    if (size >= 0 && size > wholefilelimit) {
        sampled.size = size;
        sampled.count = maxprobewindows;
        for (int w = 0; w < maxprobewindows; w++) {
            long long offset = (size - windowsize) / (maxprobewindows - 1) * w;
            if (w == maxprobewindows - 1)
                offset = size - windowsize;
            sampled.windows[w] = {offset, readwindow(input, sampled.start + offset, windowsize), windowsize};
        }
        return sampled;
    }

    // A small file or a stream: its bytes up to the limit, and one more to
    // tell whether a stream went on past it.
    long long room = size >= 0 ? std::max(size, 1LL) : probestreamlimit + 1;
    unsigned char *bytes = static_cast<unsigned char *>(pm_allocbytes(static_cast<std::size_t>(room), readpurpose));
    long long length = static_cast<long long>(std::fread(bytes, 1, static_cast<std::size_t>(room), input));
    if (std::ferror(input))
        pm_error(readerror);
    if (size < 0 && length > probestreamlimit) {
        length = probestreamlimit;
        sampled.streamcut = true;
    }
    sampled.size = length;
    sampled.windows[0] = {0, bytes, length};
    sampled.count = length > 0 ? 1 : 0;
    return sampled;
}

std::FILE *restartinput(std::FILE *input, const probesample &sampled)
{
    if (sampled.regularfile) {
        if (!seekinput(input, sampled.start))
            pm_error(readerror);
        return input;
    }
    std::FILE *copy = std::tmpfile();
    if (copy == nullptr)
        copyfailed("cannot make a temporary copy of the input for the sheet");
    if (sampled.count > 0 && !writecopy(copy, sampled.windows[0]))
        copyfailed("cannot write the temporary copy of the input for the sheet");
    std::rewind(copy);
    return copy;
}
