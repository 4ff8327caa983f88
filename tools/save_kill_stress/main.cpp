// save_kill_stress: proves that a save survives the game being killed at any moment.
//
// A reference run plays a stage that saves (first start or start-up with a record, the save
// after the scene load, the new-best save of the results, the save at quit) and notes when each
// save lands. Every trial then starts the game on the same scenario, kills it with SIGKILL at a
// random moment near one of those saves (or anywhere in the run), starts it again briefly and
// checks what is on disk: save.dat decodes, holds the record from before the run or the one the
// run writes (and the latter whenever the run had reported saving it), nothing went into the
// freezer, and no temporary file of a save is left behind.
//
//   save_kill_stress --lumo build/src/lumo --input-script tests/data/vezoze_dera/perfect_run.txt
//                    [--trials 1000] [--jobs 4] [--work DIR] [--seed N]
//
// Exit code 0 when every trial passed, 1 when one failed, 2 for a bad command line.

#include "platform/log/log.h"
#include "progress/save_data.h"
#include "progress/save_store.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Config {
    std::string lumo;
    std::string inputScript;
    std::string scene = "VezozeDera";
    double seconds = 115;
    int trials = 1000;
    int jobs = 4;
    fs::path work;
    unsigned seed = 0;
};

// The record before a run, as the tool seeds it (a played record whose VezozeDera best is
// beaten by a perfect run).
lumo::SaveData Seed() {
    lumo::SaveData data;
    data.menuX = 1;
    data.highScores.Set(lumo::Stage::DozederAdadovi, lumo::Verdict::Cool);
    data.highScores.Set(lumo::Stage::VezozeDera, lumo::Verdict::TryAgain);
    data.highScores.Set(lumo::Stage::VezeVovEvode, lumo::Verdict::Amazing);
    data.introComplete = true;
    return data;
}

pid_t Spawn(const Config& c, const fs::path& root, bool full, const fs::path& log) {
    std::vector<std::string> args = {c.lumo,        "--headless", "--virtual-time", "--data-dir",
                                     root.string(), "--log-json", log.string()};
    if (full) {
        for (std::string a :
             {std::string("--scene"), c.scene, std::string("--input-script"), c.inputScript,
              std::string("--seconds"), fmt::format("{}", c.seconds)})
            args.push_back(a);
    } else {
        // The restart: start-up reads and rewrites the record, then quits at once.
        for (std::string a : {"--scene", "Demo", "--seconds", "0"})
            args.push_back(a);
    }
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, c.lumo.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Lines of the JSON log holding `text`, counted.
int CountLogged(const fs::path& log, const std::string& text) {
    std::ifstream in(log);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

std::optional<std::string> RecordJson(const fs::path& file, std::string* error) {
    auto record = lumo::SaveStore::ReadRecord(file, error);
    if (!record) return std::nullopt;
    return lumo::SaveDataToJson(*record);
}

// Temporary files of a save, and anything frozen.
std::vector<std::string> Leftovers(const fs::path& data) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(data, ec)) {
        std::string name = entry.path().filename().string();
        if (name.find(".tmp-") != std::string::npos) found.push_back(name);
    }
    for (const auto& entry : fs::directory_iterator(data.parent_path() / "config", ec)) {
        std::string name = entry.path().filename().string();
        if (name.find(".tmp-") != std::string::npos || name.find(".corrupt-") != std::string::npos)
            found.push_back("config/" + name);
    }
    for (const auto& entry : fs::directory_iterator(data / "freezer", ec))
        found.push_back("freezer/" + entry.path().filename().string());
    return found;
}

void Prepare(const fs::path& root, bool firstStart) {
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root / "data");
    if (!firstStart) {
        lumo::SaveStore store(root / "data");
        store.Save(Seed());
    }
}

struct Reference {
    std::vector<double> saves;  // seconds after spawn at which each save was seen
    double end = 0;
    std::string before;  // the record before the run
    std::string after;   // the record the run leaves
};

