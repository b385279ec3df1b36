#include "ui/form.h"

#include "app/commands.h"
#include "app/report_text.h"
#include "platform/heap.h"
#include "platform/pages.h"
#include "platform/processors.h"
#include "report/report.h"
#include "ui/status_line.h"
#include "ui/testo_lines.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

namespace ruk::ui {

namespace {

using namespace Scintilla;

// Room left in a document for what is typed after the report: the editor grows a full buffer by
// copying all of it, which at ten million lines would make the first key take a tenth of a second.
constexpr Position roomForTyping = Position{1} << 20;
constexpr Line roomForLines = Line{1} << 16;
// The report goes into the editor in pieces of this size, the pages of each given back behind it.
constexpr std::size_t appendPiece = std::size_t{4} << 20;
// Only what the marks follow: fewer notifications on every key.
// How long the mouse rests on a name in the margin before its tip shows, in milliseconds.
constexpr int marginTipDelay = 500;

constexpr ModificationFlags followedEdits =
    ModificationFlags::InsertText | ModificationFlags::DeleteText;

// A new, empty document for `editor`, with room for `bytes`; the old one goes, and its memory with
// it. No style byte per character: nothing is styled, and they would double the text's memory and
// every move of the editor's gap.
void freshDocument(Editor& editor, Position bytes) {
    // A screen reader's index of the characters of each line goes on in the new document.
    const LineCharacterIndexType index = editor.LineCharacterIndex();
    void* const document = editor.CreateDocument(bytes, DocumentOption::StylesNone);
    editor.SetDocPointer(document);
    editor.ReleaseDocument(document);
    if (index != LineCharacterIndexType::None) {
        editor.AllocateLineCharacterIndex(index);
    }
    // The editor fills a new buffer of `bytes` with zeros, which gives all its pages memory while
    // the report's are still held; given back (it reads no byte of its room before writing it),
    // they get it again as the text goes in.
    platform::unbackPages(editor.CharacterPointer(), static_cast<std::size_t>(bytes));
    editor.SetCodePage(CpUtf8);
    editor.SetEOLMode(EndOfLine::CrLf);
}

// The text area as the window's design has it: empty and editable, fixed-pitch so that the move
// lines of a block stand under each other, both scroll bars, no margins, folding, wrapping or
// styling. Returns `editor`.
Editor& setUpTesto(Editor& editor, const TestoFont& font) {
    freshDocument(editor, 0);
    editor.SetWrapMode(Wrap::None);
    editor.StyleSetFont(defaultStyle, font.family.c_str());
    editor.StyleSetSizeFractional(defaultStyle, static_cast<int>(std::lround(font.points * 100)));
    editor.StyleClearAll();
    editor.SetHScrollBar(true);
    editor.SetVScrollBar(true);
    // The horizontal scroll bar follows the widest line shown so far, from a start of nothing.
    editor.SetScrollWidth(1);
    editor.SetScrollWidthTracking(true);
    editor.SetReadOnly(false);
    // The window's own context menu (Form::contextMenu) in place of the editor's.
    editor.UsePopUp(PopUp::Never);
    // Tips in a style of their own, so that their colours can be set (and read back).
    editor.CallTipUseStyle(0);
    editor.SetModEventMask(followedEdits);
    // A log's full path in a tip when the mouse rests on its name in the margin.
    editor.SetMouseDwellTime(marginTipDelay);
    return editor;
}

// The stamps of `paths` now.
std::vector<platform::FileStamp> stampsOf(const std::vector<std::string>& paths) {
    std::vector<platform::FileStamp> stamps;
    stamps.reserve(paths.size());
    for (const std::string& path : paths) {
        stamps.push_back(platform::fileStamp(path));
    }
    return stamps;
}

// What tells two texts apart, short of comparing them: for saying that reading again changed
// nothing, where the text before is gone by then.
struct TextPrint {
    std::size_t size = 0;
    std::size_t hash = 0;
    friend bool operator==(const TextPrint&, const TextPrint&) = default;
};

TextPrint printOf(std::string_view text) {
    return {text.size(), std::hash<std::string_view>{}(text)};
}

// While a timer of the window or a reading's end waits for a command of the person to end.
constexpr std::chrono::milliseconds afterTheCommand{250};
// How often a reading by itself is looked at, should the word of its end be lost.
constexpr std::chrono::milliseconds lookAtTheReading{1000};

// The wait cursor for as long as it lives.
class Busy {
public:
    explicit Busy(Face& face) : face_(face) { face_.setBusy(true); }
    ~Busy() { face_.setBusy(false); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    Face& face_;
};

// Judging a report for the marks (TestoMarks::judge), here or on a thread of its own.
class ReportJudging {
public:
    ReportJudging(TestoMarks& marks, std::string_view text, std::vector<std::string> logNames,
                  bool onAThread)
        : text_(text) {
        if (!marks.judges(logNames)) {
            marks.judge(text, {});
            read_ = text.size();
            return;
        }
        if (!onAThread) {
            marks.judge(text, std::move(logNames), [this](std::size_t lines) { lines_ = lines; });
            read_ = text.size();
            return;
        }
        thread_ = std::thread([this, &marks, names = std::move(logNames)]() mutable {
            try {
                marks.judge(
                    text_, std::move(names),
                    [this](std::size_t lines) {
                        const std::lock_guard<std::mutex> lock(mutex_);
                        lines_ = lines;
                        counted_ = true;
                        told_.notify_one();
                    },
                    [this](std::size_t bytes) { read_.store(bytes, std::memory_order_release); });
            } catch (...) {
                failure_ = std::current_exception();
            }
            read_.store(text_.size(), std::memory_order_release);
            const std::lock_guard<std::mutex> lock(mutex_);
            counted_ = true;
            told_.notify_one();
        });
    }
    ~ReportJudging() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    ReportJudging(const ReportJudging&) = delete;
    ReportJudging& operator=(const ReportJudging&) = delete;

