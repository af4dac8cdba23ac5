// The encoders' shared insides that the tests check on their own: the Code
// 128 value sequence and the GS1 check digit. Used within src/barcode and by
// the tests; other folders go through barcode.h.
#pragma once

#include <cstdint>

#include "support/messages.h"

// Start value followed by the data and switch values, no check value, into
// out[191]; *count = number of values written. st_invalid for a null or empty
// value or a byte outside 0x20..0x7E; st_range when the value needs more than
// 190 values.
Status code128_symbols(const char *value, int32_t *out, int32_t *count);

// GS1 check digit (0..9) over every digit of the string; -1 for a null or
// empty string or one holding a byte that is not a digit.
int gs1_check_digit(const char *digits);
