// The save file's reading path: unmask, then the record reader, strict and mending. Whatever
// the bytes, nothing crashes, and a record that is read writes out to text that reads back to
// the same record.
#include "platform/log/log.h"
#include "progress/save_data.h"
#include "progress/save_store.h"  // the mask and size limit only: no file is touched

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lumo::log::SetTerminal(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > lumo::SaveStore::maxSize) return 0;
    // The file holds masked bytes: unmasking first gives the reader real text to chew on.
    std::string text(reinterpret_cast<const char*>(data), size);
    for (char& byte : text)
        byte = static_cast<char>(static_cast<uint8_t>(byte) ^ lumo::SaveStore::obfuscationMask);
    std::string error;
    auto strict = lumo::SaveDataFromJson(text, &error);
    std::vector<std::string> reset;
    auto mended = lumo::SaveDataFromJson(text, &error, &reset);
    // Strict reading succeeds exactly when mending found nothing to reset.
    if (strict.has_value() != (mended.has_value() && reset.empty())) std::abort();
    if (strict && !(*strict == *mended)) std::abort();
    if (mended) {
        const std::string json = lumo::SaveDataToJson(*mended);
        auto again = lumo::SaveDataFromJson(json, &error);
        if (!again || !(*again == *mended)) std::abort();
    }
    return 0;
}