    // The number of lines of the text, once it is split; 0 when it is not judged or failed.
    std::size_t lines() {
        std::unique_lock<std::mutex> lock(mutex_);
        told_.wait(lock, [this] { return counted_ || !thread_.joinable(); });
        return lines_;
    }
    // How many bytes from the text's start the judging no longer reads.
    std::size_t bytesRead() const noexcept { return read_.load(std::memory_order_acquire); }
    // Waits for the judging to end; throws what it threw (std::bad_alloc).
    void finish() {
        if (thread_.joinable()) {
            thread_.join();
        }
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

private:
    std::string_view text_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable told_;
    bool counted_ = false;
    std::size_t lines_ = 0;
    std::atomic<std::size_t> read_{0};
    std::exception_ptr failure_;
};

} // namespace

Form::Form(Face& face, Editor& editor, const TestoFont& font)
    : face_(face), editor_(editor), marks_(setUpTesto(editor, font)) {
    setColours(SystemColours{});
}

void Form::open() {
    if (reading_) {
        return; // the window takes no command while it reads (see Face::waitFor)
    }
    const std::optional<std::vector<std::string>> chosen = prompts.chooseLogs();
    if (!chosen) {
        return;
    }
    openLogs(*chosen);
}

void Form::openLogs(const std::vector<std::string>& paths) {
    readAndShow(paths);
}

bool Form::readAndShow(const std::vector<std::string>& paths) {
    lastLogs_ = paths;
    clearNotice();
    startFollowing(paths);
    std::string error;
    {
        const Busy busy(face_);
        setOutput(std::string_view());
        commands::Outcome outcome = readLogs(paths);
        if (outcome.stopped) {
            stopFollowing(); // as the person asked: nothing to show, nor to follow
            return false;
        }
        followTimes_.ended(FollowTimes::Clock::now());
        scheduleFollowing(); // what changed while they were read
        if (!outcome.failed()) {
            showRead(std::move(outcome));
            return true;
        }
        error = std::move(outcome.error);
    }
    // Told with the usual cursor.
    prompts.showError(error);
    return false;
}

void Form::showRead(commands::Outcome&& outcome) {
    std::optional<ReportSources> sources;
    if (!outcome.starts.logs.empty() && outcome.starts.logs.size() == outcome.logNames.size()) {
        sources.emplace(std::move(outcome.starts));
    }
    Output report = std::move(outcome.report);
    show(report, &report, std::move(outcome.logNames), std::move(sources));
}

commands::Outcome Form::readLogs(const std::vector<std::string>& paths) {
    commands::Reading reading(paths, [this] { face_.wake(); });
    reading_ = true;
    bool ended = false;
    try {
        ended = face_.waitFor(reading);
    } catch (...) {
        reading_ = false;
        throw;
    }
    reading_ = false;
    if (!pendingOpens_.empty()) {
        face_.post(); // the opens that came meanwhile
    }
    if (!ended) {
        commands::Outcome stopped;
        stopped.stopped = true;
        return stopped;
    }
    return reading.take();
}

void Form::openLater(std::vector<std::string> paths) {
    pendingOpens_.push_back(std::move(paths));
    face_.post();
}

void Form::runPosted() {
    if (followReading_ && followReading_->done()) {
        timeUp(); // the reading by itself is over
    }
    if (pendingOpens_.empty() || reading_) {
        return; // readLogs posts again once its reading is over
    }
    const std::vector<std::string> paths = std::move(pendingOpens_.front());
    pendingOpens_.pop_front();
    run([this, &paths] { openLogs(paths); });
}

void Form::registra() {
    if (reading_) {
        return;
    }
    const std::optional<std::string> path = prompts.chooseSavePath();
    if (!path) {
        return;
    }
    const commands::SaveOutcome saved = commands::saveAs(*path, savedBytes());
    if (saved.failed()) {
        prompts.showError(saved.error);
    } else if (!saved.warning.empty()) {
        prompts.showWarning(saved.warning);
    }
}

void Form::quit() {
    if (reading_) {
        return;
    }
    if (prompts.askYesNo(commands::quitQuestion, commands::quitBoxCaption)) {
        face_.endProgram();
    }
}

void Form::perform(Command command) {
    if (reading_) {
        return;
    }
    // A key of the window's own never reaches the editor, which would end its tip itself; F8's
    // tip takes the place of the one before, in the same window (a new one costs milliseconds).
    if (command != Command::nextDisagreement && command != Command::previousDisagreement) {
        editor_.CallTipCancel();
    }
    switch (command) {
    case Command::nextDisagreement:
        goToDisagreement(true);
        break;
    case Command::previousDisagreement:
        goToDisagreement(false);
        break;
    case Command::openFileMenu:
        face_.openFileMenu();
        break;
    case Command::find:
        lastSearch_ = searchToOffer(editor_, lastSearch_);
        face_.openFind(lastSearch_);
        break;
    case Command::findNext:
    case Command::findPrevious:
        if (lastSearch_.text.empty()) {
            face_.openFind(lastSearch_);
        } else {
            Search search = lastSearch_;
            search.down = command == Command::findNext;
            find(search);
        }
        break;
    case Command::goToGame:
        goToGame();
        break;
    case Command::reload:
        reload();
        break;
    case Command::showRecords:
        showRecords();
        break;
    }
}

Found Form::find(const Search& search) {
    if (reading_) {
        return Found::nothing;
    }
    editor_.CallTipCancel(); // the tip of a search before
    lastSearch_ = search;
    if (search.text.empty()) {
        return Found::nothing;
    }
    const Found found = findAndSelect(editor_, search);
    if (const std::string tip = foundTip(search, found); !tip.empty()) {
        // Where it found the text, or at the caret when it found none.
        tell(found == Found::nothing ? editor_.CurrentPos() : editor_.SelectionStart(), tip);
    }
    return found;
}

void Form::goToGame() {
    const std::size_t games = marks_.marks().games();
    if (games == 0) {
        return;
    }
    const std::string prompt =
        std::string(texts::goToPrompt) + " (1 to " + std::to_string(games) + "):";
    // The game the caret is in; outside every game, the first.
    const std::size_t here = marks_.marks().gameAt(
        static_cast<std::size_t>(editor_.LineFromPosition(editor_.CurrentPos())));
    const auto offered = static_cast<long long>(here == ReportMarks::npos ? 1 : here + 1);
    const std::optional<long long> number =
        prompts.askNumber(prompt, texts::goToCaption, 1, static_cast<long long>(games), offered);
    if (!number || *number < 1 || static_cast<unsigned long long>(*number) > games) {
        return;
    }
    const std::size_t dealLine =
        marks_.marks().blocks().block(static_cast<std::size_t>(*number - 1)).line;
    showInUpperThird(editor_, static_cast<Line>(dealLine));
}

void Form::goToDisagreement(bool forward) {
    const ReportMarks& marks = marks_.marks();
    const auto from = static_cast<std::size_t>(editor_.LineFromPosition(editor_.CurrentPos()));
    const std::size_t to =
        forward ? marks.nextDisagreement(from) : marks.previousDisagreement(from);
    if (to == ReportMarks::npos) {
        tell(editor_.CurrentPos(), std::string(texts::noDisagreements));
        return;
    }
    showInUpperThird(editor_, static_cast<Line>(to));
    // Where F8 has taken the person: the game, and its place among the disagreeing games.
    std::string tip = "Game " + std::to_string(marks.gameAt(to) + 1) + ": " +
                      std::to_string(marks.disagreementIndex(to) + 1) + " of " +
                      std::to_string(marks.disagreeingGames()) + " disagreeing games";
    if (forward ? to <= from : to >= from) {
        tip += forward ? " (back to the first)" : " (round to the last)";
    }
    // Over none of the game's move lines: above its deal line when the view shows room for it
    // there (a tip is a little taller than a line), else under its last move line.
    const auto deal = static_cast<Line>(to);
    if (deal >= editor_.FirstVisibleLine() + 2) {
        tell(editor_.PositionFromLine(deal), tip, true);
    } else {
        const auto lastMoveLine = static_cast<Line>(marks.lastLineOf(to) - 1);
        tell(editor_.PositionFromLine(lastMoveLine), tip);
    }
}

void Form::tell(Position at, const std::string& text, bool above) {
    marginTip_ = false;
    editor_.CallTipSetPosition(above);
    showTip(editor_, at, text);
    face_.tipShown(text);
}

void Form::reload() {
    if (lastLogs_.empty()) {
        return;
    }
    if (editor_.Modify() && !prompts.askNoYes(texts::reloadQuestion, texts::reloadCaption)) {
        return;
    }
    const Place here = place();
    const ReportSummary before = summary();
    const TextPrint print = printOf(editorText());
    const bool eightBit = eightBit_;

    const std::vector<std::string> logs = lastLogs_;
    const bool shown = readAndShow(logs);
    putBack(here);
    if (shown) {
        tell(readAgainText(before, summary(),
                           eightBit == eightBit_ && print == printOf(editorText())));
    }
}

Form::Place Form::place() {
    Place here;
    const Position caret = editor_.CurrentPos();
    here.line = static_cast<std::size_t>(editor_.LineFromPosition(caret));
    here.column = caret - editor_.PositionFromLine(static_cast<Line>(here.line));
    here.firstVisible = editor_.FirstVisibleLine();
    here.game = marks_.marks().gameAt(here.line);
    here.withinGame = here.game == ReportMarks::npos
                          ? 0
                          : here.line - marks_.marks().blocks().block(here.game).line;
    return here;
}

void Form::putBack(const Place& here) {
    std::size_t target = here.line;
    if (here.game != ReportMarks::npos && here.game < marks_.marks().games()) {
        target = marks_.marks().blocks().block(here.game).line + here.withinGame;
    }
    const Line lastLine = editor_.LineCount() - 1;
    const Line to = std::min(static_cast<Line>(target), lastLine);
    const Position lineStart = editor_.PositionFromLine(to);
    editor_.GotoPos(std::min(lineStart + here.column, editor_.LineEndPosition(to)));
    editor_.SetFirstVisibleLine(
        std::max<Line>(0, here.firstVisible + to - static_cast<Line>(here.line)));
}

ReportSummary Form::summary() const {
    const ReportBlocks& blocks = marks_.marks().blocks();
    ReportSummary games;
    games.games = blocks.count();
    games.disagrees.resize(games.games);
    for (std::size_t game = 0; game < games.games; ++game) {
        games.disagrees[game] = blocks.block(game).disagrees;
    }
    return games;
}

void Form::startFollowing(const std::vector<std::string>& paths) {
    followReading_.reset(); // a reading by hand takes the place of one by itself
    following_ = true;
    if (watched_ != paths) {
        face_.watchLogs(paths);
        watched_ = paths;
    }
    seenStamps_ = stampsOf(paths);
    shownStamps_ = seenStamps_;
    followTimes_.started();
}

void Form::stopFollowing() {
    followReading_.reset();
    following_ = false;
    if (!watched_.empty()) {
        face_.watchLogs({});
        watched_.clear();
    }
    followTimes_ = FollowTimes();
}

void Form::logsMayHaveChanged() noexcept {
    if (!following_) {
        return;
    }
    try {
        std::vector<platform::FileStamp> stamps = stampsOf(lastLogs_);
        if (stamps == seenStamps_) {
            return; // another file of the folder, or nothing that shows
        }
        seenStamps_ = std::move(stamps);
        followTimes_.changed(FollowTimes::Clock::now());
        scheduleFollowing();
    } catch (...) {
        // Out of memory: seen at the next change.
    }
}

void Form::scheduleFollowing() {
    if (!following_) {
        return;
    }
    const FollowTimes::Time now = FollowTimes::Clock::now();
    const std::optional<FollowTimes::Time> at =
        followReading_ ? std::optional(now + lookAtTheReading) : followTimes_.due();
    if (!at) {
        return;
    }
    // Rounded up: woken early, the window would only be asked again.
    const auto delay = std::chrono::ceil<std::chrono::milliseconds>(*at - now);
    face_.wakeAfter(std::max(delay, std::chrono::milliseconds{0}));
}

void Form::timeUp() noexcept {
    try {
        follow();
    } catch (const Failure& failure) {
        editor_.SetStatus(Status::Ok);
        try {
            tell(failure.status == Status::BadAlloc ? "Out of memory" : "The text area failed");
        } catch (...) {
            // Nothing left to say it with.
        }
    } catch (...) {
        try {
            tell(commands::currentErrorText());
        } catch (...) {
            // Nothing left to say it with.
        }
    }
}

std::vector<std::string> Form::changedNames(const std::vector<platform::FileStamp>& then,
                                            const std::vector<platform::FileStamp>& now) const {
    std::vector<std::string> changed;
    for (std::size_t log = 0; log < lastLogs_.size() && log < then.size() && log < now.size();
         ++log) {
        if (then[log] != now[log]) {
            changed.push_back(commands::logNames({lastLogs_[log]}).front());
        }
    }
    return changed;
}

void Form::follow() {
    if (!following_) {
        return;
    }
    if (followReading_ && !followReading_->done()) {
        scheduleFollowing();
        return;
    }
    if (reading_ || commands_ > 0) {
        face_.wakeAfter(afterTheCommand); // nothing changes under a box or a reading by hand
        return;
    }
    if (followReading_) {
        finishFollowing();
        return;
    }
    const FollowTimes::Time now = FollowTimes::Clock::now();
    if (!followTimes_.dueBy(now)) {
        scheduleFollowing();
        return;
    }
    std::vector<platform::FileStamp> stamps = stampsOf(lastLogs_);
    seenStamps_ = stamps;
    std::vector<std::string> gone;
    for (std::size_t log = 0; log < stamps.size(); ++log) {
        if (!stamps[log].exists) {
            gone.push_back(commands::logNames({lastLogs_[log]}).front());
        }
    }
    if (!gone.empty()) {
        // Waited for: a program may make it again, which is a change like any other.
        followTimes_.dropped();
        tell(goneText(gone, editor_.Modify()));
        return;
    }
    const std::vector<std::string> changed = changedNames(shownStamps_, stamps);
    if (changed.empty()) {
        followTimes_.dropped(); // as they were read
        return;
    }
    if (editor_.Modify()) {
        followTimes_.dropped();
        tell(changedOnDiskText(changed));
        return;
    }
    readingStamps_ = std::move(stamps);
    followTimes_.started();
    followReading_ = std::make_unique<commands::Reading>(
        lastLogs_, [this] { face_.post(); }, commands::ReadingPriority::background);
    scheduleFollowing();
}

void Form::finishFollowing() {
    commands::Outcome outcome = followReading_->take();
    followReading_.reset();
    const FollowTimes::Time now = FollowTimes::Clock::now();
    if (outcome.failed()) {
        followTimes_.ended(now, true);
        const std::string name = outcome.failedLog.empty()
                                     ? std::string("A log")
                                     : commands::logNames({outcome.failedLog}).front();
        tell(cannotReadNowText(name, outcome.failure.empty() ? outcome.error : outcome.failure));
        scheduleFollowing();
        return;
    }
    followTimes_.ended(now);
    if (editor_.Modify()) {
        tell(changedOnDiskText(changedNames(shownStamps_, readingStamps_)));
        scheduleFollowing();
        return;
    }
    const ReportSummary before = summary();
    // Unchanged: nothing to replace, and the view stays as it is.
    const bool same = !eightBit_ && outcome.report.view() == editorText();
    if (!same) {
        const Place here = place();
        showRead(std::move(outcome));
        putBack(here);
    }
    shownStamps_ = std::move(readingStamps_);
    tell(readAgainText(before, same ? before : summary(), same));
    scheduleFollowing(); // what changed while they were read
}

void Form::tell(std::string message) {
    notice_ = std::move(message);
    noticeCaret_ = editor_.CurrentPos();
    noticeAnchor_ = editor_.Anchor();
    shownStatus_.reset();
    face_.showStatus(notice_);
}

void Form::clearNotice() {
    if (!notice_.empty()) {
        notice_.clear();
        face_.showStatus({}); // until the caret's place is told, on the next update
    }
}

void Form::followCaret() {
    if (!notice_.empty() || !statusFollowsCaret_) {
        return;
    }
    std::string status = caretStatus();
    if (status != shownStatus_) {
        face_.showStatus(status);
        shownStatus_ = std::move(status);
    }
}

void Form::run(const std::function<void()>& command) {
    // A command of the person, its error box included: what follows the logs waits for its end.
    struct Running {
        int& count;
        explicit Running(int& c) : count(++c) {}
        ~Running() { --count; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    } running(commands_);
    // The application's default error display: whatever a command throws ends it and is shown
    // in the error box; the program goes on.
    std::string text;
    try {
        command();
        return;
    } catch (const Failure& failure) {
        // The editor keeps its error until told otherwise, and would fail every later call.
        editor_.SetStatus(Status::Ok);
        text = commands::boxText(failure.status == Status::BadAlloc ? "Out of memory"
                                                                    : "The text area failed");
    } catch (...) {
        text = commands::currentErrorText();
    }
    prompts.showError(text);
}

void Form::setOutput(std::string_view report, std::vector<std::string> logNames) {
    show(report, nullptr, std::move(logNames));
}

void Form::setOutput(Output&& report, std::vector<std::string> logNames) {
    Output taken = std::move(report);
    show(taken, &taken, std::move(logNames));
}

void Form::show(std::string_view report, Output* owned, std::vector<std::string> logNames,
                std::optional<ReportSources> sources) {
    places_.forget();
    marks_.forget();
    // What the C library's heap kept of what was freed before (the analysis's store, or the text
    // before) goes back to the system before the editor takes more.
    platform::trimHeap();
    // Shown as is when it is UTF-8, the usual case: no copy.
    const bool utf8 = isValidUtf8(report);
    const std::string latin1 = utf8 ? std::string() : latin1ToUtf8(report);
    const std::string_view shown = utf8 ? report : std::string_view(latin1);
    if (!utf8 && owned != nullptr) {
        owned->clear();
    }
    eightBit_ = !utf8;

    // Judged from the text while it is still one piece of its own: on a thread of its own while
    // the editor takes the text, where a large report and a second processor are there for it.
    ReportJudging judging(marks_, shown, std::move(logNames),
                          shown.size() >= judgingApart_ && platform::processorsAvailable() > 1);
    const auto size = static_cast<Position>(shown.size());
    freshDocument(editor_, size + std::min(roomForTyping, size / 8 + 4096));
    if (const std::size_t lines = judging.lines(); lines > 0) {
        editor_.AllocateLines(static_cast<Line>(lines) + roomForLines);
    }
    // In pieces, outside the undo history and unnoticed by the marks: the report is where editing
    // starts. The pages of a report that is ours go back to the system once the editor holds
    // them and the judging has read them.
    editor_.SetUndoCollection(false);
    editor_.SetModEventMask(ModificationFlags::None);
    std::size_t givenBack = 0;
    const auto giveBack = [&](std::size_t to) {
        if (owned != nullptr && to > givenBack) {
            platform::unbackPages(owned->data() + givenBack, to - givenBack);
            givenBack = to;
        }
    };
    for (std::size_t at = 0; at < shown.size(); at += appendPiece) {
        const std::size_t piece = std::min(appendPiece, shown.size() - at);
        editor_.AppendText(static_cast<Position>(piece), shown.data() + at);
        giveBack(std::min(at + piece, judging.bytesRead()));
    }
    editor_.SetModEventMask(followedEdits);
    editor_.SetUndoCollection(true);
    editor_.EmptyUndoBuffer();
    editor_.SetSavePoint();
    editor_.GotoPos(0);
    try {
        judging.finish();
    } catch (...) {
        marks_.forget(); // the text stays, unmarked
        throw;
    }
    marks_.shown();
    if (!marks_.marks().logNames().empty()) {
        places_.shown(static_cast<std::size_t>(editor_.LineCount()),
                      marks_.marks().logNames().size(), marks_.marks().games(), std::move(sources));
    }
    // The report's buffer, and what the text before it and its marks left in the C library's
    // heap, go back to the system: the next Open needs that room for the analysis.
    if (owned != nullptr) {
        owned->clear();
    }
    platform::trimHeap();
}

std::string_view Form::editorText() {
    const auto length = static_cast<std::size_t>(editor_.Length());
    return {static_cast<const char*>(editor_.CharacterPointer()), length};
}

std::string Form::outputBytes() {
    return fromShown(editorText(), eightBit_);
}

std::string Form::savedBytes() {
    return ruk::savedBytes(editorText(), eightBit_);
}

void Form::notified(const NotificationData& notification) {
    if (notification.nmhdr.code == Notification::StyleNeeded) {
        // One style for all the text, style 0, which new text has already: only where styling
        // has reached moves on, with no byte written (a view of a report's end would otherwise
        // style the whole report first).
        editor_.StartStyling(notification.position, 0);
        return;
    }
    if (notification.nmhdr.code == Notification::Modified) {
        if (editor_.CallTipActive()) {
            editor_.CallTipCancel(); // the text it spoke of has changed
        }
        followEdit(notification);
        clearNotice();
        if (followReading_) {
            // The person types: the reading by itself would replace the edit, so it goes, and the
            // status line says why once the change is due again.
            followReading_.reset();
            followTimes_.changed(FollowTimes::Clock::now());
            scheduleFollowing();
        }
    } else if (notification.nmhdr.code == Notification::SavePointReached &&
               places_.origins().count() != 0) {
        // Undone back to the text as shown: every line is itself again.
        places_.origins().reset(static_cast<std::size_t>(editor_.LineCount()));
    } else if (notification.nmhdr.code == Notification::UpdateUI) {
        if (!notice_.empty() &&
            (editor_.CurrentPos() != noticeCaret_ || editor_.Anchor() != noticeAnchor_)) {
            clearNotice(); // the caret has moved on
        }
        if (FlagSet(notification.updated, Update::Content | Update::Selection) ||
            notice_.empty() != shownStatus_.has_value()) {
            followCaret();
        }
    } else if (notification.nmhdr.code == Notification::DwellStart) {
        showMarginTip(notification.x, notification.y);
    } else if (notification.nmhdr.code == Notification::DwellEnd && marginTip_) {
        marginTip_ = false;
        editor_.CallTipCancel();
    }
    marks_.notified(notification);
}

void Form::showMarginTip(int x, int y) {
    const ReportSources* const sources = places_.sources();
    if (sources == nullptr || x < 0 || x >= editor_.MarginWidthN(TestoMarks::textMargin)) {
        return;
    }
    // The line at that height: the start of a line, with the line shown there.
    const Position start =
        editor_.PositionFromPoint(editor_.MarginWidthN(TestoMarks::textMargin), y);
    const Line line = editor_.LineFromPosition(start);
    const int top = editor_.PointYFromPosition(editor_.PositionFromLine(line));
    if (y < top || y >= top + editor_.TextHeight(line)) {
        return;
    }
    const ReportMarks::Line shown =
        marks_.marks().line(TestoLines(editor_), static_cast<std::size_t>(line));
    if (shown.kind != ReportMarks::LineKind::move || shown.log >= sources->logs()) {
        return;
    }
    tell(editor_.PositionFromLine(line), toShown(sources->log(shown.log).path()).utf8);
    marginTip_ = true;
}

void Form::followEdit(const NotificationData& notification) {
    const bool inserted = FlagSet(notification.modificationType, ModificationFlags::InsertText);
    const bool deleted = FlagSet(notification.modificationType, ModificationFlags::DeleteText);
    if ((!inserted && !deleted) || places_.origins().count() == 0) {
        return;
    }
    const Line line = editor_.LineFromPosition(notification.position);
    const bool atLineStart = editor_.PositionFromLine(line) == notification.position;
    const auto breaks = static_cast<std::size_t>(std::abs(notification.linesAdded));
    if (inserted) {
        places_.origins().inserted(static_cast<std::size_t>(line), atLineStart, breaks);
    } else {
        const char last = notification.text != nullptr && notification.length > 0
                              ? notification.text[notification.length - 1]
                              : '\0';
        places_.origins().deleted(static_cast<std::size_t>(line), atLineStart,
                                  last == '\n' || last == '\r', breaks);
    }
}

PlaceSource Form::sourceAt(Position position) {
    const Line line = editor_.LineFromPosition(position);
    const Position start = editor_.PositionFromLine(line);
    const Position end = editor_.LineEndPosition(line);
    // The byte after the place; at the end of a line, the one before it.
    const Position at = position >= end && end > start ? editor_.PositionBefore(end) : position;
    std::string text = lineText(editor_, static_cast<std::size_t>(line));
    auto column = static_cast<std::size_t>(std::max<Position>(0, at - start));
    if (eightBit_) {
        // One character of the editor's is one byte of the report's.
        column = static_cast<std::size_t>(std::count_if(
            text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(column, text.size())),
            [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
        text = fromShown(text, true);
    }
    return places_.sourceAt(marks_.marks(), static_cast<std::size_t>(line), column, text);
}

std::string Form::caretStatus() {
    if (marks_.marks().logNames().empty()) {
        return {};
    }
    return statusText(sourceAt(editor_.CurrentPos()), marks_.marks());
}

void Form::showRecords() {
    const Position caret = editor_.CurrentPos();
    const PlaceSource source = sourceAt(caret);
    const std::size_t game = source.place.game;
    if (game == 0) {
        tell(caret, std::string(texts::noGameHere));
        return;
    }
    const ReportSources* sources = places_.sources();
    // A game that an edit broke is still the report's game: its records, with no marks.
    const GameSources* records = source.game != nullptr ? source.game : places_.game(game);
    if (sources == nullptr || records == nullptr) {
        tell(caret, std::string(texts::noRecords));
        return;
    }
    RecordsMarks shown;
    if (source.game != nullptr && !source.edited) {
        shown.selected = shownRecord(*records, source.byte);
    }
    if (source.place.inGame()) {
        // The boxes of the block's move lines that are still the report's own.
        const ReportMarks& marks = marks_.marks();
        const TestoLines lines(editor_);
        const std::size_t deal = marks.blocks().block(source.place.block).line;
        for (std::size_t log = 0; log < records->logs.size(); ++log) {
            const std::size_t line = deal + 2 + log;
            if (line >= lines.count()) {
                break;
            }
            const ReportMarks::Line marked = marks.line(lines, line);
            if (marked.kind != ReportMarks::LineKind::move || marked.differences.changed.empty() ||
                places_.placeAt(marks, line, 0).moved) {
                continue;
            }
            // A move line is ASCII: its bytes are the report's, however the text is shown.
            if (isReportsLine(*records, 2 + log, lines.line(line))) {
                addBoxedRecords(*records, log, marked.differences.changed, shown.boxed);
            }
        }
    }
    std::vector<std::string> paths;
    for (std::size_t log = 0; log < sources->logs(); ++log) {
        paths.push_back(sources->log(log).path());
    }
    face_.showRecords(recordsText(*records, paths, shown));
}

std::vector<MenuItem> Form::contextMenu() {
    const bool writable = !editor_.ReadOnly();
    const bool selected = !editor_.SelectionEmpty();
    std::vector<MenuItem> items = {
        {EditItem::undo, std::string(texts::undo), writable && editor_.CanUndo()},
        {EditItem::redo, std::string(texts::redo), writable && editor_.CanRedo()},
        {EditItem::cut, std::string(texts::cut), writable && selected, true},
        {EditItem::copy, std::string(texts::copy), selected},
        {EditItem::paste, std::string(texts::paste), writable && editor_.CanPaste()},
        {EditItem::erase, std::string(texts::erase), writable && selected},
        {EditItem::selectAll, std::string(texts::selectAll), true, true},
    };
    const auto line = static_cast<std::size_t>(editor_.LineFromPosition(editor_.CurrentPos()));
    if (const std::size_t game = places_.placeAt(marks_.marks(), line, 0).game;
        game != 0 && !reading_) {
        items.push_back({EditItem::records,
                         std::string(texts::recordsCaption) + std::to_string(game), true, true});
    }
    return items;
}

void Form::chosen(EditItem item) {
    switch (item) {
    case EditItem::undo:
        editor_.Undo();
        break;
    case EditItem::redo:
        editor_.Redo();
        break;
    case EditItem::cut:
        editor_.Cut();
        break;
    case EditItem::copy:
        editor_.Copy();
        break;
    case EditItem::paste:
        editor_.Paste();
        break;
    case EditItem::erase:
        editor_.Clear();
        break;
    case EditItem::selectAll:
        editor_.SelectAll();
        break;
    case EditItem::records:
        perform(Command::showRecords);
        break;
    }
}

void Form::setColours(const SystemColours& colours) {
    setTextColours(editor_, colours);
    marks_.setColours(colours);
}

void Form::resized(int width) {
    marks_.resized(width);
}

} // namespace ruk::ui
