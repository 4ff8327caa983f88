/*
 * Gives tests a disposable folder, a way to run the game's executable, and readers for PNG
 * pictures and JSON-lines logs. A picture that cannot be read comes back as an empty image and a
 * log that cannot be opened as an empty list, so callers check the contents and not an error.
 * LogMessages builds on LogLines and uses the empty level to drop lines that were not JSON
 * objects.
 */
#include "support/test_support.h"

#include <cairo.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

namespace lumo::test {

TempDir::TempDir() {
    std::random_device rd;
    // Two random numbers keep test processes that run at the same time out of each other's
    // folders.
    path_ = std::filesystem::temp_directory_path() /
            ("lumo-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The error code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the process.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::string& name, const std::string& text) const {
    std::filesystem::path p = path_ / name;
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the caller gets the path.
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

namespace {

// Inside single quotes the shell expands nothing, but a quote cannot be escaped there. It is
// closed, escaped and reopened instead: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

}  // namespace

ProcessResult RunLumo(const std::vector<std::string>& arguments) {
    // LUMO_TEST_EXE runs the same tests against another build of the game (a sanitizer build).
    const char* exe = std::getenv("LUMO_TEST_EXE");
    std::string command = Quote(exe && *exe ? exe : LUMO_EXE);
    for (const auto& a : arguments)
        command += " " + Quote(a);
    command += " 2>&1";
    ProcessResult result;
    auto start = std::chrono::steady_clock::now();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), n);
    int status = pclose(pipe);
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Any ending other than a normal exit gives -1, the same value as when the pipe could not be
    // opened.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

Image ReadPng(const std::filesystem::path& path) {
    Image image;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        image.width = cairo_image_surface_get_width(s);
        image.height = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
        for (int y = 0; y < image.height; ++y) {
            auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
            for (int x = 0; x < image.width; ++x) {
                uint32_t p = row[x];
                uint32_t a = p >> 24;
                // Cairo stores colours multiplied by alpha, so this divides it out again: colour
                // 64 at alpha 128 gives 64 * 255 / 128 = 127. Alpha 0 has no colour to recover and
                // would divide by zero.
                auto un = [&](uint32_t c) { return a ? static_cast<uint8_t>(c * 255 / a) : 0; };
                uint8_t* o = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
                o[0] = un((p >> 16) & 255);
                o[1] = un((p >> 8) & 255);
                o[2] = un(p & 255);
                o[3] = static_cast<uint8_t>(a);
            }
        }
    }
    cairo_surface_destroy(s);
    return image;
}

std::vector<LogLine> LogLines(const std::filesystem::path& jsonLines) {
    std::vector<LogLine> lines;
    std::ifstream in(jsonLines);
    std::string line;
    while (std::getline(in, line)) {
        // With exceptions turned off, text that does not parse yields a discarded value, which is
        // not an object and so takes the raw-line branch.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object()) {
            lines.push_back({"", line});
            continue;
        }
        lines.push_back({j.value("level", ""), j.value("message", ""), j.value("frameTime", 0.0)});
    }
    return lines;
}

std::vector<std::string> LogMessages(const std::filesystem::path& jsonLines) {
    std::vector<std::string> messages;
    for (const LogLine& l : LogLines(jsonLines)) {
        if (!l.level.empty()) messages.push_back(l.message);
    }
    return messages;
}

}  // namespace lumo::test
