/*
 * Keeps the progress record on disk as save.dat, with the previous file as a backup and a freezer
 * folder for files that could not be fully read. Saving masks the JSON, writes it to a temporary
 * file and then swaps that into place. Loading tidies the folder, tries save.dat, then the backup,
 * and otherwise builds a new record from verdicts in the preferences. When a problem file cannot
 * be put aside, savingBlocked_ is set and nothing here clears it, so later saves fail. Load
 * therefore has to run before the first Save.
 */
#include "progress/save_store.h"

#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "progress/judgement_script.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <ctime>

namespace lumo {
namespace {

// The UTF-8 byte order mark, compared with the text after unmasking.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// Enough for freezing the same file name many times within one second.
constexpr int kMaxFreezeSuffix = 1000;

std::string FreezeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Four-digit years give fourteen digits, which fit in the 16 bytes with the terminator. The
    // stamp changes once a second, so Freeze has to cope with equal names.
    char text[16] = {};
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}

}  // namespace

// --- Masking

void SaveStore::ObfuscateSymmetrical(std::string& bytes) {
    for (char& byte : bytes) {
        // XOR with the same mask undoes itself, so Encode and Decode share this loop. Changing the
        // mask would make existing save files unreadable.
        byte = static_cast<char>(static_cast<uint8_t>(byte) ^ obfuscationMask);
    }
}

std::string SaveStore::Encode(std::string_view text) {
    std::string bytes(text);
    ObfuscateSymmetrical(bytes);
    return bytes;
}

std::string SaveStore::Decode(std::string bytes) {
    ObfuscateSymmetrical(bytes);
    return bytes;
}

// --- Paths

SaveStore::SaveStore(const files::Path& dataFolder)
    : savePath_(dataFolder / "save.dat"),
      tmpPath_(files::Path(savePath_.string() + ".tmp")),
      bakPath_(files::Path(savePath_.string() + ".bak")),
      freezerPath_(dataFolder / "freezer") {}

// --- Writing

bool SaveStore::WriteTemp(const SaveData& record) {
    // Tested before anything is written, so a blocked run does not touch the temporary file
    // either.
    if (savingBlocked_) {
        log::Error("Not saving to {0}: an unreadable save file could not be moved aside",
                   savePath_.string());
        return false;
    }
    std::string error;
    // Flushed to disk before it is renamed anywhere, so a power cut cannot leave an empty
    // save.dat behind.
    if (!files::WriteAtomic(tmpPath_, Encode(SaveDataToJson(record)), &error)) {
        log::Error("Cannot save data to {0}: {1}", savePath_.string(), error);
        return false;
    }
    return true;
}

bool SaveStore::CommitTemp() {
    // With no save.dat in place, the new file is simply moved there and an existing backup stays
    // as it is. That matters after an unreadable save.dat was frozen: the backup just loaded
    // survives the next save.
    std::string error;
    // The previous file stays as the backup: it is what a damaged save.dat falls back to.
    // (A dangling link counts as present: moving onto it would fail.)
    bool placed = files::KindOf(savePath_) != files::EntryKind::Missing
                      ? files::Replace(tmpPath_, savePath_, bakPath_, &error)
                      : files::Move(tmpPath_, savePath_, &error);
    if (!placed) {
        log::Error("Cannot save data to {0}: {1}", savePath_.string(), error);
        return false;
    }
    log::Info("Saved data to {0}", savePath_.string());
    return true;
}

bool SaveStore::Save(const SaveData& record) {
    // The commit is skipped when the write failed, so an old temporary file cannot be put in place
    // as if it were the new record.
    return WriteTemp(record) && CommitTemp();
}

// --- Freezer

bool SaveStore::ParanoidFileMove(const files::Path& sourceFileName, const files::Path& destFileName,
                                 std::string* error) {
    // The source is deleted only once the copy has succeeded. If the deletion fails, the file
    // exists in both places and the result is false, which callers of Freeze treat as not put
    // aside.
    return files::Copy(sourceFileName, destFileName, false, error) &&
           files::Delete(sourceFileName, error);
}

