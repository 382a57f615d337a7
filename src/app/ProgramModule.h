#pragma once

#include <string>
#include <vector>

namespace horodial {

// The folders the program's modules are looked for in: the program's own folder
// (the build tree), then the folder the modules are installed to, taken from the
// program's folder. Empty when the program's folder cannot be read.
std::vector<std::string> programModuleFolders();

// Loads the program's module `file` (for example "libhorodial-window.so") from
// the first of `folders` that holds one that loads, and returns its entry point
// `entry`. The module stays loaded until the program ends. Returns nullptr when
// no module could be loaded, with why in `why` (a line for each attempt).
void* programModuleEntry(const char* file, const char* entry,
                         const std::vector<std::string>& folders, std::string& why);

// Runs the entry point `entry` (int entry(int argc, char** argv)) of the
// program's module `file`, looked for in programModuleFolders(). Returns the
// entry's exit status; when the module cannot be loaded, writes why on the error
// output and returns 1.
int runProgramModule(const char* file, const char* entry, int argc, char** argv);

} // namespace horodial
