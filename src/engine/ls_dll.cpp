/*
 * Opens the native audio library at run time and fills the table of function pointers the engine
 * calls it through. Get is the way in: under a lock, its first call runs Load, which opens the
 * module and then looks up each export. The outcome and the reason for a failure stay in
 * LumoStudio::state, so later calls return the same table or throw the same error.
 */
#include "engine/ls_dll.h"

#include "engine/engine_state.h"
#include "engine/ils_lib.h"

#include <filesystem>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace lumo {

namespace {

#ifndef _WIN32
// The folder of the running executable, empty when unknown.
std::filesystem::path ExecutableFolder() {
    // The /proc link is a Linux feature. Where it cannot be read, as on macOS, `ec` is set instead
    // of an exception being thrown, and Load uses the search path alone.
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}
#endif

}  // namespace

const char* LSDLL::LibraryFileName() {
#ifdef _WIN32
    return "LumoStudio.dll";
#elif defined(__APPLE__)
    return "libLumoStudio.dylib";
#else
    return "libLumoStudio.so";
#endif
}

bool LSDLL::Load(std::string* why) {
#ifdef _WIN32
    HMODULE module = LoadLibraryW(L"LumoStudio.dll");
    if (!module) {
        *why = "LumoStudio.dll could not be loaded (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    handle = module;
    auto resolve = [&](const char* name) -> void* {
        return reinterpret_cast<void*>(GetProcAddress(module, name));
    };
#else
    const std::string file = LibraryFileName();
    std::vector<std::string> tried;
    std::string errors;
    const std::filesystem::path beside = ExecutableFolder() / file;
    // With no known folder, `beside` is just the bare file name, which the attempt below already
    // covers.
    if (!ExecutableFolder().empty()) {
        tried.push_back(beside.string());
        // RTLD_NOW makes unresolved symbols of the library fail here, where they can be reported,
        // and not at a later call.
        handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
        // dlerror describes the latest failure only, so it is read before the next dlopen.
        if (!handle) errors = dlerror();
    }
    if (!handle) {
        tried.push_back(file + " (library search path)");
        handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            if (!errors.empty()) errors += "; ";
            errors += dlerror();
        }
    }
    if (!handle) {
        std::string list;
        for (const std::string& t : tried)
            list += (list.empty() ? "" : ", ") + t;
        *why = "looked for " + list + ": " + errors;
        return false;
    }
    void* module = handle;
    auto resolve = [&](const char* name) -> void* { return dlsym(module, name); };
#endif
    std::string missing;
#define LUMO_LSDLL_RESOLVE(name, result, args)               \
    name = reinterpret_cast<result(*) args>(resolve(#name)); \
    if (!name) missing += (missing.empty() ? "" : ", ") + std::string(#name);
    // A missing export does not end the pass, so one message names them all, for example "tick,
    // play".
    LUMO_LSDLL_EXPORTS(LUMO_LSDLL_RESOLVE)
#undef LUMO_LSDLL_RESOLVE
    if (!missing.empty()) {
        *why = std::string(LibraryFileName()) + " lacks the exports " + missing;
        return false;
    }
    return true;
}

LSDLL& LSDLL::Get() {
    // Every failure is told by the error this throws; the facade reports it once.
    NativeBinding& b = LumoStudio::state.native;
    std::lock_guard lock(b.loadMutex);
    if (!b.tried) {
        // Set before loading, so a failed load is remembered and not tried again.
        b.tried = true;
        b.loaded = b.table.Load(&b.why);
    }
    if (!b.loaded) throw LSLibraryError("Native audio library unavailable: " + b.why);
    return b.table;
}

}  // namespace lumo
