/*
 * Opens a libsndfile stream from a path, or from a byte span through callbacks that share one read
 * position in `memory_`. A failed open leaves `file_` null, which is what the destructor checks.
 */
#include "platform/audio/decoder.h"

#include <algorithm>
#include <cstring>

namespace lumo::audio::detail {

Decoder::Decoder(const SoundSource& source) {
    if (!source.inMemory) {
        file_ = sf_open(source.path.c_str(), SFM_READ, &info_);
        return;
    }
    memory_.bytes = source.bytes;
    SF_VIRTUAL_IO io{&Length, &Seek, &Read, &Write, &Tell};
    file_ = sf_open_virtual(&io, SFM_READ, &info_, &memory_);
}

Decoder::~Decoder() {
    if (file_ != nullptr) sf_close(file_);
}

sf_count_t Decoder::Length(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t Decoder::Seek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(m->bytes.size());
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = m->pos;
    if (whence == SEEK_END) base = size;
    const sf_count_t target = base + offset;
    // A target equal to the size is allowed and leaves nothing to read. Anything outside 0..size
    // is refused with the position unchanged.
    if (target < 0 || target > size) return -1;
    m->pos = target;
    return m->pos;
}

sf_count_t Decoder::Read(void* ptr, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(m->bytes.size());
    // Reads are cut at the end of the bytes: with 10 bytes and the position at 8, asking for 4
    // gives 2, then 0. A negative count gives 0.
    const sf_count_t n = std::clamp<sf_count_t>(size - m->pos, 0, std::max<sf_count_t>(0, count));
    if (n > 0) std::memcpy(ptr, m->bytes.data() + m->pos, static_cast<size_t>(n));
    m->pos += n;
    return n;
}

sf_count_t Decoder::Write(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t Decoder::Tell(void* user) {
    return static_cast<MemoryFile*>(user)->pos;
}

}  // namespace lumo::audio::detail
