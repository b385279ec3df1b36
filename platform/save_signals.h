// The part of a save that must hold even when the program is told to end: the temporary file
// of the save is removed first. Used by the save routines of this folder only.
#pragma once

#include <string>

namespace ruk::platform::detail {

// Lives for the duration of one save; saves from several threads wait for each other here.
// POSIX: while it lives, SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT and SIGXCPU (those not ignored)
// first remove the file named by makeTemporary(), then end the program with the signal's usual
// action; and SIGXFSZ is ignored, so that a write past the file-size limit fails (EFBIG) and the
// save fails as on a full disk instead of the program ending with the file cut short. Windows:
// Ctrl+C, Ctrl+Break and closing the console remove the file named by removeOnSignal().
class SaveSignals {
public:
    SaveSignals();
    // Restores the handlers that were there before; then delivers a signal that hold() kept
    // waiting, which normally ends the program.
    ~SaveSignals();
    SaveSignals(const SaveSignals&) = delete;
    SaveSignals& operator=(const SaveSignals&) = delete;

#ifndef _WIN32
    // Makes a new, empty file "FOLDER/PREFIXXXXXXX" (mode 0600; X a random letter or digit)
    // that a signal removes, and opens it for reading and writing. It never follows a symbolic
    // link, nor opens a file that was there. Returns its descriptor, or -1 with errno set. Its
    // name is temporaryName() afterwards. `folder` may be empty (the current folder).
    int makeTemporary(const std::string& folder, const std::string& prefix = ".ruk-save-");
    const char* temporaryName() const noexcept;
#else
    // Marks `name` (a file of the save, opened with FILE_SHARE_DELETE) as the one to delete.
    void removeOnSignal(const std::wstring& name);
#endif
    // The temporary file is renamed, or removed, or is to be kept: a signal leaves it alone.
    void forget() noexcept;

    // From now until release(), a signal is kept waiting instead of ending the program (the
    // target is being rewritten in place and must not be left half written). Windows: the
    // console's handler waits.
    void hold() noexcept;
    // Ends the waiting; the waiting signal, if one came, is delivered by the destructor.
    void release() noexcept;
};

} // namespace ruk::platform::detail
