// Where the configuration files are read from: JP_KATA.CFG, JP_HEN.CFG and KUGIRI.CFG.
#pragma once

#include <string>

extern const char* const kConfigFiles[3];

// The directory of the configuration, with its final '/': szOption (--config-dir) when given,
// else $SOVRA_CONFIG_DIR when set, else the directory of the binary szExe (a build tree, a
// copy of the binary beside a project's own files), else ../share/sovra beside that directory
// (an installed tree). A directory named by the option or the variable must hold all three
// files; beside the binary, one that holds none of them is passed over. 0 with sDir; -1 with
// sError naming the directory and what it lacks.
int FindConfigDir(const char* szOption, const char* szExe, std::string& sDir, std::string& sError);
