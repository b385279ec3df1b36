#include "ui/qt/testo_marks.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <deque>
#include <string_view>

namespace ruk {

namespace {

using Sci = QsciScintillaBase;

constexpr int textMargin = 0;
const QColor lineColour(255, 224, 224); // behind the move lines of a disagreeing game
const QColor boxColour(192, 0, 0);      // around the moves from the first difference on
constexpr int marginPadding = 8;        // pixels beside the margin's widest text

long send(const QsciScintilla& testo, unsigned int message, std::size_t wParam = 0,
          long lParam = 0) {
    return testo.SendScintilla(message, static_cast<unsigned long>(wParam), lParam);
}

std::size_t lineCount(const QsciScintilla& testo) {
    return static_cast<std::size_t>(send(testo, Sci::SCI_GETLINECOUNT));
}

// The lines of Testo's text, copied out a few dozen at a time as they are asked for. Why copies:
// the document's own buffer moves when it is read across the place last edited, and the views
// handed out must stay valid while a game is judged; a copy of the few lines read around an edit
// or in view costs next to nothing.
class TestoLines final : public TextLines {
public:
    explicit TestoLines(const QsciScintilla& testo) : testo_(testo), count_(lineCount(testo)) {}

    std::size_t count() const override { return count_; }

    std::string_view line(std::size_t index) const override {
        for (const Chunk& chunk : chunks_) {
            if (index >= chunk.first && index - chunk.first < chunk.starts.size()) {
                return chunk.line(index);
            }
        }
        return copy(index).line(index);
    }

private:
    struct Chunk {
        std::size_t first = 0;
        std::string text;
        std::vector<std::size_t> starts; // of each line in text
        std::vector<std::size_t> ends;
        std::string_view line(std::size_t index) const {
            const std::size_t i = index - first;
            return std::string_view(text).substr(starts[i], ends[i] - starts[i]);
        }
    };

    const Chunk& copy(std::size_t index) const {
        constexpr std::size_t linesPerChunk = 64;
        const std::size_t end = std::min(count_, index + linesPerChunk);
        Chunk& chunk = chunks_.emplace_back(); // a deque: the chunks before stay where they are
        chunk.first = index;
        const long from = send(testo_, Sci::SCI_POSITIONFROMLINE, index);
        const long to = send(testo_, Sci::SCI_GETLINEENDPOSITION, end - 1);
        chunk.text.resize(static_cast<std::size_t>(to - from) + 1); // and the NUL written after
        testo_.SendScintilla(Sci::SCI_GETTEXTRANGE, from, to, chunk.text.data());
        chunk.text.resize(static_cast<std::size_t>(to - from));
        for (std::size_t line = index; line < end; ++line) {
            chunk.starts.push_back(
                static_cast<std::size_t>(send(testo_, Sci::SCI_POSITIONFROMLINE, line) - from));
            chunk.ends.push_back(
                static_cast<std::size_t>(send(testo_, Sci::SCI_GETLINEENDPOSITION, line) - from));
        }
        return chunk;
    }

