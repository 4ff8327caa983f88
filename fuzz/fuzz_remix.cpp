// The remix reader on arbitrary bytes, both as a remix document and as a .riq archive: it
// never crashes, never reads an entry past its limit, and a document it accepts can be planned.
#include "remix/riq_archive.h"
#include "remix/riq_remix.h"
#include "remix/vezoze_dera_remix_plan.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

std::filesystem::path Scratch() {
    static const std::filesystem::path file = [] {
        auto base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                        : std::filesystem::temp_directory_path();
        return base / ("lumo-fuzz-remix-" + std::to_string(::getpid()) + ".riq");
    }();
    return file;
}

void Document(std::string_view text) {
    const auto remix = lumo::remix::ParseRemix(text, nullptr);
    if (!remix) return;
    const auto sorted = lumo::remix::SortedEntities(remix->entities);
    (void)lumo::remix::StageOf(sorted);
    std::string error;
    (void)lumo::remix::PlanVezozeDeraRemix(sorted, &error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Document(bytes);
    {
        std::ofstream out(Scratch(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string error;
    const auto archive = lumo::remix::ReadRemixArchive(Scratch(), &error);
    if (archive) {
        if (archive->document) {
            if (archive->document->size() > lumo::remix::kMaxDocumentBytes) __builtin_trap();
            Document(*archive->document);
        }
        if (archive->song && archive->song->size() > lumo::remix::kMaxSongBytes) __builtin_trap();
    }
    return 0;
}