// An uninterrupted run, watched closely for when each save lands.
std::optional<Reference> RunReference(const Config& c, bool firstStart) {
    const fs::path root = c.work / (firstStart ? "reference-first" : "reference");
    Prepare(root, firstStart);
    Reference r;
    if (!firstStart) r.before = *RecordJson(root / "data" / "save.dat", nullptr);
    const fs::path log = root / "log.jsonl";
    const auto start = Clock::now();
    pid_t pid = Spawn(c, root, true, log);
    if (pid < 0) return std::nullopt;
    int seen = 0;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        int now = CountLogged(log, "Saved data to");
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        for (; seen < now; ++seen)
            r.saves.push_back(t);
        if (done == pid) {
            r.end = t;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::string error;
    auto after = RecordJson(root / "data" / "save.dat", &error);
    if (!after) return std::nullopt;
    r.after = *after;
    if (firstStart) {
        // A first start writes a new record at once: that is the "before" of a first start.
        lumo::SaveData fresh;
        for (const lumo::DemoStage& demo : lumo::kDemoStages)
            fresh.highScores.Set(demo.stage, lumo::Verdict::TryAgain);
        r.before = lumo::SaveDataToJson(fresh);
    }
    return r;
}

struct Tally {
    std::mutex lock;
    int done = 0, failed = 0, corrupt = 0, lost = 0, leftovers = 0, unexpected = 0;
    int exitedBeforeKill = 0;
    std::vector<int> perSave;  // trials aimed at each save, and at "anywhere" (last)
    std::vector<std::string> messages;
};

void Trial(const Config& c, const Reference& ref, bool firstStart, int index, int worker,
           std::mt19937& rng, Tally& tally) {
    const fs::path root = c.work / fmt::format("job-{}", worker);
    Prepare(root, firstStart);
    const fs::path log = root / "log.jsonl";
    // Aim at a save, or anywhere in the run. Runs vary in speed, so a save is aimed at from the
    // one before it as this run logs it: the reference's gap between the two, give or take
    // 40 ms, puts the kill just before, during or just after the save.
    std::uniform_int_distribution<size_t> which(0, ref.saves.size());
    size_t aim = which(rng);
    const auto start = Clock::now();
    pid_t pid = Spawn(c, root, true, log);
    if (pid < 0) return;
    double at = 0;
    auto since = start;
    if (aim < ref.saves.size()) {
        const double gap = ref.saves[aim] - (aim == 0 ? 0.0 : ref.saves[aim - 1]);
        at = std::max(0.0, gap + std::uniform_real_distribution<double>(-0.04, 0.04)(rng));
        while (aim > 0 && CountLogged(log, "Saved data to") < static_cast<int>(aim) &&
               Clock::now() - start < std::chrono::seconds(60)) {
            // Ended already (not reaped here: the pid stays ours until Wait).
            siginfo_t info{};
            if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == pid)
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        since = Clock::now();
    } else {
        at = std::uniform_real_distribution<double>(0, ref.end)(rng);
    }
    std::this_thread::sleep_until(
        since + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(at)));
    kill(pid, SIGKILL);
    int status = Wait(pid);
    const bool killed = WIFSIGNALED(status);
    at += std::chrono::duration<double>(since - start).count();
    // Seen saved by the killed run: the record it wrote must not be lost.
    const int savesLogged = CountLogged(log, "Saved data to");

    pid_t again = Spawn(c, root, false, root / "restart.jsonl");
    int restartStatus = again < 0 ? -1 : Wait(again);

    std::string problem;
    std::string error;
    auto record = RecordJson(root / "data" / "save.dat", &error);
    bool isCorrupt = false, isLost = false, hasLeftovers = false, isUnexpected = false;
    if (!WIFEXITED(restartStatus) || WEXITSTATUS(restartStatus) != 0) {
        problem = "the restart failed";
        isUnexpected = true;
    } else if (!record) {
        problem = "save.dat does not decode: " + error;
        isCorrupt = true;
    } else if (*record != ref.before && *record != ref.after) {
        problem = "save.dat holds neither record: " + *record;
        isCorrupt = true;
    } else if (*record != ref.after && savesLogged >= static_cast<int>(ref.saves.size()) - 1 &&
               ref.saves.size() >= 2) {
        // Past the new-best save (every save but the quit's was reported), the best is kept.
        problem = "the new record was lost";
        isLost = true;
    }
    std::vector<std::string> left = Leftovers(root / "data");
    if (!left.empty()) {
        hasLeftovers = true;
        if (problem.empty()) problem = "left behind: " + fmt::format("{}", fmt::join(left, ", "));
    }
    if (!problem.empty()) {
        // Kept for a look at what went wrong.
        std::error_code ec;
        fs::copy(root, c.work / fmt::format("failed-{}", index), fs::copy_options::recursive, ec);
    }
    std::lock_guard guard(tally.lock);
    ++tally.done;
    tally.perSave[aim < ref.saves.size() ? aim : tally.perSave.size() - 1]++;
    if (!killed) tally.exitedBeforeKill++;
    tally.corrupt += isCorrupt;
    tally.lost += isLost;
    tally.leftovers += hasLeftovers;
    tally.unexpected += isUnexpected;
    if (!problem.empty()) {
        ++tally.failed;
        tally.messages.push_back(fmt::format("trial {} ({}, kill at {:.3f} s): {}", index,
                                             firstStart ? "first start" : "with a record", at,
                                             problem));
    }
}

}  // namespace

