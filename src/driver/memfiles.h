// MEMFILES: the files given to a run in memory, which it reads instead of the disk's files of
// the same name; and the outputs it gives back instead of writing them.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

class MEMFILES {
  public:
    // sName relative to the current directory, or absolute.
    void Add(const std::string& sName, std::string sBytes);
    // The bytes of the file szPath names, matched as the run matches paths ('\' as '/', "."
    // and ".." worked out against the current directory, ASCII letters in any case), or null.
    const std::string* Find(const char* szPath) const;
    bool Empty() const { return Files.empty(); }

  private:
    std::unordered_map<std::string, std::string> Files; // by the key of the path
};

// An output given back: the file it was translated from and its name, as the run named them,
// and its bytes as the file would hold them.
struct MEMOUTPUT {
    std::string sSource;
    std::string sName;
    std::string sBytes;
};
