// PROJECT: what the server knows of the project the editor works on: the run's options, the
// cache directory where translated headers lie for clangd to read (a tree of its own that
// mirrors the files' absolute paths, never the project's tree), and the compile command each
// translated file gets.
#pragma once

#include <string>
#include <vector>

#include "library/sovra.h"
#include "lsp/jsonrpc.h"

namespace lsp {

class PROJECT {
  public:
    // The run's options as the command line gave them; sCacheBase: the directory under which
    // each server makes one of its own ($XDG_CACHE_HOME/sovra/lsp).
    PROJECT(const sovra::Options& _Options, const std::string& sCacheBase);
    // Removes the server's cache directory, and gives TMP back its value.
    ~PROJECT();
    PROJECT(const PROJECT&) = delete;
    PROJECT& operator=(const PROJECT&) = delete;

    // The root of the project (from the editor's initialize); where compile_commands.json is
    // looked for.
    void SetRoot(const std::string& sRoot);
    // The options of a translation for the server: outputs in memory, named as the translated
    // include lines name them, no line marker (the lines stay one for one).
    const sovra::Options& GetOptions() const { return Options; }
    const std::string& GetCharset() const { return Options.input_charset; }

    // The place in the cache of the file sPath (absolute).
    std::string CachePath(const std::string& sPath) const { return sCacheDir + sPath; }
    const std::string& GetCacheDir() const { return sCacheDir; }
    // Writes sBytes to the cache file sCachePath unless it holds them already, so that clangd
    // sees a header changed only when it did; false when it can't be written.
    bool WriteCache(const std::string& sCachePath, const std::string& sBytes) const;

    // The compile command of the translated file at sCachePath, whose output would be
    // sOutputPath beside its source: the project's compile_commands.json entry of that output
    // where one names it, else the defaults; with the include directories IncludeDirs (of the
    // translated headers in the cache) searched first. {workingDirectory, compilationCommand}.
    json CompileCommand(const std::string& sOutputPath, const std::string& sCachePath,
                        const std::vector<std::string>& IncludeDirs) const;

  private:
    void LoadDatabase();
    sovra::Options Options;
    std::string sCacheDir; // without a final '/'
    std::string sOldTmp;
    bool bOldTmp = false;
    std::string sRoot;
    json Database = json::array(); // the entries of the project's compile_commands.json
};

// The bytes of the file sPath; false where it can't be read.
bool ReadFile(const std::string& sPath, std::string& sBytes);
// The absolute, worked-out form of sPath (relative to the current directory): no ".", "..",
// or doubled '/'.
std::string AbsolutePath(const std::string& sPath);
std::string DirName(const std::string& sPath);
std::string BaseName(const std::string& sPath);
// Whether the file sPath is a source or a header of the translation, .JCP or .JHP in any case.
bool IsJapaneseSource(const std::string& sPath);
bool IsJapaneseHeader(const std::string& sPath);

} // namespace lsp
