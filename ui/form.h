// The window's flow, written once for both windows: File > Open and what follows it, the opens
// queued by drops and the command line, Save as (registra), Quit, the error display, and the
// report in the text area with its marks. Each window (ui/qt, ui/win32) makes the toolkit's
// widgets, implements Face and hands its commands to this. No GUI toolkit here: the text area is
// reached through Scintilla's calls, the person through Prompts and Face.
#pragma once

#include "app/reading.h"
#include "platform/file_stamp.h"
#include "report/output.h"
#include "ui/find_text.h"
#include "ui/following.h"
#include "ui/keys.h"
#include "ui/records_text.h"
#include "ui/report_places.h"
#include "ui/scintilla.h"
#include "ui/system_colours.h"
#include "ui/testo_marks.h"
#include "ui/texts.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ruk::ui {

// Where the window asks the person in front of it. Each is a plain function, so that tests and
// benchmarks can answer in the person's place; each window sets them up to show OpenDialog1,
// SaveDialog1 and its message boxes. Texts are UTF-8; paths are the file system's bytes as the
// platform layer takes them (UTF-8 on Windows).
struct Prompts {
    // The logs to read, as full paths in the dialog's order; nothing when cancelled.
    std::function<std::optional<std::vector<std::string>>()> chooseLogs;
    // The file to save the output to, its default extension added; nothing when cancelled.
    std::function<std::optional<std::string>()> chooseSavePath;
    // A modal question with the buttons Yes (the default) and No (also Escape); true only for
    // Yes.
    std::function<bool(std::string_view text, std::string_view caption)> askYesNo;
    // The same with No the default (Return and Escape both answer No): for what loses work.
    std::function<bool(std::string_view text, std::string_view caption)> askNoYes;
    // A whole number from `least` to `most`, asked in a modal box that offers `offered` (Return
    // accepts); nothing when cancelled.
    std::function<std::optional<long long>(std::string_view text, std::string_view caption,
                                           long long least, long long most, long long offered)>
        askNumber;
    // The modal error box.
    std::function<void(std::string_view text)> showError;
    // The same box with a warning's icon: for a command that did its work but has something to
    // tell (a save that found what stopped saves left).
    std::function<void(std::string_view text)> showWarning;
};

// What only the window's toolkit can do for the flow.
class Face {
public:
    virtual ~Face() = default;
    // The busy cursor on or off (while logs are read and the text area filled).
    virtual void setBusy(bool busy) = 0;
    // Runs the window's messages until `reading` is done, or until the person stops it: Escape,
    // the progress window's Cancel and closing the window call reading.stop() and end the wait.
    // Meanwhile the window paints but takes no command, key or drop of its own; after a second it
    // shows a progress window with a Cancel button, which follows reading.progress() (with the
    // usual cursor over it; the busy cursor is back when this returns). A window closed
    // meanwhile closes, ending the program, once the command that read has returned. Returns
    // false when the person stopped the reading.
    virtual bool waitFor(commands::Reading& reading) = 0;
    // What the reading's thread calls once it is done: makes waitFor look at it again. Safe to
    // call from any thread. Never throws.
    virtual void wake() noexcept = 0;
    // Has the window's message loop call Form::runPosted once it is back at its messages. Safe to
    // call from any thread while the Form lives. Never throws.
    virtual void post() noexcept = 0;
    // Ends the program (Quit confirmed).
    virtual void endProgram() = 0;
    // Opens the menu "File" from the keyboard.
    virtual void openFileMenu() = 0;
    // Shows the window's find box, modeless, filled with `search`; its Return (or "Find Next")
    // calls Form::find with what it holds, and Escape closes it, leaving the text found
    // selected in the report.
    virtual void openFind(const Search& search) = 0;
    // Shows the window "Records of game N" with `records` (its title records.title), made on the
    // first call: owned by the window and not modal, like the find box, one for the window; a
    // later call shows the new records in it and brings it to the front.
    virtual void showRecords(RecordsText records) = 0;
    // A tip saying `text` (UTF-8) has just been shown in the text area: for screen readers.
    virtual void tipShown(const std::string& text) { static_cast<void>(text); }

