/*
 * Gives a Scintilla text widget an accessible interface that answers each query by sending
 * messages to the widget. Qt counts in characters and Scintilla in UTF-8 bytes, so offsets are
 * converted on the way in and positions on the way out, by way of a per-line character index made
 * at first need. In the other direction, Scintilla's notifications become accessibility events for
 * text, caret, selection and description, as long as accessibility is active. A factory that Qt
 * consults creates these interfaces, so it must be installed before they are wanted. Tips get a
 * small interface of their own, whose name is set just before the event that announces them.
 */
#include "ui/qt/testo_accessible.h"

#include "ui/qt/testo_view.h"
#include "ui/texts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeySequence>
#include <QScrollBar>
#include <QWidget>

#include "ScintillaEditBase.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

namespace ruk {

namespace {

using Position = Scintilla::Position;

// Allocation and both lookups must name the same kind of index. This one counts code points, so a
// character outside the basic plane counts as one.
constexpr int utf32 = SC_LINECHARACTERINDEX_UTF32;
// The largest change told with its text: opening a report replaces a text of any size, which no
// screen reader reads out; it hears where the caret is instead.
constexpr Position mostToldBytes = 64 * 1024;

// The length is in bytes, not characters, so the bytes need no NUL at the end.
QString fromUtf8(const char* bytes, Position length) {
    return QString::fromUtf8(bytes, static_cast<qsizetype>(length));
}

// The editing actions that screen readers list, with their keys.
struct EditAction {
    // Serves as the label listed and as the key that doAction and keyBindingsForAction compare, so
    // the names must stay distinct.
    const char* name;
    unsigned int message;
    QKeySequence::StandardKey key;
};
constexpr EditAction editActions[] = {
    {"Copy", SCI_COPY, QKeySequence::Copy},
    {"Cut", SCI_CUT, QKeySequence::Cut},
    {"Paste", SCI_PASTE, QKeySequence::Paste},
    {"Select all", SCI_SELECTALL, QKeySequence::SelectAll},
    {"Undo", SCI_UNDO, QKeySequence::Undo},
    {"Redo", SCI_REDO, QKeySequence::Redo},
};

class TestoAccessible final : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface {
public:
    explicit TestoAccessible(ScintillaEditBase* testo)
        : QAccessibleWidget(testo, QAccessible::EditableText), testo_(testo) {
        // The interface is not a QObject, so listener_ stands in as the context: when it is
        // destroyed with this object the connection goes too, and the captured this cannot outlive
        // it.
        QObject::connect(
            testo, &ScintillaEditBase::notify, &listener_,
            [this](Scintilla::NotificationData* notification) { notified(*notification); });
        // Taken now so that the first caret move tells of a description only if it differs from
        // this one.
        description_ = lineDescription();
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        switch (type) {
        case QAccessible::TextInterface:
            // Each base lies at its own address within the object, so the cast must come before
            // the conversion to void*; a bare this would point at the wrong part.
            return static_cast<QAccessibleTextInterface*>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface*>(this);
        default:
            // The action interface comes from here: QAccessibleWidget implements it, and the
            // overrides of actionNames and doAction are reached through it.
            return QAccessibleWidget::interface_cast(type);
        }
    }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return widget()->accessibleName().isEmpty()
                       ? QString::fromUtf8(ui::texts::testoName.data(),
                                           static_cast<qsizetype>(ui::texts::testoName.size()))
                       : widget()->accessibleName();
        case QAccessible::Description:
            // Worked out afresh at each query; description_ only remembers what was last told by
            // an event.
            return lineDescription();
        case QAccessible::Value:
            return {}; // the text is read through the text interface, in pieces
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // Asked of Scintilla each time, so a text area switched to or from read-only reports its
        // present state.
        s.editable = send(SCI_GETREADONLY) == 0;
        s.readOnly = !s.editable;
        s.multiLine = true;
        s.selectableText = true;
        s.focusable = true;
        return s;
    }