bool SaveStore::Freeze(const files::Path& path, std::string* error, bool keepOriginal) {
    if (!files::CreateDirectories(freezerPath_, error)) return false;
    // A link would take the file out of the data folder.
    if (files::KindOf(freezerPath_) != files::EntryKind::Directory) {
        if (error) *error = freezerPath_.string() + " is not a folder";
        return false;
    }
    std::string base = FreezeStamp() + "-" + path.filename().string();
    files::Path destination = freezerPath_ / base;
    // Tries the plain name first, then ".1", ".2" and so on up to ".1000", and gives up when that
    // is taken as well. Existing frozen files are thus kept.
    for (int suffix = 1; files::KindOf(destination) != files::EntryKind::Missing; ++suffix) {
        if (suffix > kMaxFreezeSuffix) {
            if (error) *error = "the freezer has no free name left";
            return false;
        }
        destination = freezerPath_ / fmt::format("{}.{}", base, suffix);
    }
    const bool regular = files::KindOf(path) == files::EntryKind::Regular;
    bool done = false;
    // A copy is wanted when the file was partly readable: its record stays in use and the original
    // remains at its path.
    if (keepOriginal) {
        done = files::Copy(path, destination, false, error);
    } else if (regular) {
        done = ParanoidFileMove(path, destination, error);
    } else {
        // Renamed as it is: a FIFO is never opened, a link keeps pointing where it did.
        done = files::Move(path, destination, error);
    }
    if (!done) return false;
    log::Warning("{0} the unreadable save file {1} to {2}", keepOriginal ? "Copied" : "Moved",
                 path.string(), destination.string());
    return true;
}

void SaveStore::PrepareFolder() {
    for (const files::Path* path : {&savePath_, &tmpPath_, &bakPath_}) {
        files::EntryKind kind = files::KindOf(*path);
        // A missing file is normal, for example on a first start. Anything else that is not a
        // regular file is moved away before the code below tries to read it.
        if (kind == files::EntryKind::Missing || kind == files::EntryKind::Regular) continue;
        log::Warning("{0} is not a regular file; it is not read", path->string());
        std::string error;
        if (!Freeze(*path, &error)) {
            savingBlocked_ = true;
            log::Error(
                "Cannot move {0} aside ({1}); saving is off for this run so that it is not "
                "overwritten",
                path->string(), error);
        }
    }
    // With the link renamed, the next Freeze can create a real folder under the usual name. If the
    // rename fails, Freeze keeps refusing the link, and a file that then needs freezing turns
    // saving off.
    if (files::KindOf(freezerPath_) == files::EntryKind::Symlink) {
        files::Path aside(freezerPath_.string() + ".link-" + FreezeStamp());
        std::string error;
        if (files::Move(freezerPath_, aside, &error)) {
            log::Warning("The freezer {0} is a link out of the data folder; renamed it to {1}",
                         freezerPath_.string(), aside.string());
        } else {
            log::Error("The freezer {0} is a link and cannot be renamed: {1}",
                       freezerPath_.string(), error);
        }
    }
    int removed = 0;
    for (const files::Path* path : {&savePath_, &tmpPath_, &bakPath_}) {
        removed += files::RemoveStaleTemps(*path);
    }
    if (removed > 0) {
        log::Info("Removed {0} temporary file(s) left by an unfinished save", removed);
    }
}

// --- Reading

std::optional<SaveData> SaveStore::ReadRecord(const files::Path& path, std::string* error,
                                              std::vector<std::string>* reset) {
    std::optional<std::string> bytes = files::ReadFile(path, error, maxSize);
    if (!bytes) return std::nullopt;
    // Unmasking comes first because the mark tested next is looked for in the plain text, not in
    // the stored bytes.
    std::string text = Decode(std::move(*bytes));
    // Tolerated on reading although never written.
    if (text.starts_with(kBom)) text.erase(0, kBom.size());
    return SaveDataFromJson(text, error, reset);
}