int main(int argc, char** argv) {
    Config c;
    c.work = fs::temp_directory_path() / fmt::format("lumo-kill-{}", getpid());
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--lumo")
            c.lumo = value();
        else if (a == "--input-script")
            c.inputScript = value();
        else if (a == "--scene")
            c.scene = value();
        else if (a == "--seconds")
            c.seconds = std::stod(value());
        else if (a == "--trials")
            c.trials = std::stoi(value());
        else if (a == "--jobs")
            c.jobs = std::max(1, std::stoi(value()));
        else if (a == "--work")
            c.work = value();
        else if (a == "--seed")
            c.seed = static_cast<unsigned>(std::stoul(value()));
        else {
            std::cerr << "unknown argument " << a << "\n";
            return 2;
        }
    }
    if (c.lumo.empty() || c.inputScript.empty()) {
        std::cerr << "usage: save_kill_stress --lumo PATH --input-script FILE [--trials N] "
                     "[--jobs N] [--work DIR] [--seed N]\n";
        return 2;
    }
    lumo::log::SetTerminal(false);
    c.lumo = fs::absolute(c.lumo).string();
    c.inputScript = fs::absolute(c.inputScript).string();
    fs::create_directories(c.work);

    const auto begin = Clock::now();
    std::optional<Reference> refs[2] = {RunReference(c, false), RunReference(c, true)};
    for (int k = 0; k < 2; ++k) {
        if (!refs[k] || refs[k]->saves.empty()) {
            std::cerr << "the reference run failed (see " << c.work.string() << ")\n";
            return 1;
        }
        std::cout << fmt::format("reference ({}): saves at {:.3f} s, run {:.2f} s\n",
                                 k == 0 ? "with a record" : "first start",
                                 fmt::join(refs[k]->saves, " "), refs[k]->end);
        if (refs[k]->before == refs[k]->after) {
            std::cerr << "the scenario does not change the record: nothing to prove\n";
            return 1;
        }
    }

    Tally tally;
    tally.perSave.assign(std::max(refs[0]->saves.size(), refs[1]->saves.size()) + 1, 0);
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int j = 0; j < c.jobs; ++j) {
        workers.emplace_back([&, j] {
            std::mt19937 rng(c.seed * 7919u + static_cast<unsigned>(j));
            for (int i; (i = next++) < c.trials;) {
                // Every third trial is a first start.
                const bool firstStart = i % 3 == 2;
                const Reference& ref = *refs[firstStart ? 1 : 0];
                Trial(c, ref, firstStart, i, j, rng, tally);
            }
        });
    }
    for (std::thread& w : workers)
        w.join();

    const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
    std::cout << fmt::format(
        "trials: {}, failed: {} (corrupt {}, lost {}, left files behind {}, other {}); "
        "ended before the kill: {}; aimed at save 1, 2, ...: {} (anywhere: {}); {:.0f} s\n",
        tally.done, tally.failed, tally.corrupt, tally.lost, tally.leftovers, tally.unexpected,
        tally.exitedBeforeKill, fmt::join(tally.perSave.begin(), tally.perSave.end() - 1, "/"),
        tally.perSave.back(), wall);
    for (const std::string& m : tally.messages)
        std::cout << m << "\n";
    std::error_code ec;
    if (tally.failed == 0) fs::remove_all(c.work, ec);
    return tally.failed == 0 && tally.done == c.trials ? 0 : 1;
}
