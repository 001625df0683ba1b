// Include lines: whether a line's active block is one, and the header name it quotes.
#pragma once

#include <string>

class MSGOUT;
namespace charconv {
class GAIJI;
}

// The place of an include line: its file and line, and the column of its header name (the
// opening quote) once it is known, for the messages about it.
struct INCLUDEPLACE {
    const char* szSourceFile;
    int iLine;
    int iColumn = 0;
};

// The bytes of both keywords that a line must hold to be an include line ('#', the trail byte
// of ｅ), for a search that passes over the lines holding neither.
extern const char szIncludeKeyBytes[];
// Whether the active block of szRec (its first iActive bytes) holds a byte of a keyword.
bool MayBeIncludeLine(const char* szRec, int iActive);
// Whether the active block of szRec (its first iActive bytes) is an include line: it holds
// "＃ｉｎｃｌｕｄｅ" or "#include" at a character boundary, outside literals where they are
// kept. If so the block is in sActive. Only a block that holds a byte of a keyword is copied
// and searched.
bool TakeIncludeLine(std::string& sActive, const char* szRec, int iActive, bool bKeepLiterals);
// Takes the quoted header name of an include line's active block into szFile (PATHBUF bytes),
// and into Place the column of its opening quote, counted as GCC counts display columns
// (npGaiji: the run's codes). 1: a quoted name; 0: a name in angle brackets, left alone; -1:
// no keyword, or a broken line (reported to Msg at Place, the column of the keyword).
int GetIncludeName(MSGOUT& Msg, char* szFile, const char* _szActive, INCLUDEPLACE& Place,
                   const charconv::GAIJI* npGaiji);
