// probescores FILE: the lines that "ppmwrap --probe FILE" prints, each
// after the search's raw score (0 to 1) and a tab, without the evidence.
// makecalibration reads them to make the table that turns raw scores into
// the confidence the lines show.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "orvane.h"
#include "probecommand.h"
#include "probeinput.h"

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: probescores FILE\n", stderr);
        return 2;
    }
    ppm_init(&argc, argv);
    std::FILE *input = pm_openr(argv[1]);
    probesample sampled = readprobesample(input);
    geometry candidates[maxcandidates];
    int count = findgeometries(sampled, candidates);
    for (int c = 0; c < count; c++) {
        char *text = nullptr;
        std::size_t size = 0;
        std::FILE *line = open_memstream(&text, &size);
        printcandidate(line, candidates[c], argv[1], sampled);
        std::fclose(line);
        std::string command(text, size);
        std::free(text);
        command = command.substr(0, command.find("  #"));
        std::printf("%.6f\t%s\n", candidates[c].score, command.c_str());
    }
    return count > 0 ? 0 : 1;
}
