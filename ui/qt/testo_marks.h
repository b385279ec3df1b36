// The report's marks in Testo, for display only: a text margin with the game's number beside its
// deal line and the log's name beside each move line, a background on the move lines of a
// disagreeing game and a box around each one's moves from the first difference on. What to show
// comes from ReportMarks (ui/report_marks.h); this draws it with QScintilla's margin text,
// markers and indicators.
//
// Why only the lines in view: a million-line report would need a million margin texts and as
// many markers, which would cost more than showing the text. The lines in view are drawn again
// whenever the view moves, is resized or the text changes; lines out of view keep whatever they
// showed last and are put right before they are seen again.
#pragma once

#include "app/report_marks.h"

#include <QObject>

#include <string>
#include <vector>

class QsciScintilla;

namespace ruk {

class TestoMarks : public QObject {
    Q_OBJECT

public:
    explicit TestoMarks(QsciScintilla* testo);

    // Call before replacing the whole text: nothing is judged until reportShown.
    void forget();
    // The whole text was replaced by a report of the logs named `logNames` (none: not a report).
    // Judges it all once. Throws std::bad_alloc only.
    void reportShown(std::vector<std::string> logNames);

    // Marks off, from the next report shown on: the text is shown as it is, with no margin (to
    // measure what marking costs).
    void setEnabled(bool enabled);
    bool enabled() const noexcept { return enabled_; }

    // F8 and Shift+F8: the caret to the deal line of the next or previous disagreeing game,
    // scrolled into view with its move lines.
    void goToNext();
    void goToPrevious();

    const ReportMarks& marks() const noexcept { return marks_; }

    // Numbers of the marker and the indicator used, for tests.
    static constexpr int lineMarker = 0;
    static constexpr int boxIndicator = 8; // the first one for applications

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void modified(int position, int type, int linesAdded);
    // Draws the marks of the lines in view.
    void refresh();
    void sizeMargin();
    void goTo(std::size_t dealLine);

    QsciScintilla* testo_;
    ReportMarks marks_;
    bool enabled_ = true;
    std::size_t sizedForGames_ = 0; // the game count the margin's width was last set for
};

} // namespace ruk
