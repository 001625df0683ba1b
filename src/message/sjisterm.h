// Messages in UTF-8: the program prints Shift JIS, and standard output can be routed through a
// conversion to UTF-8, as it is on a terminal whose locale is UTF-8; otherwise the bytes go out
// as printed.
#pragma once

namespace charconv {
class GAIJI;
}

namespace sjisterm {

// Routes stdout through a Shift JIS to UTF-8 conversion (charconv::SjisToUtf8, showing the
// codes npGaiji gave out, when given; it must live as long as stdout). Returns true when it
// did.
bool ConvertStdout(const charconv::GAIJI* npGaiji = nullptr);
// The same when standard output is a terminal and the locale's character set is UTF-8.
bool ConvertStdoutForTerminal(const charconv::GAIJI* npGaiji = nullptr);

} // namespace sjisterm
