// sovra: translates one Shift JIS C++ source with Japanese names, and the headers it includes,
// into plain ASCII C++.
#include <cstdio>
#include <string>

#include "driver/srcfile.h"
#include "foundation/dosmisc.h"

int main(int argc, char** argv) {
    std::printf("SOVRA Version 1.2\n");
    if (argc < 2) {
        std::printf("Usage: sovra SOURCE.JCP\n");
        dos::exit(1);
    }
    // Configuration lies beside the real binary, however the program was started.
    const std::string sExe = dos::ExePath(argv[0]);
    dos::exit(MainProc(argv[1], sExe.c_str()) & 0xFF);
}
