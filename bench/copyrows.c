/* The floor for a converter built as ppmwrap is: the same reads and writes,
   without widening or packing. Reads each of rows rows of rowbytes bytes
   with one fread, through a 128 KB input buffer, copies it into a 128 KB
   output buffer, and writes that with one fwrite to unbuffered standard
   output each time it fills, and at the end.
   Usage: copyrows ROWBYTES ROWS FILE */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { streambuffersize = 128 * 1024 };

static char inputbuffer[streambuffersize];
static unsigned char outputbuffer[streambuffersize];

int main(int argc, char *argv[])
{
    if (argc != 4)
        return 2;
    long rowbytes = atol(argv[1]);
    long rows = atol(argv[2]);
    FILE *input = fopen(argv[3], "rb");
    unsigned char *row = rowbytes > 0 ? malloc((size_t)rowbytes) : NULL;
    if (input == NULL || row == NULL || rows < 0)
        return 1;
    setvbuf(input, inputbuffer, _IOFBF, sizeof inputbuffer);
    setvbuf(stdout, NULL, _IONBF, 0);
    size_t pending = 0;
    for (long r = 0; r < rows; r++) {
        if (fread(row, 1, (size_t)rowbytes, input) != (size_t)rowbytes)
            return 1;
        for (size_t copied = 0; copied < (size_t)rowbytes;) {
            size_t part = (size_t)rowbytes - copied;
            if (part > sizeof outputbuffer - pending)
                part = sizeof outputbuffer - pending;
            memcpy(outputbuffer + pending, row + copied, part);
            pending += part;
            copied += part;
            if (pending == sizeof outputbuffer) {
                if (fwrite(outputbuffer, 1, pending, stdout) != pending)
                    return 1;
                pending = 0;
            }
        }
    }
    return pending > 0 && fwrite(outputbuffer, 1, pending, stdout) != pending;
}
