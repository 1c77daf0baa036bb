/*
 * Takes the current system time and formats a time as a PDF date string.
 */
#include "content/page/generator/date_record.h"

#include <cstdlib>

void VUZE_DateRecord::SetCurrentTime() {
  *this = {};
  // The reset has left the zone offset at zero, for UTC.
  QxGetSystemTime(&time);
}

CQX_ByteString VUZE_DateRecord::ToPDFString() const {
  CQX_ByteString text;
  text.Format("D:%04d%02d%02d%02d%02d%02d%c%02d'%02d'", time.year, time.month, time.day, time.hour, time.minute,
              time.second, zone_hours < 0 ? '-' : '+', std::abs(zone_hours), zone_minutes);
  return text;
}
