#include "app/ProgramModule.h"

#include <cstdio>
#include <dlfcn.h>
#include <limits.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace horodial {

namespace {

// The folder of the running program, from the system's link to it ("" when it
// cannot be read).
std::string programFolder() {
    std::vector<char> path(PATH_MAX + 1);
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) {
        return {};
    }
    std::string exe(path.data(), static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

} // namespace

int runProgramModule(const char* file, const char* entry, int argc, char** argv) {
    using Entry = int (*)(int, char**);
    const std::string folder = programFolder();
    // Beside the program in the build tree; in <libdir>/horodial once installed.
    const std::vector<std::string> places = {folder, folder + "/" HORODIAL_MODULE_DIR};
    std::string reasons;
    for (const std::string& place : places) {
        const std::string path = place + "/" + file;
        if (folder.empty() || ::access(path.c_str(), F_OK) != 0) {
            continue;
        }
        // Its own symbols stay its own: nothing it holds replaces the program's.
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            reasons += std::string("\n  ") + ::dlerror();
            continue;
        }
        auto* run = reinterpret_cast<Entry>(::dlsym(module, entry));
        if (run == nullptr) {
            reasons += std::string("\n  ") + path + " : point d'entrée " + entry + " absent";
            ::dlclose(module);
            continue;
        }
        // The module stays loaded until the program ends: what it started may
        // still run while the program's own objects are destroyed.
        return run(argc, argv);
    }
    if (reasons.empty()) {
        reasons = "\n  introuvable dans " + places[0] + " et dans " + places[1];
    }
    std::fprintf(stderr, "horodial : le module %s du programme ne peut pas être chargé :%s\n", file,
                 reasons.c_str());
    return 1;
}

} // namespace horodial
