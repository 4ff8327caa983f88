#include "platform/gfx/svg_document.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// librsvg, cairo, pixman and GLib are not built with ThreadSanitizer: it cannot see the atomics
// and futexes they synchronise with inside, and reports their own memory as raced. Accesses made
// from inside them are left out; everything of ours (handles per thread, the pictures handed
// back) is still checked.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:librsvg-2.so\n"
           "called_from_lib:libcairo.so\n"
           "called_from_lib:libpixman-1.so\n"
           "called_from_lib:libglib-2.0.so\n"
           "called_from_lib:libgobject-2.0.so\n"
           "called_from_lib:libgio-2.0.so\n";
}

namespace lumo::testing {
namespace {

// Gradients, strokes, translucency and a clip path: much of what the art uses.
std::string Drawing(int hue) {
    return fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 300 200\">"
        "<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"hsl({0},70%,50%)\"/>"
        "<stop offset=\"1\" stop-color=\"#102030\" stop-opacity=\"0.5\"/></linearGradient>"
        "<clipPath id=\"c\"><circle cx=\"150\" cy=\"100\" r=\"{1}\"/></clipPath></defs>"
        "<ellipse cx=\"150\" cy=\"100\" rx=\"140\" ry=\"90\" fill=\"url(#g)\" "
        "stroke=\"#202020\" stroke-width=\"9\"/>"
        "<g clip-path=\"url(#c)\"><path d=\"M20 180 Q150 {2} 280 180\" fill=\"none\" "
        "stroke=\"#ffffff\" stroke-opacity=\"0.6\" stroke-width=\"17\"/></g></svg>",
        hue, 60 + hue / 8, hue / 3);
}

struct Job {
    int document;
    Vec2 scale;
};

// Several threads drawing the same documents at once get exactly the pictures one thread
// draws alone; each thread that drew holds a handle of its own.
TEST(SvgDocumentThreaded, ThreadsDrawTheSameDocumentsAtOnce) {
    std::vector<std::unique_ptr<SvgDocument>> documents;
    for (int i = 0; i < 3; ++i) {
        std::string error;
        documents.push_back(SvgDocument::Parse(Drawing(i * 110), &error));
        ASSERT_NE(documents.back(), nullptr) << error;
    }
    std::vector<Job> jobs;
    for (int d = 0; d < 3; ++d) {
        for (Vec2 scale : {Vec2{0.5f, 0.5f}, Vec2{1.3f, 0.7f}, Vec2{2.25f, 2.25f}})
            jobs.push_back({d, scale});
    }
    auto draw = [&](const Job& job, PixelBuffer& out, std::string* error) {
        const Vec2 box = documents[static_cast<size_t>(job.document)]->ViewBoxSize();
        return documents[static_cast<size_t>(job.document)]->Render(
            job.scale, static_cast<int>(box.x * job.scale.x), static_cast<int>(box.y * job.scale.y),
            out, error);
    };
    std::vector<PixelBuffer> expected(jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i) {
        std::string error;
        ASSERT_TRUE(draw(jobs[i], expected[i], &error)) << error;
    }

    constexpr int kThreads = 4;
    constexpr int kRounds = 3;
    std::atomic<int> ready{0};
    std::vector<std::vector<PixelBuffer>> got(kThreads);
    std::vector<std::string> errors(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kThreads)
                std::this_thread::yield();
            // Each thread starts at another job, so that different threads meet on one
            // document as well as on different ones.
            for (int round = 0; round < kRounds; ++round) {
                for (size_t k = 0; k < jobs.size(); ++k) {
                    const size_t i = (k + static_cast<size_t>(t) * 2) % jobs.size();
                    PixelBuffer out;
                    if (!draw(jobs[i], out, &errors[static_cast<size_t>(t)])) return;
                    if (round == kRounds - 1) got[static_cast<size_t>(t)].push_back(std::move(out));
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(fmt::format("thread {0}", t));
        ASSERT_TRUE(errors[static_cast<size_t>(t)].empty()) << errors[static_cast<size_t>(t)];
        ASSERT_EQ(got[static_cast<size_t>(t)].size(), jobs.size());
        for (size_t k = 0; k < jobs.size(); ++k) {
            const size_t i = (k + static_cast<size_t>(t) * 2) % jobs.size();
            EXPECT_TRUE(got[static_cast<size_t>(t)][k] == expected[i]) << "job " << i;
        }
    }
    for (const auto& document : documents)
        EXPECT_EQ(document->HandleCount(), static_cast<size_t>(kThreads + 1));
}

}  // namespace
}  // namespace lumo::testing
