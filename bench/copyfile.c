/* The least a converter of a small file must do: start, open the file, copy
   it to standard output and end. The benchmark times a 64 x 64 conversion
   against this program, built statically as ppmwrap is. */
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    char buffer[65536];
    int in = argc > 1 ? open(argv[1], O_RDONLY) : -1;
    if (in < 0)
        return 1;
    ssize_t count;
    while ((count = read(in, buffer, sizeof buffer)) > 0)
        if (write(1, buffer, (size_t)count) != count)
            return 1;
    return count < 0;
}