    // The actions: the widget's own (focus) and the editing actions.
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        for (const EditAction& action : editActions) {
            names << QString::fromLatin1(action.name);
        }
        return names;
    }
    void doAction(const QString& name) override {
        for (const EditAction& action : editActions) {
            if (name == QLatin1String(action.name)) {
                send(action.message);
                return;
            }
        }
        // Names not in the table, such as the focus action, belong to the base class.
        QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        for (const EditAction& action : editActions) {
            if (name == QLatin1String(action.name)) {
                return {QKeySequence(action.key).toString(QKeySequence::NativeText)};
            }
        }
        return QAccessibleWidget::keyBindingsForAction(name);
    }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        // With nothing selected, or an index other than 0, both offsets are the caret's, which
        // makes an empty range. notified relies on this to see that a selection has gone.
        if (selectionIndex != 0 || selectionCount() == 0) {
            *startOffset = *endOffset = cursorPosition();
            return;
        }
        *startOffset = offsetOf(send(SCI_GETSELECTIONSTART));
        *endOffset = offsetOf(send(SCI_GETSELECTIONEND));
    }
    int selectionCount() const override {
        // Scintilla gives start and end in text order, whichever end the caret is at, so a plain
        // comparison is enough.
        return send(SCI_GETSELECTIONEND) > send(SCI_GETSELECTIONSTART) ? 1 : 0;
    }
    // One selection at a time, as the text area shows it.
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            // Drops the selection but leaves the caret where it is.
            send(SCI_SETEMPTYSELECTION, send(SCI_GETCURRENTPOS));
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) {
            // The first position becomes the anchor and the second the caret. Scintilla reads a
            // negative end as the end of the text, but positionOf turns negative offsets into 0,
            // so that meaning is not reached.
            send(SCI_SETSEL, positionOf(startOffset), positionOf(endOffset));
        }
    }
    int cursorPosition() const override { return offsetOf(send(SCI_GETCURRENTPOS)); }
    void setCursorPosition(int position) override { send(SCI_GOTOPOS, positionOf(position)); }

    QString text(int startOffset, int endOffset) const override {
        return textOf(positionOf(startOffset), positionOf(endOffset));
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override {
        return piece(offset, boundary, startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override {
        // Pieces of one kind lie end to end, so the one before holds the character just ahead of
        // this one's start. In "ab cd", the word at offset 3 covers 3 to 5; the piece at offset 2
        // is then the blank from 2 to 3.
        int start = 0;
        int end = 0;
        piece(offset, boundary, &start, &end);
        if (start == 0) {
            *startOffset = *endOffset = 0;
            return {};
        }
        return piece(start - 1, boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override {
        int start = 0;
        int end = 0;
        piece(offset, boundary, &start, &end);
        const int count = characterCount();
        // The piece reaches the end of the text, so nothing follows; the empty range is placed at
        // the end. Otherwise the offset at end is the first character of the next piece.
        if (end >= count) {
            *startOffset = *endOffset = count;
            return {};
        }
        return piece(end, boundary, startOffset, endOffset);
    }
    int characterCount() const override { return offsetOf(send(SCI_GETLENGTH)); }

    QRect characterRect(int offset) const override {
        const Position position = positionOf(offset);
        const auto x = static_cast<int>(send(SCI_POINTXFROMPOSITION, 0, position));
        const auto y = static_cast<int>(send(SCI_POINTYFROMPOSITION, 0, position));
        const Position after = send(SCI_POSITIONAFTER, position);
        int width = static_cast<int>(send(SCI_POINTXFROMPOSITION, 0, after)) - x;
        // At the end of the text there is no next position, and at a line's end the next one
        // starts the following line, at the same x or further left. The width of a blank in style
        // 0 then stands in, so the rectangle is not empty or negative.
        if (after == position || width <= 0) {
            width = static_cast<int>(send(SCI_TEXTWIDTH, 0, reinterpret_cast<sptr_t>(" ")));
        }
        const auto height =
            static_cast<int>(send(SCI_TEXTHEIGHT, send(SCI_LINEFROMPOSITION, position)));
        // Scintilla's points are relative to the viewport, while Qt wants screen coordinates;
        // offsetAtPoint maps the opposite way.
        return {testo_->viewport()->mapToGlobal(QPoint(x, y)), QSize(width, height)};
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = testo_->viewport()->mapFromGlobal(point);
        const Position position = send(SCI_CHARPOSITIONFROMPOINTCLOSE, local.x(), local.y());
        // Scintilla answers -1 when the point is not close to any character; that must not go
        // through offsetOf.
        return position < 0 ? -1 : offsetOf(position);
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        // The second argument is the place Scintilla favours when both do not fit in view, so the
        // start is passed there.
        send(SCI_SCROLLRANGE, positionOf(endIndex), positionOf(startIndex));
    }
    // No attributes beyond the text area's own: one run over the whole text.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        static_cast<void>(offset);
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override {
        const Position start = positionOf(startOffset);
        // The message takes a start and a length in bytes, so both offsets are converted before
        // anything is deleted.
        send(SCI_DELETERANGE, start, positionOf(endOffset) - start);
    }
    void insertText(int offset, const QString& text) override {
        // Kept in a local because Scintilla reads through the pointer during the call; a pointer
        // into a temporary would dangle by then.
        const QByteArray utf8 = text.toUtf8();
        send(SCI_INSERTTEXT, positionOf(offset), reinterpret_cast<sptr_t>(utf8.constData()));
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        const QByteArray utf8 = text.toUtf8();
        // SCI_REPLACETARGET works on whatever target was set last, so the range must be set right
        // before it. The length passed with it is in bytes.
        send(SCI_SETTARGETRANGE, positionOf(startOffset), positionOf(endOffset));
        send(SCI_REPLACETARGET, utf8.size(), reinterpret_cast<sptr_t>(utf8.constData()));
    }

private:
    sptr_t send(unsigned int message, uptr_t wParam = 0, sptr_t lParam = 0) const {
        return testo_->send(message, wParam, lParam);
    }

    // Scintilla's index of the characters before each line, made at the first offset asked for:
    // Qt makes this interface for its events whether or not a screen reader listens, and the
    // index makes every Open about 40 % slower (bench/README.md).
    void index() const {
        // Scintilla counts allocations of the index, so the flag keeps this interface to a single
        // one.
        if (!indexed_) {
            send(SCI_ALLOCATELINECHARACTERINDEX, utf32);
            indexed_ = true;
        }
    }

    // The character offset of the byte position `position`.
    int offsetOf(Position position) const {
        index();
        const Position line = send(SCI_LINEFROMPOSITION, position);
        const Position lineStart = send(SCI_POSITIONFROMLINE, line);
        const Position offset = send(SCI_INDEXPOSITIONFROMLINE, line, utf32) +
                                send(SCI_COUNTCHARACTERS, lineStart, position);
        return static_cast<int>(std::min<Position>(offset, INT_MAX));
    }
    // The byte position of the character offset `offset` (the text's end past it).
    Position positionOf(int offset) const {
        // Needs no index, so asking for the start of the text does not cause one to be made.
        if (offset <= 0) {
            return 0;
        }
        index();
        const Position line = send(SCI_LINEFROMINDEXPOSITION, offset, utf32);
        const Position lineStart = send(SCI_POSITIONFROMLINE, line);
        const Position within = offset - send(SCI_INDEXPOSITIONFROMLINE, line, utf32);
        const Position position = send(SCI_POSITIONRELATIVE, lineStart, within);
        // SCI_POSITIONRELATIVE returns 0 when it runs off the text. A step forward can never truly
        // end at 0, so that answer means the offset is past the end. In "é\nab", offset 10 gives 0
        // there and becomes the length, 5.
        return within > 0 && position == 0 ? send(SCI_GETLENGTH) : position;
    }
    QString textOf(Position start, Position end) const {
        if (end <= start) {
            return {};
        }
        // One byte more than the text, for the NUL that Scintilla writes after it.
        std::string bytes(static_cast<std::size_t>(end - start) + 1, '\0');
        Sci_TextRangeFull range{{start, end}, bytes.data()};
        send(SCI_GETTEXTRANGEFULL, 0, reinterpret_cast<sptr_t>(&range));
        return fromUtf8(bytes.data(), end - start);
    }

    // The character, word or line that holds `offset`; sentences and paragraphs are lines (a
    // report has neither).
    QString piece(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                  int* endOffset) const {
        const Position length = send(SCI_GETLENGTH);
        const Position position = std::min(positionOf(std::max(0, offset)), length);
        Position start = position;
        Position end = position;
        switch (boundary) {
        case QAccessible::CharBoundary:
            // At the end of the text the position does not advance, so the piece is empty.
            end = send(SCI_POSITIONAFTER, position);
            break;
        case QAccessible::WordBoundary:
            // The run of characters of one class (word, blank, punctuation, line end) there.
            start = send(SCI_WORDSTARTPOSITION, send(SCI_POSITIONAFTER, position), 0);
            end = send(SCI_WORDENDPOSITION, position, 0);
            start = std::min(start, position);
            break;
        case QAccessible::NoBoundary:
            start = 0;
            end = length;
            break;
        default: {
            const Position line = send(SCI_LINEFROMPOSITION, position);
            start = send(SCI_POSITIONFROMLINE, line);
            // A line runs up to the start of the next and so includes its line end; without that,
            // the pieces would leave gaps that textBeforeOffset and textAfterOffset depend on not
            // having. The last line stops at the text's end.
            end = line + 1 < send(SCI_GETLINECOUNT) ? send(SCI_POSITIONFROMLINE, line + 1) : length;
            break;
        }
        }
        *startOffset = offsetOf(start);
        *endOffset = offsetOf(end);
        return textOf(start, end);
    }

    // What the margin shows beside the caret's line, in words.
    QString lineDescription() const {
        // A text area that is not a TestoView, or has no marks, simply has no description.
        const auto* view = dynamic_cast<const TestoView*>(testo_);
        if (view == nullptr || view->marks() == nullptr) {
            return {};
        }
        const Position line = send(SCI_LINEFROMPOSITION, send(SCI_GETCURRENTPOS));
        const ui::TestoMarks::Overlay shown = view->marks()->overlayOf(line);
        const QString margin = QString::fromStdString(shown.margin).trimmed();
        if (margin.isEmpty()) {
            return {};
        }
        bool isNumber = false;
        // Only the success flag matters: a margin of "2" on a marked line is said as "Game 2,
        // differs", while a margin that is not a number is said as it stands.
        margin.toULongLong(&isNumber);
        QString said = isNumber ? QStringLiteral("Game ") + margin : margin;
        if (shown.marked) {
            said += QStringLiteral(", differs");
        }
        return said;
    }

    void notified(const Scintilla::NotificationData& notification) {
        // Leaving here also avoids offsetOf, and with it the making of the index, for edits made
        // while accessibility is inactive.
        if (!QAccessible::isActive()) {
            return; // nobody listens
        }
        using Scintilla::Notification;
        if (notification.nmhdr.code == Notification::Modified) {
            const bool inserted = Scintilla::FlagSet(notification.modificationType,
                                                     Scintilla::ModificationFlags::InsertText);
            const bool deleted = Scintilla::FlagSet(notification.modificationType,
                                                    Scintilla::ModificationFlags::DeleteText);
            // Other modifications, such as styling, carry neither flag. A change of exactly
            // mostToldBytes is still told.
            if ((!inserted && !deleted) || notification.text == nullptr ||
                notification.length > mostToldBytes) {
                return;
            }
            // The notification comes after the change, but the text before the position is
            // untouched, so the offset is right for deletions as well.
            const int at = offsetOf(notification.position);
            const QString changed = fromUtf8(notification.text, notification.length);
            if (inserted) {
                QAccessibleTextInsertEvent event(this, at, changed);
                QAccessible::updateAccessibility(&event);
            } else {
                QAccessibleTextRemoveEvent event(this, at, changed);
                QAccessible::updateAccessibility(&event);
            }
            return;
        }
        if (notification.nmhdr.code == Notification::UpdateUI &&
            Scintilla::FlagSet(notification.updated, Scintilla::Update::Selection)) {
            QAccessibleTextCursorEvent moved(this, cursorPosition());
            QAccessible::updateAccessibility(&moved);
            int start = 0;
            int end = 0;
            selection(0, &start, &end);
            // Told while something is selected and once more when it goes. After a selection from
            // 3 to 5, a caret at 5 sends the empty range 5 to 5; later plain moves send no
            // selection event.
            if (start != end || hadSelection_) {
                QAccessibleTextSelectionEvent selected(this, start, end);
                QAccessible::updateAccessibility(&selected);
            }
            hadSelection_ = start != end;
            if (QString description = lineDescription(); description != description_) {
                description_ = std::move(description);
                QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
                QAccessible::updateAccessibility(&changed);
            }
        }
    }

    // Not owned; the same widget the base class holds, kept under its Scintilla type for send.
    ScintillaEditBase* testo_;
    QObject listener_; // the notifications end with this interface
    QString description_;
    // Whether the last selection update seen by notified had a range that was not empty.
    bool hadSelection_ = false;
    mutable bool indexed_ = false;
};

// Scintilla's tip: a plain window of its own, which tells screen readers the text it shows.
class TipAccessible final : public QAccessibleWidget {
public:
    explicit TipAccessible(QWidget* tip) : QAccessibleWidget(tip, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        // The name is what announceTip sets on the window.
        return t == QAccessible::Name ? widget()->accessibleName() : QAccessibleWidget::text(t);
    }
};

// A tip of Scintilla's: a plain QWidget of the tool tip kind (Qt's own tool tips are labels).
bool isScintillaTip(const QObject* object) {
    const auto* widget = qobject_cast<const QWidget*>(object);
    // Compares the exact class, because the cast alone would also accept every subclass, labels
    // included.
    return widget != nullptr && widget->metaObject() == &QWidget::staticMetaObject &&
           widget->windowType() == Qt::ToolTip;
}

// Qt tries an object's class name and then those of its base classes, so a subclass of
// ScintillaEditBase is caught by the first test. Ordinary widgets can arrive as "QWidget" too,
// hence the closer look at the object. Null lets Qt go on looking; an interface returned belongs
// to Qt, which deletes it.
QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className == QLatin1String("ScintillaEditBase")) {
        if (auto* testo = qobject_cast<ScintillaEditBase*>(object)) {
            return new TestoAccessible(testo);
        }
    }
    if (className == QLatin1String("QWidget") && isScintillaTip(object)) {
        return new TipAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

} // namespace

void installTestoAccessibility() {
    // A local static is initialised once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    static_cast<void>(installed);
}

// Must be called after the tip is on screen, since hidden windows are passed over; with no tip
// visible it does nothing.
void announceTip(const QString& text) {
    // Scintilla's tip is the visible top-level window of its kind; Qt tells screen readers of no
    // tool tip window shown, so this does, once the tip has its name.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (isScintillaTip(window) && window->isVisible()) {
            // The name goes first: a screen reader may ask for it as soon as the event arrives.
            window->setAccessibleName(text);
            QAccessibleEvent shown(window, QAccessible::ObjectShow);
            QAccessible::updateAccessibility(&shown);
        }
    }
}

} // namespace ruk
