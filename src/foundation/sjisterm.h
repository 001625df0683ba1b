// Messages on a UTF-8 terminal: the program prints Shift JIS; a terminal whose locale is UTF-8
// is shown the same text in UTF-8. Pipes and files keep the bytes as printed.
#pragma once

namespace charconv {
class GAIJI;
}

namespace sjisterm {

// When standard output is a terminal and the locale's character set is UTF-8, routes stdout
// through a Shift JIS to UTF-8 conversion (charconv::SjisToUtf8, with the run's codes of
// npGaiji when given). Returns true when it did.
bool ConvertStdoutForTerminal(const charconv::GAIJI* npGaiji = nullptr);

} // namespace sjisterm
