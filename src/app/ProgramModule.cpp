#include "app/ProgramModule.h"

#include <cstdio>
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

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

std::vector<std::string> programModuleFolders() {
    const std::string folder = programFolder();
    if (folder.empty()) {
        return {};
    }
    // Beside the program in the build tree; in <libdir>/horodial once installed.
    return {folder, folder + "/" HORODIAL_MODULE_DIR};
}

void* programModuleEntry(const char* file, const char* entry,
                         const std::vector<std::string>& folders, std::string& why) {
    why.clear();
    for (const std::string& place : folders) {
        const std::string path = place + "/" + file;
        if (::access(path.c_str(), F_OK) != 0) {
            continue;
        }
        // Its own symbols stay its own: nothing it holds replaces the program's.
        // The module is linked to be bound whole as it loads, so a missing symbol
        // of its own fails here; the libraries it brings bind their calls when
        // first made, as they do for any program that links them.
        void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (module == nullptr) {
            why += std::string("\n  ") + ::dlerror();
            continue;
        }
        void* found = ::dlsym(module, entry);
        if (found == nullptr) {
            why += std::string("\n  ") + path + " : point d'entrée " + entry + " absent";
            ::dlclose(module);
            continue;
        }
        // The module stays loaded until the program ends: what it started may
        // still run while the program's own objects are destroyed.
        return found;
    }
    if (why.empty()) {
        why = "\n  introuvable";
        for (std::size_t i = 0; i < folders.size(); ++i) {
            why += (i == 0 ? " dans " : " et dans ") + folders[i];
        }
    }
    return nullptr;
}

int runProgramModule(const char* file, const char* entry, int argc, char** argv) {
    using Entry = int (*)(int, char**);
    std::string why;
    auto* run =
        reinterpret_cast<Entry>(programModuleEntry(file, entry, programModuleFolders(), why));
    if (run == nullptr) {
        std::fprintf(stderr, "horodial : le module %s du programme ne peut pas être chargé :%s\n",
                     file, why.c_str());
        return 1;
    }
    return run(argc, argv);
}

} // namespace horodial
