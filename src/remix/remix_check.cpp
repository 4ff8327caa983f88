/*
 * Runs a remix through the same reading, parsing, planning and decoding steps that playing it
 * needs, and gathers what goes wrong into one report. A failed step mostly does not end the run,
 * so the author sees several problems at once; an unreadable archive does end it, since nothing is
 * left to examine. The stage found in the sorted events picks the planner, and the planner
 * supplies the target count. The report is then printed and turned into an exit code.
 */
#include "remix/remix_check.h"

#include "platform/audio/audio.h"
#include "remix/dozeder_adadovi_remix_plan.h"
#include "remix/riq_archive.h"
#include "remix/riq_remix.h"
#include "remix/veze_vov_evode_remix_plan.h"
#include "remix/vezoze_dera_remix_plan.h"

#include <fmt/format.h>

#include <cstdio>
#include <span>

namespace lumo::remix {

CheckReport CheckRemix(const std::filesystem::path& path) {
    CheckReport report;
    auto problem = [&report](std::string text) { report.problems.push_back(std::move(text)); };
    // A wrong ending is noted but the archive is still opened, so its contents are reported on in
    // the same run.
    if (!IsRemixPath(path.string())) problem("the file name must end in \".riq\" (lower case)");
    std::string error;
    std::optional<RemixArchive> archive = ReadRemixArchive(path, &error);
    if (!archive) {
        problem("cannot read the archive: " + error);
        return report;
    }
    if (!archive->song) problem("the archive has no \"song.ogg\" entry");
    std::optional<RiqRemix> remix;
    if (!archive->document) {
        problem("the archive has no \"remix.json\" entry");
    } else {
        // The parser appends its own problems straight to the report; an empty result therefore
        // needs no further message here.
        remix = ParseRemix(*archive->document, &report.problems);
    }
    if (remix) {
        report.bpm = remix->bpm;
        // A document without "bpm" parses with 0 and is caught here, not by the parser.
        if (!(remix->bpm > 0)) problem("\"bpm\" must be above 0");
        // StageOf takes the first stage-specific event it meets, so it must be given the events in
        // beat order.
        const std::vector<Entity> sorted = SortedEntities(remix->entities);
        const RemixStage stage = StageOf(sorted);
        report.stage = std::string(StageName(stage));
        if (stage == RemixStage::VezozeDera) {
            std::string why;
            std::optional<VezozeDeraRemixPlan> plan = PlanVezozeDeraRemix(sorted, &why);
            if (!plan) {
                problem(why);
            } else {
                report.targets = plan->Targets().size();
                for (float b : plan->repeatedNails)
                    report.warnings.push_back(
                        fmt::format("nail at beat {0} is repeated in its group", b));
            }
        }
        if (stage == RemixStage::DozederAdadovi) {
            std::string why;
            const auto plan = PlanDozederAdadoviRemix(remix->entities, &why);
            if (!plan) {
                problem(why);
            } else {
                report.targets = plan->Targets().size();
                if (report.targets == 0)
                    report.warnings.push_back(
                        "no \"dozederAdadovi/bop\" or \"dozederAdadovi/triple bop\": nothing to "
                        "photograph, the remix scores 0 of 0");
            }
        }
        if (stage == RemixStage::VezeVovEvode) {
            std::string why;
            const auto plan =
                PlanVezeVovEvodeRemix(SortedVezeVovEvodeEntities(remix->entities), &why);
            if (!plan) {
                problem(why);
            } else {
                report.targets = plan->Targets().size();
                if (!plan->HasEndPose())
                    report.warnings.push_back(
                        "no \"vezeVovEvode/end pose\": the birds never bop and take their last "
                        "pose at once");
            }
        }
    }
    // The song is tested even when the document was refused: the two entries fail independently.
    if (archive->song) {
        std::string why;
        const auto* bytes = reinterpret_cast<const uint8_t*>(archive->song->data());
        auto clip =
            audio::LoadClipMemory(std::span(bytes, archive->song->size()), "song.ogg", &why);
        if (!clip) {
            problem("\"song.ogg\" cannot be decoded: " + why);
        } else {
            report.lengthSeconds = clip->Length();
        }
    }
    // Must come after the last check that can add a problem. Warnings do not count, so a remix
    // with three warnings and no problem is playable.
    report.playable = report.problems.empty();
    return report;
}

int RunCheck(const std::filesystem::path& path) {
    const CheckReport report = CheckRemix(path);
    const std::string name = path.string();
    // Problems and warnings go to stderr and the summary of a playable remix to stdout, so the two
    // can be redirected apart.
    for (const std::string& p : report.problems)
        fmt::print(stderr, "{0}: error: {1}\n", name, p);
    for (const std::string& w : report.warnings)
        fmt::print(stderr, "{0}: warning: {1}\n", name, w);
    if (!report.playable) {
        fmt::print(stderr, "{0}: not playable ({1} problem{2})\n", name, report.problems.size(),
                   report.problems.size() == 1 ? "" : "s");
        return 1;
    }
    fmt::print("{0}: playable\nstage: {1}\nbpm: {2}\nlength: {3:.2f} s\ntargets: {4}\n", name,
               report.stage, report.bpm, report.lengthSeconds, report.targets);
    return 0;
}

}  // namespace lumo::remix
