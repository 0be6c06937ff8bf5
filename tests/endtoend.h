// The harness of the end-to-end tests: runs the built program as a user
// would, with arguments, bytes on standard input or in a named file, and
// catches every byte of standard output, the message on standard error and
// the exit status. The conversion's cases and the probe's cases each have a
// file of their own.
//
// PPMWRAP_COMMAND names the command under test, split at spaces (default:
// the executable of this build), so the same table can drive another build
// of it, such as "wine /abs/path/ppmwrap.exe".
#ifndef ENDTOEND_H
#define ENDTOEND_H

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Where the child's standard output goes: a file, /dev/full, nowhere (the
// descriptor closed), or a pipe whose reader has gone, with SIGPIPE left to
// its default or ignored as some parent processes do.
enum class output { file, devfull, closed, brokenpipe, brokenpipeignoringsigpipe };

struct runresult {
    std::string out;
    std::string err;
    int status = -1;     // exit status, or -1 when ended by a signal
    int signal = 0;      // the signal that ended it, if one did
    bool hung = false;  // still running after a minute, and killed
};

inline std::string bytes(std::initializer_list<int> values)
{
    std::string text;
    for (int value : values)
        text.push_back(static_cast<char>(value));
    return text;
}

// Counting bytes 1, 2, 3, ... as a fixture that shows any misplaced byte.
inline std::string counting(int count, int first = 1)
{
    std::string text;
    for (int i = 0; i < count; i++)
        text.push_back(static_cast<char>((first + i) & 0xff));
    return text;
}

// Bytes with no period, so that a sample taken from a wrong offset shows.
inline std::string noise(std::size_t count)
{
    std::minstd_rand generator(20261216);
    std::string text(count, '\0');
    for (char &byte : text)
        byte = static_cast<char>(generator() & 0xff);
    return text;
}

inline std::string ppm(int width, int height, const std::string &samples)
{
    return "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" + samples;
}

inline const std::string usage =
    "usage: ppmwrap [-headerskip N] [-rowskip N] [-rgb|-rbg|-grb|-gbr|-brg|-bgr] "
    "[-interpixel|-interrow] <width> <height> [rawfile]\n";
inline const std::string eoferror = "ppmwrap: EOF / read error\n";

// The smallest input of a whole picture: two pixels of counting bytes.
inline const std::string sixbytes = bytes({1, 2, 3, 4, 5, 6});

inline std::vector<std::string> commandundertest()
{
    const char *setting = std::getenv("PPMWRAP_COMMAND");
    std::istringstream words(setting != nullptr && *setting != '\0' ? setting : PPMWRAP_DEFAULT);
    std::vector<std::string> command;
    for (std::string word; words >> word;)
        command.push_back(word);
    return command;
}

inline bool underwine()
{
    return commandundertest().front().find("wine") != std::string::npos;
}

inline bool underqemu()
{
    return commandundertest().front().find("qemu") != std::string::npos;
}

inline std::string readfile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writefile(const std::string &path, const std::string &contents)
{
    std::ofstream(path, std::ios::binary) << contents;
}

// A fresh working folder for each run; the input is always there as
// "input.raw", and standard input reads it too when stdinfeeds is set.
inline std::string makeworkfolder()
{
    char pattern[] = "/tmp/ppmwraptest.XXXXXX";
    const char *folder = mkdtemp(pattern);
    if (folder == nullptr)
        std::abort();
    return folder;
}

// Every run but those under wine, qemu or the address sanitizer (all of
// which reserve vast address ranges) gets a few gigabytes of address space,
// so that an allocation too big for it fails the same way on every machine.
inline const rlim_t addressspacelimit = rlim_t(4) << 30;

inline bool limitaddressspace()
{
#ifdef PPMWRAP_SANITIZED
    return false;
#else
    return !underwine() && !underqemu();
#endif
}

// prepare, when given, lays out more files in the working folder first;
// inchild, when given, runs in the child just before the command starts,
// its standard streams and limits set, to change what the command finds.
inline runresult run(const std::vector<std::string> &args, const std::string &input, bool stdinfeeds = true,
                     output out = output::file, const std::function<void(const std::string &folder)> &prepare = nullptr,
                     const std::function<void()> &inchild = nullptr)
{
    std::string folder = makeworkfolder();
    writefile(folder + "/input.raw", input);
    if (prepare)
        prepare(folder);
    std::vector<std::string> command = commandundertest();
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int pipeends[2] = {-1, -1};
    if ((out == output::brokenpipe || out == output::brokenpipeignoringsigpipe) && pipe(pipeends) != 0)
        std::abort();
    if (pipeends[0] != -1)
        close(pipeends[0]);  // the reader is gone before the writer starts

    pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        dup2(open(stdinfeeds ? "input.raw" : "/dev/null", O_RDONLY), 0);
        dup2(open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        std::signal(SIGPIPE, out == output::brokenpipeignoringsigpipe ? SIG_IGN : SIG_DFL);
        if (limitaddressspace()) {
            rlimit limit = {addressspacelimit, addressspacelimit};
            setrlimit(RLIMIT_AS, &limit);
        }
        switch (out) {
        case output::file: dup2(open("stdout", O_WRONLY | O_CREAT | O_TRUNC, 0600), 1); break;
        case output::devfull: dup2(open("/dev/full", O_WRONLY), 1); break;
        case output::closed: close(1); break;
        case output::brokenpipe:
        case output::brokenpipeignoringsigpipe: dup2(pipeends[1], 1); break;
        }
        if (inchild)
            inchild();
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (pipeends[1] != -1)
        close(pipeends[1]);

    runresult result;
    int waited = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (waitpid(child, &waited, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            result.hung = true;
            kill(child, SIGKILL);
            waitpid(child, &waited, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    result.out = readfile(folder + "/stdout");
    result.err = readfile(folder + "/stderr");
    result.status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
    result.signal = WIFSIGNALED(waited) ? WTERMSIG(waited) : 0;
    std::error_code removal;
    std::filesystem::remove_all(folder, removal);
    EXPECT_FALSE(removal) << "cannot remove " << folder << ": " << removal.message();
    return result;
}

// One row of a table of runs: the arguments and the input, and all the run
// should give.
struct endtoendcase {
    const char *name;
    std::vector<std::string> args;
    std::string input;
    std::string out;  // expected standard output, every byte
    std::string err;  // expected standard error, every byte
    int status;
};

inline void PrintTo(const endtoendcase &c, std::ostream *os) { *os << c.name; }

// Runs the case and checks all it should give.
inline void expectrun(const endtoendcase &c)
{
    runresult result = run(c.args, c.input);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
}

inline std::string casename(const testing::TestParamInfo<endtoendcase> &info) { return info.param.name; }

// The address sanitizer notes each allocation it refuses on a line of its
// own, starting "==".
inline std::string withoutsanitizernotes(const std::string &err)
{
#ifdef PPMWRAP_SANITIZED
    std::istringstream lines(err);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("==", 0) != 0)
            kept += line + "\n";
    return kept;
#else
    return err;
#endif
}

// The sample in examples/: a 64 x 48 BGR capture behind a 16-byte header.
inline std::string sample() { return readfile(PPMWRAP_SAMPLE); }

#endif
