#pragma once

namespace fx {

// strtod in the C locale whatever the process or thread locale is: leading white space, sign,
// exponent, hexadecimal floats, "inf" and "nan" as strtod reads them, '.' as the decimal point.
// Host processes may run with a decimal-comma locale, in which plain strtod would stop at '.'.
double strtodC(const char* text, char** end);

}  // namespace fx
