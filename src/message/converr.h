// The message of a file whose bytes did not convert from its charset.
#pragma once

#include <string>

class MSGOUT;

// "FILE(LINE):..." for _szFile in the charset sCharset, after the status iStatus of
// CHARSET::ToSjis (-1 invalid bytes, -2 the user-defined area full, -3 no round trip) at line
// iLine; it counts as a file not read.
void ReportConvErr(MSGOUT& Msg, const char* _szFile, int iStatus, int iLine,
                   const std::string& sCharset);
