// The active block of a line: its text before the first comment marker.
#pragma once

// _szActiveBlock holds as many bytes as the line plus a terminator. Result: the length of the
// active block, which is also the offset of the marker (or of the line end) in _szSrc.
int GetActiveBlock(char* _szActiveBlock, const char* _szSrc);
// The same length without copying: the offset of the first "//" or "/*" outside double-byte
// characters, or of the newline or terminator that ends a line without one.
int GetActiveBlockLen(const char* _szSrc);
