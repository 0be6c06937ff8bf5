// From the search's raw score to the confidence a line shows: the share of
// the probe's corpus lines, among those scored alike, that were right. The
// table is made from the corpus by tests/probecorpus/makecalibration, on a
// part of the corpus that the scoring was not tuned on.
#include "search.h"

namespace {

struct calibrationrow {
    double lowestscore;  // raw scores from here up to the next row's
    int percent;
};

constexpr calibrationrow calibration[] = {
#include "calibrationtable.inc"
};

}  // namespace

int calibratedconfidence(double score)
{
    int percent = 0;
    for (const calibrationrow &row : calibration)
        if (score >= row.lowestscore)
            percent = row.percent;
    return percent;
}
