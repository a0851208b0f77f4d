#include <locale.h>
#include <stdlib.h>

#include "platform/number_parsing.h"

namespace fx {

double strtodC(const char* text, char** end) {
  // Created once, never freed: it is needed for the whole process lifetime.
  static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return ::strtod_l(text, end, cLocale);
}

}  // namespace fx
