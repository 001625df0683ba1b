// The comment of a line: from its first marker ("//" or "/*") to the end, without the newline.
#pragma once

// _szComment arrives zero-filled and holds as many bytes as the line; it stays empty when the
// line has no marker. Always 0.
int GetComment(char* _szComment, const char* _szSrc);
