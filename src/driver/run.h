// RUN: what one run of the translator has from its start to its end: the options (read only),
// the message engine, the charsets, the working directory, the delimiters, the two
// dictionaries, the include paths, the files it reads and writes, its outputs and the redo
// database. The passes take it; nothing of a run lives anywhere else, so that runs follow one
// another, or go side by side on other threads, in one process.
#pragma once

#include <memory>
#include <string>

#include "dictionary/dic.h"
#include "driver/behind.h"
#include "driver/include.h"
#include "driver/memfiles.h"
#include "driver/outpath.h"
#include "driver/redodb.h"
#include "driver/runfiles.h"
#include "driver/runopt.h"
#include "driver/workdir.h"
#include "foundation/charconv.h"
#include "foundation/fsmemo.h"
#include "message/diag.h"
#include "translation/j2c.h"
#include "words/strword.h"

// The charsets of a run: sources and headers are read and written back in Input, the
// configuration files read in Config; null where such files are Shift JIS taken as they stand.
struct RUNCHARSETS {
    std::unique_ptr<charconv::CHARSET> Input;
    std::unique_ptr<charconv::CHARSET> Config;
};

class RUN {
  public:
    // A run with the options Opt (their charsets names that open), the configuration in
    // sCfgDir (with its final separator), its messages to Diag, its working files in WorkDir (a
    // directory made). It makes the working files of its dictionaries and include paths. With
    // npFiles it reads the files given there instead of the disk's; with npOutputs its outputs
    // go there, and none is written.
    RUN(const RUNOPT& _Opt, const std::string& _sCfgDir, DIAG& _Diag, WORKDIR& _WorkDir,
        const MEMFILES* _npFiles = nullptr, std::vector<MEMOUTPUT>* _npOutputs = nullptr);
    ~RUN();
    RUN(const RUN&) = delete;
    RUN& operator=(const RUN&) = delete;

    const RUNOPT& Opt;
    const std::string sCfgDir;
    DIAG& Diag;
    const MEMFILES* npFiles;
    std::vector<MEMOUTPUT>* npOutputs;
    // The run's codes for characters without a Shift JIS form, which its messages show.
    charconv::GAIJI Gaiji;
    RUNCHARSETS Charsets;
    WORKDIR& WorkDir;
    // What the file system says is asked once in the run; the working files are noted as made
    // and removed.
    dos::FSMEMO Memo;
    WORDRULES Rules;
    DICFILES DicFiles;
    JC_DIC KataDic;
    JC_DIC HensuDic;
    INCLUDE Include;
    RUNFILES Files;
    OUTPUTS Outputs;
    REDODB Redo;
    BEHIND Behind;
    // The translator's buffers for the run's own thread.
    J2CWORK Work;
    // The records of each dictionary that came from the configuration.
    int iKataConst = 0;
    int iHensuConst = 0;
    // An output's bytes on their way to its file: large writes, few of them. One for all
    // levels of nested headers: an output pass never nests, since headers are met in the type
    // pass.
    static constexpr size_t OUTBUF = 1 << 17;
    std::unique_ptr<char[]> OutBuf{new char[OUTBUF]};
    // The bytes of an output already there, while the output pass compares its text with them;
    // one room for all outputs, as for OutBuf.
    std::string OldOutput;
};
