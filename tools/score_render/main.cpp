// lumo_score_render <in.score> <out.wav>: renders one score for the build.

#include <cstdio>
#include <string>

#include "score.h"

namespace {

// Everything goes to stderr, warnings included.
void Print(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lumo::score;
    // Exit code 2 marks wrong usage, while 1 marks a score that could not be parsed, rendered or
    // written.
    if (argc != 3) {
        Print("usage: lumo_score_render <in.score> <out.wav>");
        return 2;
    }
    const std::string input = argv[1];
    const std::string output = argv[2];

    ParseResult parsed = ParseScoreFile(input);
    // Printed before the ok check so that warnings also appear when parsing fails.
    for (const Diagnostic& warning : parsed.warnings) {
        Print(warning.Format("warning"));
    }
    for (const Diagnostic& error : parsed.errors) {
        Print(error.Format("error"));
    }
    if (!parsed.ok) {
        return 1;
    }
    RenderResult rendered = RenderScore(parsed.score);
    for (const std::string& warning : rendered.warnings) {
        // Render messages are plain strings without a file or line, so the input path is put in
        // front by hand to match the diagnostic format.
        Print(input + ": warning: " + warning);
    }
    if (!rendered.ok) {
        Print(input + ": error: " + rendered.error);
        return 1;
    }
    std::string error;
    if (!WriteWav(ToPcm16(rendered.audio), output, &error)) {
        Print(input + ": error: " + error);
        return 1;
    }
    return 0;
}
