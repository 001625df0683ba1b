// A compiler's messages placed in the Japanese sources. Through the line markers a compiler names
// the source and its line, but its column is the translated line's byte counted over the
// source's line (GCC shows the byte at the display column it has in the line it quotes, each
// byte that is no UTF-8 one column), and it quotes the source's line as bytes of its charset,
// the caret under those columns. LOGPLACES
// takes the lines of such a log one by one: a place "FILE:LINE:COLUMN:" of a source that the
// name map knows gets the source's column, the quoted line after it the source's line in UTF-8,
// and the caret line under it the source's columns. Every other line goes as it came.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "driver/namemap.h"
#include "translation/colmap.h"

class LOGPLACES {
  public:
    explicit LOGPLACES(const NAMEMAP& _Map);

    // The line sLine of the log (without its line end) as it goes on, into sOut; bVerbatim when
    // its names are to stay as they are (a source's line quoted, a caret line).
    void Place(std::string_view sLine, std::string& sOut, bool& bVerbatim);

  private:
    // A translated file's lines, read once: the source's and the output's, as they are and in
    // UTF-8.
    struct TEXTS {
        std::vector<std::string> Source, SourceUtf8;
        std::vector<std::string> Output, OutputUtf8;
        bool bUtf8 = false; // the files are UTF-8 already
    };
    const TEXTS* Texts(const std::string& sFile);
    bool PlaceLocation(std::string_view sLine, std::string& sOut);
    // The source line's column of the column iColumn (from 1) that the compiler gave in a place,
    // or under its quoted line (bCaret); with bEnd, the column after a range that ends there.
    int SourceColumn(int iColumn, bool bCaret, bool bEnd = false) const;
    bool PlaceQuoted(std::string_view sLine, std::string& sOut);
    bool PlaceCaret(std::string_view sLine, std::string& sOut);
    bool PlaceLabels(std::string_view sLine, std::string& sOut);

    const NAMEMAP& Map;
    std::map<std::string, TEXTS> Read;          // by the source's real path
    std::map<std::string, std::string> Outputs; // source's real path -> its output
    // The place of the last location line, while its quoted line, caret line and labels may
    // follow.
    enum STEP { NONE, LOCATED, QUOTED, MARKED } eStep = NONE;
    std::vector<size_t> Labels; // MARKED: where the labels stand in the compiler's marks (from 0)
    int iLine = 0;
    // QUOTED, MARKED: the columns of the quoted line as GCC shows it, for the marks under it.
    std::vector<int> Shown;
    const TEXTS* npTexts = nullptr;
    size_t iAt = 0; // the line's index
    COLUMNMAP Columns;
};
