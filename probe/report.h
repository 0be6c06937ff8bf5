// The evidence on a candidate line, in words.
#ifndef REPORT_H
#define REPORT_H

#include <string>

#include "probe.h"

// What g's padding and header bytes are (zeros, 0xff, another constant,
// copies of the next row's start, text, other bytes), in words with a
// leading space and parentheses, empty where there are none.
std::string paddingwords(const probesample &sampled, const geometry &g);
std::string headerwords(const probesample &sampled, const geometry &g);

// Its confidence, marked unsure below unsurebelow percent: then the sheet
// is the better guide.
inline constexpr int unsurebelow = 50;
std::string confidencewords(const geometry &g);

#endif
