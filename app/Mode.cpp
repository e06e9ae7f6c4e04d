/*
 * Gives Mode its one default that does something: zeroing an int array.
 */
#include "app/Mode.h"

void Mode::zeroFill(int* values, int count) {
    for (int i = 0; i < count; ++i) values[i] = 0;
}