    // Shows `text` (UTF-8, one line) in the status line under the text area; empty: nothing.
    virtual void showStatus(std::string_view text) = 0;
    // Watches the logs at `paths` and the folders they are in, and calls Form::logsMayHaveChanged
    // on the window's thread whenever one of them may have been written, made, deleted or renamed
    // (a call too many is harmless); in place of what it watched before. No paths: watches
    // nothing.
    virtual void watchLogs(const std::vector<std::string>& paths) = 0;
    // Has the window call Form::timeUp once, `delay` from now, in place of any call it was asked
    // for before.
    virtual void wakeAfter(std::chrono::milliseconds delay) = 0;
};

// An item of the text area's context menu: Scintilla's editing items, then the records of the game
// at the caret.
enum class EditItem { undo, redo, cut, copy, paste, erase, selectAll, records };
struct MenuItem {
    EditItem item = EditItem::undo;
    std::string caption; // UTF-8, as shown
    bool enabled = true;
    bool separatorBefore = false;
};

// The font of the text area: a family and a size in points.
struct TestoFont {
    std::string family;
    double points = 10;
};

class Form {
public:
    // Sets up `editor` (the window's Testo) as the window's text area: empty, editable, UTF-8,
    // lines ended by CR LF, no wrapping, both scroll bars, in `font`. Throws Scintilla::Failure.
    Form(Face& face, Editor& editor, const TestoFont& font);
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    Prompts prompts;

    // File > Open: asks for logs, reads them and shows their comparison report.
    void open();
    // File > Save as: asks for a file name and writes the output to it.
    void registra();
    // File > Quit: ends the program once the person says yes.
    void quit();
    // A key of keys.h.
    void perform(Command command);

    // Looks for `search` from the selection on (down: from its end to the end of the text; up:
    // from its start back), going round once when it gets to the end; selects what it found and
    // brings it into view. A search that went round or found nothing says so in a tip. Keeps
    // `search` for F3 and Shift+F3. Throws Scintilla::Failure.
    Found find(const Search& search);
    // Ctrl+G: asks for a game's number (offering the game the caret is in) and puts the caret at
    // the start of its deal line, in the upper third of the view.
    void goToGame();
    // F8 and Shift+F8: the caret to the deal line of the next or previous disagreeing game, in
    // the upper third of the view, and a tip that says where it is ("Game 17: 2 of 6 disagreeing
    // games", and that it went round when it did; "No disagreeing games" when there is none),
    // placed where it covers none of the game's move lines.
    void goToDisagreement(bool forward);
    // F12 and the text area's menu: the window "Records of game N" for the report's game at the
    // caret (Face::showRecords), the record behind the byte at the caret selected, the records
    // behind the moves that the report boxes marked: those of the game's lines that are still the
    // report's after the person's edits. Outside every game, or in a text not read from logs, a
    // tip says so. Reads the game's lines again, a few KB of each log.
    void showRecords();
    // The text area's context menu, for the caret as it is (a right click has put it where it
    // clicked, unless in the selection): Scintilla's editing items (Undo, Redo, Cut, Copy, Paste,
    // Delete, Select All, each enabled as Scintilla enables it) and, in a game, "Records of game
    // N". Reads nothing.
    std::vector<MenuItem> contextMenu();
    // What the person chose of it.
    void chosen(EditItem item);
    // F5: reads the logs of the last Open, drop or command line again, as Open would, and keeps
    // the caret on the same game and line (on the same line, outside every game); first asks
    // whether to drop the edits, when the text was edited since it was shown. Then says in the
    // status line what changed (readAgainText).
    void reload();

    // The logs of the last Open, drop or command line are followed as they change (ui/following.h
    // has when): while the text is as it was shown, a change is read again by itself, on a thread
    // of its own while the person goes on, and shown as F5 shows it, with no box and no busy
    // cursor; keys pressed while the editor takes the new text wait for it. An edit made while
    // such a reading runs drops it, and the text is never replaced once edited: the status line
    // says that the log changed on disk instead. A log that cannot be read is tried again, a log
    // that is gone is waited for; the status line says so. Nothing is replaced while a command
    // of the person runs (a box, a dialog, a reading); that waits until it is over. Stops when
    // the person stops a reading.
    // What the window calls when Face::watchLogs saw something. Never throws (out of memory,
    // the change is seen at the next one).
    void logsMayHaveChanged() noexcept;
    // What the window calls when the time Face::wakeAfter asked for has come. Never throws: what
    // goes wrong is said in the status line.
    void timeUp() noexcept;
    // Logs are being followed; and read again by themselves just now.
    bool following() const noexcept { return following_; }
    bool followingReads() const noexcept { return followReading_ != nullptr; }