    const QsciScintilla& testo_;
    std::size_t count_;
    mutable std::deque<Chunk> chunks_;
};

std::string marginTextOf(const QsciScintilla& testo, std::size_t line) {
    const auto length = static_cast<std::size_t>(testo.SendScintilla(
        Sci::SCI_MARGINGETTEXT, static_cast<unsigned long>(line), static_cast<void*>(nullptr)));
    std::string text(length + 1, '\0');
    testo.SendScintilla(Sci::SCI_MARGINGETTEXT, static_cast<unsigned long>(line),
                        static_cast<void*>(text.data()));
    text.resize(length);
    return text;
}

} // namespace

TestoMarks::TestoMarks(QsciScintilla* testo) : QObject(testo), testo_(testo) {
    // Markers show as a line's background only when no margin shows them.
    const long margins = send(*testo_, Sci::SCI_GETMARGINS);
    for (long margin = 0; margin < margins; ++margin) {
        send(*testo_, Sci::SCI_SETMARGINMASKN, static_cast<std::size_t>(margin), 0);
    }
    send(*testo_, Sci::SCI_SETMARGINTYPEN, textMargin, Sci::SC_MARGIN_TEXT);
    send(*testo_, Sci::SCI_MARKERDEFINE, lineMarker, Sci::SC_MARK_BACKGROUND);
    testo_->SendScintilla(Sci::SCI_MARKERSETBACK, static_cast<unsigned long>(lineMarker),
                          lineColour);
    send(*testo_, Sci::SCI_INDICSETSTYLE, boxIndicator, Sci::INDIC_BOX);
    testo_->SendScintilla(Sci::SCI_INDICSETFORE, static_cast<unsigned long>(boxIndicator),
                          boxColour);
    send(*testo_, Sci::SCI_SETINDICATORCURRENT, boxIndicator);
    send(*testo_, Sci::SCI_SETINDICATORVALUE, 1);
    // The margin in the text's own font.
    const QFont font = testo_->font();
    testo_->SendScintilla(Sci::SCI_STYLESETFONT, static_cast<unsigned long>(Sci::STYLE_LINENUMBER),
                          font.family().toUtf8().constData());
    send(*testo_, Sci::SCI_STYLESETSIZE, Sci::STYLE_LINENUMBER,
         static_cast<long>(std::max(1, font.pointSize())));

    connect(testo_, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int, int linesAdded, int, int, int, int,
                   int) { modified(position, type, linesAdded); });
    connect(testo_, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { refresh(); });
    testo_->viewport()->installEventFilter(this);
}

void TestoMarks::forget() {
    marks_.judge(TestoLines(*testo_), {});
    sizeMargin();
}

