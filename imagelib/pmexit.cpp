/*
 * Ends the process through std::exit, which runs static destructors but not callers' local ones.
 */
#include "orvane.h"

#include <cstdlib>

void pm_exit(int status)
{
    std::exit(status);
}