    // Shows `message` (UTF-8, one line) in the status line until the caret moves or the text
    // changes.
    void tell(std::string message);
    // What the status line shows now.
    const std::string& notice() const noexcept { return notice_; }

    // What Open does once the logs are chosen: clears the output, reads the logs at `paths` (full
    // paths, in this order) on a thread of its own while the window waits for it (Face::waitFor)
    // and shows their report, or the error box that names the log that could not be read. When
    // the person stops the reading, the output stays empty and nothing is shown.
    void openLogs(const std::vector<std::string>& paths);
    // The same for logs dropped on the window or named on its command line: openLogs with
    // `paths` once the window is back at its messages (after the drop has ended, or once the
    // window is up). Each call opens once, in call order.
    void openLater(std::vector<std::string> paths);
    // What Face::post asked for: the next of openLater's opens (once the reading in progress, if
    // any, is over).
    void runPosted();
    // Logs are being read (openLogs waits in Face::waitFor).
    bool reading() const noexcept { return reading_; }

    // Runs `command` as every command of the window runs: what it throws ends it and is shown in
    // the error box, and the program goes on.
    void run(const std::function<void()>& command);

    // Replaces the whole output, in one call, as the text editing starts from (not undoable, the
    // caret at the start): the report of the logs named `logNames` in their order, judged and
    // marked (no names: text that is no report). Throws std::bad_alloc, Scintilla::Failure.
    void setOutput(std::string_view report, std::vector<std::string> logNames = {});
    // The same, taking the report's buffer, whose memory goes back to the system as the editor
    // takes its bytes.
    void setOutput(Output&& report, std::vector<std::string> logNames = {});
    // Reports of at least `bytes` are judged for their marks on a thread of their own while the
    // editor takes them, where the process has a second processor (for tests: the default is
    // where that saves more than the thread costs).
    void judgeApartFrom(std::size_t bytes) noexcept { judgingApart_ = bytes; }
    // The output as it stands, in the report's own bytes, with the person's edits.
    std::string outputBytes();
    // What Save as writes: outputBytes() with every line followed by CR LF.
    std::string savedBytes();

    // What the text area notified (Scintilla's notifications, as each toolkit hands them on). An
    // edit (typed, undone, redone) ends any tip.
    void notified(const NotificationData& notification);
    // The text area in the system's colours: its text, selection, tips and marks. Call at start
    // and whenever they change. Every tip's text stands out from its background by at least 4.5:1.
    void setColours(const SystemColours& colours);
    // The text area is now `width` pixels wide.
    void resized(int width);

    TestoMarks& marks() noexcept { return marks_; }
    Editor& editor() noexcept { return editor_; }

    // What the report's bytes came from, for the place of the caret or any other (the status
    // line and the records of a game ask here):
    //   sourceAt(position): the report's game that `position` is in, after the person's edits
    //     (the games the marks still find, each tied back to its number in the report as shown;
    //     none where an edit broke the game, or made the block), the line of its block and the
    //     column, and, when the report was read from logs by this window (open, openLogs,
    //     openLater, reload, reading again by itself), the sources of that game (every log's lines
    //     of it, read again) and what the byte there came from: the byte after `position`, or the
    //     one before it at the end of a line. See ui/report_places.h for what each part says.
    //   gameSources(game): the sources of the report's game `game` (from 1), null for a text
    //     with no sources or a game outside the report.
    // The sources of the game asked last are kept: asking again for the same game, as the status
    // line does on every move of the caret, reads nothing. Another game reads a few KB of each
    // log. A log changed on disk since, or that cannot be read now, is told in the sources
    // (LogGame); their pointer stays valid until the next call of either. Throws std::bad_alloc,
    // Scintilla::Failure.
    PlaceSource sourceAt(Scintilla::Position position);
    // What the status line says of the caret's place (ui/status_line.h): the record behind the
    // byte at the caret, its game, or the summary; empty for a text that is no report. Reads
    // nothing while the caret stays in the game it was in. Throws std::bad_alloc,
    // Scintilla::Failure.
    std::string caretStatus();
    // The status line follows the caret while it shows no notice (tell): on, unless turned off
    // (to measure what it costs). Off, it says nothing of the caret's place.
    void setStatusFollowsCaret(bool on) noexcept { statusFollowsCaret_ = on; }
    // Tells the status line the caret's place now, as the window does on every move of the caret
    // or change of the text.
    void followCaret();
    const GameSources* gameSources(std::size_t game) { return places_.game(game); }
    // The report's sources (where each game of each log begins, and the logs' paths), null for a
    // text with none.
    const ReportSources* reportSources() const noexcept { return places_.sources(); }

private:
    // Where the caret and the view are, as F5 keeps them: the game, the line within it, the
    // column, and the first line in view.
    struct Place {
        std::size_t line = 0;
        Scintilla::Position column = 0;
        Scintilla::Line firstVisible = 0;
        std::size_t game = 0;
        std::size_t withinGame = 0;
    };
    Place place();
    // The caret back on the same game and line (on the same line, outside every game).
    void putBack(const Place& place);
    // The games of the report as its marks find them now.
    ReportSummary summary() const;