std::optional<SaveData> SaveStore::LoadOrFreeze(const files::Path& path,
                                                std::vector<std::string>* reset) {
    // No file is not a fault: nothing is frozen or blocked, and Load goes on to its next source.
    if (files::KindOf(path) == files::EntryKind::Missing) return std::nullopt;
    std::string error;
    std::vector<std::string> bad;
    // The caller's list decides the mode: with one, bad members are collected in a local list and
    // the rest is kept; without one, a single bad member makes the whole file unreadable.
    if (std::optional<SaveData> record = ReadRecord(path, &error, reset ? &bad : nullptr)) {
        if (!bad.empty()) {
            log::Warning("Save file {0}: reset {1} ({2}); kept everything else", path.string(),
                         fmt::join(bad, ", "), error);
            std::string freezeError;
            if (!Freeze(path, &freezeError, true)) {
                // The record is still returned, so the player goes on with what could be read
                // while the file on disk stays untouched.
                savingBlocked_ = true;
                log::Error(
                    "Cannot copy the save file {0} aside ({1}); saving is off for this run so "
                    "that it is not overwritten",
                    path.string(), freezeError);
            }
            // Reset cannot be null here, because bad is filled only when the caller passed a list.
            reset->insert(reset->end(), bad.begin(), bad.end());
        }
        return record;
    }
    log::Warning("Save file {0} is unreadable: {1}", path.string(), error);
    std::string freezeError;
    // Moved, not copied, so that the path is free afterwards and a later save does not push the
    // unreadable file into the backup's place.
    if (!Freeze(path, &freezeError)) {
        savingBlocked_ = true;
        log::Error(
            "Cannot move the unreadable save file {0} aside ({1}); saving is off for this "
            "run so that it is not overwritten",
            path.string(), freezeError);
    }
    return std::nullopt;
}

bool SaveStore::FillMissingStages(SaveData& record, Prefs& prefs) {
    bool filled = false;
    for (const DemoStage& demo : kDemoStages) {
        // A verdict in the record wins over one in the preferences. This fills stages that the
        // file lacked as well as those whose bad entry was left out in reading.
        if (record.highScores.Contains(demo.stage)) continue;
        record.highScores.Set(demo.stage,
                              JudgementScript::LoadVerdict(prefs, nullptr, demo.stage, demo.title));
        JudgementScript::DeleteVerdictKey(prefs, demo.stage);
        filled = true;
    }
    return filled;
}

SaveData SaveStore::Load(Prefs& prefs) {
    // LoadOrFreeze appends to this list, so a second Load would otherwise report the first one's
    // fields again.
    resetFields_.clear();
    PrepareFolder();
    for (const files::Path* path : {&savePath_, &bakPath_}) {
        std::optional<SaveData> record = LoadOrFreeze(*path, &resetFields_);
        // Reached when the file is missing or was unreadable; the backup is tried next, and after
        // that the loop ends and a new record is made.
        if (!record) continue;
        log::Info("Loaded save data from {0}", path->string());
        bool filled = FillMissingStages(*record, prefs);
        // save.dat is rewritten only when it is missing (the backup was used) or its record
        // changed; an unchanged file keeps its backup as it was.
        if (path == &bakPath_ || filled || !resetFields_.empty()) Save(*record);
        // The outcome of the save above is not checked: the record is returned and play goes on
        // even if it could not be written.
        return *record;
    }
    log::Info("Starting a new save record");
    SaveData record = NewSaveData(prefs);
    Save(record);
    return record;
}

SaveData NewSaveData(Prefs& prefs) {
    SaveData record;
    // Verdicts for the whole stage list are read before the first key is deleted, so these reads
    // see the preferences as they were at the start.
    for (const DemoStage& demo : kDemoStages) {
        record.highScores.Set(demo.stage,
                              JudgementScript::LoadVerdict(prefs, nullptr, demo.stage, demo.title));
    }
    for (const DemoStage& demo : kDemoStages) {
        JudgementScript::DeleteVerdictKey(prefs, demo.stage);
    }
    return record;
}

}  // namespace lumo
