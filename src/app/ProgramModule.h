#pragma once

namespace horodial {

// Runs the entry point `entry` (int entry(int argc, char** argv)) of the program's
// module `file` (for example "libhorodial-window.so"). The module is looked for
// in the program's own folder (the build tree) and in the folder the modules are
// installed to, taken from the program's folder. Returns the entry's exit
// status; when the module cannot be loaded, writes why on the error output and
// returns 1.
int runProgramModule(const char* file, const char* entry, int argc, char** argv);

} // namespace horodial
