#include "convsettings.h"

int main(int argc, char *argv[])
{
    convsettings settings = parsecommandline(&argc, argv);
    convert(settings);
}
