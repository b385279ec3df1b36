// What the window's commands do, without a window: Open, Save as, and the texts of their boxes.
// The Qt window, the Win32 window, ruk-report and the benchmarks all go through here, so that
// each behaves the same whichever face the program shows. No GUI toolkit is used here.
//
// Paths are the file system's bytes as the platform layer takes them (UTF-8 on Windows). Texts
// meant for the person (box texts) are UTF-8, ready to show.
#pragma once

#include "analysis/game_starts.h"
#include "report/report.h"

#include <string>
#include <string_view>
#include <vector>

namespace ruk::commands {

// The window's fixed texts.
inline constexpr std::string_view windowTitle = "Ruk";
inline constexpr std::string_view fileMenuCaption = "File";
inline constexpr std::string_view openCaption = "Open";
inline constexpr std::string_view saveAsCaption = "Save as";
inline constexpr std::string_view quitCaption = "Quit";
inline constexpr std::string_view quitQuestion = "Exit now?";
inline constexpr std::string_view quitBoxCaption = "Confirm";
inline constexpr std::string_view errorBoxCaption = "Ruk";
// The save dialog's default extension, without its dot.
inline constexpr std::string_view defaultExtension = "txt";

// A command's outcome as a window shows it: the report and the names of its logs, or the text of
// the error box that ended the command (empty when it succeeded).
struct Outcome {
    Output report;
    // The logs' file names in the report's order, one per move line of a block, as logNames gives
    // them (empty when the command failed).
    std::vector<std::string> logNames;
    std::string error;
    // Where each game of each log begins (analysis/game_starts.h), when the reading was asked to
    // keep it (ReadControl::starts: a window's reading, app/reading.h, keeps it): what the report's
    // bytes came from is found from it (report/sources.h). Empty when the command failed.
    RunStarts starts;
    // When a log could not be read: its path, as given, and the error's own text, UTF-8 ("I/O
    // error 32", "File not found"), for what a window says without a box.
    std::string failedLog;
    std::string failure;
    // The person stopped the reading (no report, no error to show).
    bool stopped = false;
    bool failed() const noexcept { return !error.empty(); }
};

// File > Open, once the logs are chosen (and the same for logs dropped on a window or named on
// its command line): reportOf(paths) (report/report.h) and logNames(paths), or the error box's
// text, which names the log that could not be read. `control` is handed to the run: when its
// stop stopped the reading, the outcome is only `stopped`; the starts that it kept
// (control->starts) are moved into the outcome's. Throws std::bad_alloc only, when not even the
// error text fits.
Outcome open(const std::vector<std::string>& paths, const ReadControl* control = nullptr);

// The file name of each of `paths` (what follows the last separator), in UTF-8 to show beside
// the logs' move lines. Throws std::bad_alloc only.
std::vector<std::string> logNames(const std::vector<std::string>& paths);

// `given` as a full path, as the open dialog would give it: a log's role is read from its path,
// so a log named on a command line must be read under the same path as when it is chosen in a
// window. A relative path gets the current folder in front and nothing else: "." and ".." stay
// for the system to resolve, through symbolic links as it does (on Windows, the system's own
// full path, which resolves them by the letters). `given` itself when the current folder cannot
// be found. Throws std::bad_alloc only.
std::string fullPath(const std::string& given);

// What Save as has to tell the person: the error box's text when the save failed (empty when it
// succeeded), and a warning when the save found copies of old text that earlier saves of the file
// left when they were stopped (empty when there were none).
struct SaveOutcome {
    std::string error;
    std::string warning;
    bool failed() const noexcept { return !error.empty(); }
};

// File > Save as, once the file is chosen: writes `bytes` to `path` exactly as `ruk-report -o`
// writes its report (platform::writeFileAtomically: the file is replaced only once it is complete;
// a device or a pipe is written into). The error is "Cannot create file ..." or "Stream write
// error."; the warning "Saved "PATH", but an earlier save was stopped; ...". Throws std::bad_alloc
// only.
SaveOutcome saveAs(const std::string& path, std::string_view bytes);

// "an earlier save was stopped; the old text is in COPY" (the copies joined by ", "): what both
// the window and ruk-report say of the copies that stopped saves left. Throws std::bad_alloc only.
std::string stoppedSavesText(const std::vector<std::string>& copies);

// The save dialog's rule: `path` with "." and defaultExtension added when its file name has no
// extension ("report" gives "report.txt"; "report.log", "dir.d/report." and a path ending in a
// separator are left as they are), where `path` names no file or a regular file. A path that
// names anything else (a device such as /dev/null or NUL, a named pipe, /dev/stdout, a folder)
// is taken as given. Throws std::bad_alloc only.
std::string withDefaultExtension(std::string_view path);

// The error display's text: `text` with a "." added when its last character sorts after ".".
std::string boxText(std::string_view text);

// The error box's text for the exception being handled; call it inside a catch block only.
// A log that could not be read gives its error and, after an empty line, its path. Bytes that
// are not UTF-8 (a path on a POSIX system) are shown one byte per character. Throws
// std::bad_alloc only.
std::string currentErrorText();

} // namespace ruk::commands
