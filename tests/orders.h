// The six component orders by name, in the order the help lists them and
// the component order values run (ORDER_RGB first): the one table of them
// that every test reads. Each name tells where each colour arrives: with
// "gbr" the 1st byte is green, the 2nd blue and the 3rd red.
#ifndef ORDERS_H
#define ORDERS_H

inline constexpr const char *ordernames[] = {"rgb", "rbg", "grb", "gbr", "brg", "bgr"};

#endif
