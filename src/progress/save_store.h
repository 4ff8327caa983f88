#pragma once
// The save file on disk: its masked JSON form, the write through an intermediate file and an
// atomic replace, and the start-up read that never throws the player's progress away.

#include "platform/files/files.h"
#include "progress/save_data.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

class Prefs;

class SaveStore {
public:
    // A save file larger than this is not read.
    static constexpr size_t maxSize = 10240;
    // Every byte of the file is the JSON text's byte XOR this. It hides the text from a casual
    // look; it is not protection.
    static constexpr uint8_t obfuscationMask = 0x4C;

    // Files in `dataFolder`: save.dat, save.dat.tmp, save.dat.bak and the folder freezer/.
    explicit SaveStore(const files::Path& dataFolder);

    const files::Path& SavePath() const { return savePath_; }
    const files::Path& TmpPath() const { return tmpPath_; }
    const files::Path& BakPath() const { return bakPath_; }
    const files::Path& FreezerPath() const { return freezerPath_; }

    // The record for this run: save.dat, else save.dat.bak, else (once both are out of the
    // way) a new record built from the preferences, written at once. An unreadable file is
    // moved into the freezer first; a good file is never overwritten by a new record. A record
    // read from disk that lacks one of the demo's stages gets it as a new record would. A
    // record with bad members keeps every good one: the bad ones are reset (ResetFields), a
    // copy of the file goes into the freezer and the mended record is written.
    //
    // Before reading, anything in the place of save.dat, save.dat.tmp or save.dat.bak that is
    // not a regular file (a symlink, a FIFO, a folder) is moved into the freezer unopened, a
    // symlinked freezer is renamed aside, and temporary files left by a write that died
    // midway are removed.
    SaveData Load(Prefs& prefs);

    // Paths of the members the last Load reset ("introComplete", "highScores.VezozeDera", ...).
    const std::vector<std::string>& ResetFields() const { return resetFields_; }

    // Writes the record: WriteTemp, then CommitTemp. False (and an error logged) on failure,
    // with save.dat as it was.
    bool Save(const SaveData& record);
    // The two steps of Save, apart so that a crash between them can be reproduced.
    bool WriteTemp(const SaveData& record);
    bool CommitTemp();

    // The record in a save file, touching nothing: nullopt with the reason when the file is
    // missing, unreadable, not a regular file, over maxSize or not a record. With `reset`, bad
    // members are reset instead of refusing the record (see SaveDataFromJson).
    static std::optional<SaveData> ReadRecord(const files::Path& path, std::string* error = nullptr,
                                              std::vector<std::string>* reset = nullptr);
    // The record in a file, or nullopt. A file that exists but cannot be used (unreadable,
    // over maxSize, not a record) is moved into the freezer with a warning. Bad members are
    // reset and added to `reset` (when given; otherwise the record is refused), and a copy of
    // the file is put in the freezer.
    std::optional<SaveData> LoadOrFreeze(const files::Path& path,
                                         std::vector<std::string>* reset = nullptr);
    // Moves a file into the freezer as "<yyyyMMddHHmmss>-<file name>" (local time; ".1", ".2",
    // ... appended when that name is taken); with `keepOriginal`, copies it there instead.
    // Anything but a regular file is renamed, never opened. False when it could not be done.
    bool Freeze(const files::Path& path, std::string* error = nullptr, bool keepOriginal = false);

    // Set when an unreadable save file could not be moved aside: writing now could destroy
    // it, so Save refuses for the rest of the run.
    bool SavingBlocked() const { return savingBlocked_; }

    // Copy, then delete the source: the file exists somewhere at every moment.
    static bool ParanoidFileMove(const files::Path& sourceFileName, const files::Path& destFileName,
                                 std::string* error = nullptr);
    // UTF-8 text to file bytes and back.
    static std::string Encode(std::string_view text);
    static std::string Decode(std::string bytes);
    // XOR with obfuscationMask in place; twice gives the bytes back.
    static void ObfuscateSymmetrical(std::string& bytes);

private:
    // The demo's stages a record lacks, filled in as a new record would have them.
    static bool FillMissingStages(SaveData& record, Prefs& prefs);
    // Clears the way before reading: see Load.
    void PrepareFolder();

    files::Path savePath_;
    files::Path tmpPath_;
    files::Path bakPath_;
    files::Path freezerPath_;
    bool savingBlocked_ = false;
    std::vector<std::string> resetFields_;
};

// A record as a first start builds it: the demo's stages with the verdicts the preferences
// hold (older keys migrated), whose keys are then deleted.
SaveData NewSaveData(Prefs& prefs);

}  // namespace lumo
