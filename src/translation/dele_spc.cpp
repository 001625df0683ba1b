/*
 * Trims a string in place, backwards from its terminator.
 */
#include "translation/dele_spc.h"

#include <cstring>

int DelEndSpace(char* _szLineA) {
    // Testing i first stops empty or all-blank strings.
    for (size_t i = std::strlen(_szLineA); i > 0 && _szLineA[i - 1] == ' '; --i)
        _szLineA[i - 1] = '\0';
    return 0;
}