    // openLogs; true when the report was shown.
    bool readAndShow(const std::vector<std::string>& paths);
    // Following (see logsMayHaveChanged).
    void startFollowing(const std::vector<std::string>& paths);
    void stopFollowing();
    void follow();
    // The reading by itself is done: shows what it read, or says why not.
    void finishFollowing();
    // Asks the window for a call of timeUp when the next thing is due.
    void scheduleFollowing();
    // The file names of the logs whose stamps in `now` differ from those in `then`.
    std::vector<std::string> changedNames(const std::vector<platform::FileStamp>& then,
                                          const std::vector<platform::FileStamp>& now) const;

    // setOutput; `owned`, when not null, is the buffer that `report` views, ours to give back;
    // `sources`, what its bytes came from.
    void show(std::string_view report, Output* owned, std::vector<std::string> logNames,
              std::optional<ReportSources> sources = std::nullopt);
    // A reading's report shown, with what its bytes came from when the reading kept it.
    void showRead(commands::Outcome&& outcome);
    // The places of the report follow an edit of the text.
    void followEdit(const NotificationData& notification);
    // The mouse rests at (x, y) of the text area: over a log's name in the margin, a tip with its
    // full path.
    void showMarginTip(int x, int y);
    // The editor's whole text as it stands, UTF-8.
    std::string_view editorText();
    // commands::open(paths), read on a thread of its own while the window waits for it.
    commands::Outcome readLogs(const std::vector<std::string>& paths);
    // Shows a tip saying `text` at `at`, above its line or under it.
    void tell(Scintilla::Position at, const std::string& text, bool above = false);
    void clearNotice();

    Face& face_;
    Editor& editor_;
    TestoMarks marks_;
    ReportPlaces places_;
    // The tip shown is the margin's: it goes once the mouse moves on.
    bool marginTip_ = false;
    // The output holds a report that was not UTF-8: it is shown one byte per character and saved
    // back as those bytes.
    bool eightBit_ = false;
    std::deque<std::vector<std::string>> pendingOpens_;
    bool reading_ = false;
    // The logs last opened (or tried), for F5.
    std::vector<std::string> lastLogs_;
    Search lastSearch_;
    std::size_t judgingApart_ = std::size_t{16} << 20;
    // Commands of the person running (run), with their boxes.
    int commands_ = 0;

    // The status line's notice, and where the caret was when it was shown.
    std::string notice_;
    // What the status line says of the caret's place, when that is what it shows.
    std::optional<std::string> shownStatus_;
    bool statusFollowsCaret_ = true;
    Scintilla::Position noticeCaret_ = 0;
    Scintilla::Position noticeAnchor_ = 0;

    // Following: the logs watched, their stamps as last looked at, as they were when the reading
    // of the text shown started, and when the reading by itself in progress started.
    bool following_ = false;
    std::vector<std::string> watched_;
    std::vector<platform::FileStamp> seenStamps_;
    std::vector<platform::FileStamp> shownStamps_;
    std::vector<platform::FileStamp> readingStamps_;
    FollowTimes followTimes_;
    // The reading by itself in progress, if any (last: it goes first, while the Form is whole).
    std::unique_ptr<commands::Reading> followReading_;
};

} // namespace ruk::ui