void TestoMarks::reportShown(std::vector<std::string> logNames) {
    if (!enabled_ || logNames.empty()) {
        forget();
        return;
    }
    // The whole text in one piece: the document was just filled, so this moves nothing.
    const auto length = static_cast<std::size_t>(send(*testo_, Sci::SCI_GETLENGTH));
    const auto* bytes =
        static_cast<const char*>(testo_->SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
    marks_.judge(SplitLines(std::string_view(bytes, length)), std::move(logNames));
    sizeMargin();
    refresh();
}

void TestoMarks::setEnabled(bool enabled) {
    enabled_ = enabled;
}

bool TestoMarks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        // More lines may be in view; Scintilla learns the new size first.
        QMetaObject::invokeMethod(this, &TestoMarks::refresh, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void TestoMarks::modified(int position, int type, int linesAdded) {
    if ((type & (Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT)) == 0 ||
        marks_.logNames().empty()) {
        return;
    }
    const auto first = static_cast<std::size_t>(
        send(*testo_, Sci::SCI_LINEFROMPOSITION, static_cast<std::size_t>(position)));
    const TestoLines lines(*testo_);
    if ((type & Sci::SC_MOD_INSERTTEXT) != 0) {
        marks_.edited(lines, first, 1, static_cast<std::size_t>(linesAdded) + 1);
    } else {
        marks_.edited(lines, first, static_cast<std::size_t>(-linesAdded) + 1, 1);
    }
    // Drawn on the update that follows every change (SCN_UPDATEUI): no marks may be set while
    // Scintilla reports a change.
}

void TestoMarks::sizeMargin() {
    sizedForGames_ = marks_.games();
    if (marks_.logNames().empty()) {
        send(*testo_, Sci::SCI_SETMARGINWIDTHN, textMargin, 0);
        return;
    }
    const auto width = [this](const std::string& text) {
        return testo_->SendScintilla(Sci::SCI_TEXTWIDTH,
                                     static_cast<unsigned long>(Sci::STYLE_LINENUMBER),
                                     (" " + text).c_str());
    };
    long widest =
        width(std::string(std::to_string(std::max<std::size_t>(1, sizedForGames_)).size(), '9'));
    for (const std::string& name : marks_.logNames()) {
        widest = std::max(widest, width(name));
    }
    send(*testo_, Sci::SCI_SETMARGINWIDTHN, textMargin, widest + marginPadding);
}

void TestoMarks::refresh() {
    if (marks_.logNames().empty()) {
        return;
    }
    if (std::to_string(marks_.games()).size() != std::to_string(sizedForGames_).size()) {
        sizeMargin();
    }
    const TestoLines lines(*testo_);
    // No wrapping or folding: a line in view is a line of the text.
    const auto first = static_cast<std::size_t>(send(*testo_, Sci::SCI_GETFIRSTVISIBLELINE));
    const auto inView = static_cast<std::size_t>(send(*testo_, Sci::SCI_LINESONSCREEN)) + 1;
    const std::size_t end = std::min(lines.count(), first + inView);
    for (std::size_t line = first; line < end; ++line) {
        const ReportMarks::Line shown = marks_.line(lines, line);

        const std::string text = marks_.marginText(shown);
        const std::string margin = text.empty() ? text : " " + text;
        if (marginTextOf(*testo_, line) != margin) {
            testo_->SendScintilla(Sci::SCI_MARGINSETTEXT, static_cast<uintptr_t>(line),
                                  margin.empty() ? nullptr : margin.c_str());
            send(*testo_, Sci::SCI_MARGINSETSTYLE, line, Sci::STYLE_LINENUMBER);
        }

        const bool marked = (send(*testo_, Sci::SCI_MARKERGET, line) & (1L << lineMarker)) != 0;
        if (marked != shown.disagrees) {
            send(*testo_, shown.disagrees ? Sci::SCI_MARKERADD : Sci::SCI_MARKERDELETE, line,
                 lineMarker);
        }

        const long start = send(*testo_, Sci::SCI_POSITIONFROMLINE, line);
        const long stop = send(*testo_, Sci::SCI_GETLINEENDPOSITION, line);
        const auto at = [&](long position) { return static_cast<std::size_t>(position); };
        // Where a box starts in the line, if one does (with no box anywhere, the end of the run
        // of no box is position 0).
        const bool boxedAtStart =
            send(*testo_, Sci::SCI_INDICATORVALUEAT, boxIndicator, at(start)) != 0;
        const long boxStart =
            boxedAtStart ? start : send(*testo_, Sci::SCI_INDICATOREND, boxIndicator, at(start));
        const bool boxed = boxStart < stop && (boxedAtStart || boxStart > start);
        const long boxEnd =
            boxed ? std::min(stop, send(*testo_, Sci::SCI_INDICATOREND, boxIndicator, at(boxStart)))
                  : boxStart;
        const bool wanted = shown.boxFrom < shown.boxTo;
        const long wantedStart = start + static_cast<long>(shown.boxFrom);
        const long wantedEnd = start + static_cast<long>(shown.boxTo);
        if (boxed != wanted || (wanted && (boxStart != wantedStart || boxEnd != wantedEnd))) {
            send(*testo_, Sci::SCI_INDICATORCLEARRANGE, at(start), stop - start);
            if (wanted) {
                send(*testo_, Sci::SCI_INDICATORFILLRANGE, at(wantedStart),
                     wantedEnd - wantedStart);
            }
        }
    }
}

void TestoMarks::goToNext() {
    const long caret = send(*testo_, Sci::SCI_GETCURRENTPOS);
    goTo(marks_.nextDisagreement(static_cast<std::size_t>(
        send(*testo_, Sci::SCI_LINEFROMPOSITION, static_cast<std::size_t>(caret)))));
}

void TestoMarks::goToPrevious() {
    const long caret = send(*testo_, Sci::SCI_GETCURRENTPOS);
    goTo(marks_.previousDisagreement(static_cast<std::size_t>(
        send(*testo_, Sci::SCI_LINEFROMPOSITION, static_cast<std::size_t>(caret)))));
}

void TestoMarks::goTo(std::size_t dealLine) {
    if (dealLine == ReportMarks::npos) {
        return;
    }
    // The game's last line into view first, then its deal line, where the caret stays.
    send(*testo_, Sci::SCI_GOTOLINE, std::min(marks_.lastLineOf(dealLine), lineCount(*testo_) - 1));
    send(*testo_, Sci::SCI_GOTOLINE, dealLine);
}

} // namespace ruk
