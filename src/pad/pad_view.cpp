/*
 * Keeps the caret, selection, scroll bars and undo state of a text view in step with its text,
 * while a geometry object places the rows and a drawing object paints them. Each edit calls back
 * into textEdited(), which moves the caret and anchor, updates the geometry and repaints; between
 * beginEdit() and endEdit() the scroll bars and textChanged wait for the end. The top row is held
 * both by the vertical bar and by the geometry, and syncingBar marks where the view itself brings
 * the bar into line. Wrapped rows are counted at once or in timer slices.
 */
#include "pad/pad_view.h"

#include "pad/pad_accessible.h"
#include "pad/pad_drawing.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>

PadView::PadView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    PadAccessible::install();
    pad.setListener([this](const PadText::Change &change) { textEdited(change); });
    geo.setSurface(viewport());
    geo.workStarted = [this] { emit workStarted(); };
    geo.workProgress = [this](qint64 done, qint64 total) { emit workProgress(done, total); };
    geo.workFinished = [this] { emit workFinished(); };
    wrapTimer = new QTimer(this);
    wrapTimer->setSingleShot(true);
    // An interval of 0 runs a slice when the event loop gets to it, and single shot lets
    // wrapSlice() decide whether another follows, so input is handled in between.
    wrapTimer->setInterval(0);
    connect(wrapTimer, &QTimer::timeout, this, &PadView::wrapSlice);
    // The signal comes once the slider position has moved but before the value follows, so the
    // value set by scrollPage() takes the place of the bar's own page step.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderPageStepAdd || action == QAbstractSlider::SliderPageStepSub)
            scrollPage(action == QAbstractSlider::SliderPageStepAdd, nullptr);
    });
    // The horizontal bar counts pixels, the vertical one rows.
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(1);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setAttribute(Qt::WA_KeyCompression);
    setAttribute(Qt::WA_InputMethodEnabled);
    setInputMethodHints(Qt::ImhMultiLine);
    fontChanged();
}

PadView::~PadView()
{
    // The listener holds this view, so it is taken off before the members go.
    pad.setListener({});
}

int PadView::scrollX() const
{
    return horizontalScrollBar()->value();
}

void PadView::setPlainText(QString text)
{
    // An empty list stands for line starts not known; the text is then set without them.
    std::vector<qsizetype> none;
    setPlainText(std::move(text), std::move(none));
}

void PadView::setPlainText(QString text, std::vector<qsizetype> lineStarts)
{
    const qsizetype oldCaret = caret;
    const qsizetype oldAnchor = anchor;
    const qsizetype oldSize = pad.size();
    // Without the listener the new text does not pass through textEdited(), which would move the
    // caret and update the geometry as for an ordinary edit. Everything is reset by hand below
    // instead.
    pad.setListener({});
    if (lineStarts.empty())
        pad.setText(std::move(text));
    else
        pad.setText(std::move(text), std::move(lineStarts));
    pad.setListener([this](const PadText::Change &change) { textEdited(change); });
    caret = anchor = 0;
    stickyX = -1;
    geo.textReplaced();
    scheduleWrap();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    adjustScrollBars();
    viewport()->update();
    updateUndoRedo();
    PadAccessible::textReplaced(this, oldSize);
    emit textChanged();
    // Signals go out last, when text, caret, geometry and bars agree, and just for what changed: a
    // caret already at 0 sends no cursorPositionChanged.
    if (oldCaret != caret) {
        PadAccessible::caretMoved(this);
        emit cursorPositionChanged();
    }
    if (oldCaret != oldAnchor) {
        PadAccessible::selectionChanged(this);
        emit copyAvailable(false);
        emit selectionChanged();
    }
}

void PadView::setSelection(qsizetype anchorAt, qsizetype position)
{
    const qsizetype oldCaret = caret;
    const qsizetype oldAnchor = anchor;
    // setCaret() sends no signals itself; afterUserAction() compares with the old values to find
    // which are due.
    setCaret(anchorAt, position);
    afterUserAction(oldCaret, oldAnchor);
}

QString PadView::selectedText() const
{
    return pad.mid(std::min(caret, anchor), std::abs(caret - anchor));
}

void PadView::setTabStopDistance(qreal distance)
{
    if (distance == geo.tabStop() || distance < 0)
        return;
    geo.setTabStop(distance);
    scheduleWrap();
    adjustScrollBars();
    viewport()->update();
}

void PadView::setWordWrap(bool on)
{
    if (on == geo.wrap())
        return;
    geo.setWrap(on);
    // The top line stays at the top; nothing is counted before it is needed.
    const int line = geo.topRowLine();
    // Switched off while counting in the background: say it stopped.
    const bool stopped = !on && wrapTimer->isActive();
    if (on) {
        // The policies are saved as wrap goes on and put back when it goes off. One set by a
        // caller while wrap is on is therefore lost at that point.
        unwrappedPolicies[0] = horizontalScrollBarPolicy();
        unwrappedPolicies[1] = verticalScrollBarPolicy();
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else {
        wrapTimer->stop();
        setHorizontalScrollBarPolicy(unwrappedPolicies[0]);
        setVerticalScrollBarPolicy(unwrappedPolicies[1]);
        geo.forgetWidths();
    }
    stickyX = -1;
    pageYValid = false;
    geo.placeTop(line);
    resetWrap();
    geo.setTopRowNumber(geo.firstRowSoFar(line));
    horizontalScrollBar()->setValue(0);
    adjustScrollBars();
    // The bar takes the geometry's row here, so scrollContentsBy() must not treat the new value as
    // a scroll by the user.
    syncingBar = true;
    verticalScrollBar()->setValue(geo.topRow());
    syncingBar = false;
    if (!on)
        adjustScrollBars();
    viewport()->update();
    // Sent last, so a receiver finds the view already unwrapped.
    if (stopped)
        emit wrapProgress(0, 0);
}

void PadView::setCursorWidth(int width)
{
    caretPixels = std::max(0, width);
    viewport()->update();
}

void PadView::setOverwriteMode(bool on)
{
    overwrite = on;
    viewport()->update();
}

void PadView::setReadOnly(bool on)
{
    readOnly = on;
    // Read-only also turns off input methods, and paintEvent() then leaves out any text being
    // composed.
    setAttribute(Qt::WA_InputMethodEnabled, !on);
    viewport()->update();
}

void PadView::setDisplayMap(std::shared_ptr<const PadDisplayMap> map)
{
    // Maps are compared by address, so a different map with equal contents is still laid out anew.
    if (map.get() == geo.displayMap())
        return;
    geo.setDisplayMap(std::move(map));
    scheduleWrap();
    adjustScrollBars();
    viewport()->update();
}

void PadView::fontChanged()
{
    geo.setFont(font());
    scheduleWrap();
}

// ---------------------------------------------------------------- word wrap

void PadView::resetWrap()
{
    geo.resetWrap();
    scheduleWrap();
}

void PadView::scheduleWrap()
{
    // Nothing to count, so no timer is started. Callers can ask after any change without checking
    // first.
    if (geo.allCounted())
        return;
    // A small document is counted at once; a large one in slices from the
    // event loop, the scroll bar growing as rows get known.
    if (geo.countsAtOnce()) {
        geo.countAll();
        return;
    }
    if (!wrapTimer->isActive())
        wrapTimer->start();
}

void PadView::wrapSlice()
{
    if (geo.allCounted())
        return;
    const auto [done, total] = geo.countSlice();
    // Each slice can add rows, so the range is brought up to date before the progress is told.
    adjustScrollBars();
    viewport()->update();
    emit wrapProgress(done, total);
    if (!geo.allCounted())
        wrapTimer->start();
}

// ---------------------------------------------------------------- scrolling

void PadView::adjustScrollBars()
{
    const PadGeometry::Range range = geo.verticalRange(isVisible());
    QScrollBar *vbar = verticalScrollBar();
    QScrollBar *hbar = horizontalScrollBar();
    if (geo.wrap()) {
        // Setting the range or value can call scrollContentsBy(); the flag keeps it from moving
        // the geometry's top while the two are being matched.
        syncingBar = true;
        vbar->setRange(0, range.maximum);
        vbar->setPageStep(range.page);
        hbar->setRange(0, 0);
        hbar->setPageStep(viewport()->width());
        vbar->setValue(geo.topRow());
        syncingBar = false;
        // The bar clamps its value. With the top at row 90 and a maximum of 80 it reads 80, and
        // the geometry has to move to the place of row 80.
        if (vbar->value() != geo.topRow()) {
            // The top is past the last page: the last page's top takes it.
            const PadRows::Place place = geo.placeOfRowSoFar(vbar->value());
            geo.moveTop(place.line, place.row);
            geo.refreshTop();
            viewport()->update();
        }
        return;
    }
    vbar->setRange(0, range.maximum);
    vbar->setPageStep(range.page);
    // The maximum may come out negative: a document 300 wide in a viewport of 500 gives -200,
    // which QScrollBar turns into the minimum, 0, so there is nothing to scroll.
    hbar->setRange(0, int(geo.documentWidth()) - viewport()->width());
    hbar->setPageStep(viewport()->width());
    // Without wrap a row is a line, and the bar leads: the geometry takes its value, which the new
    // range may have clamped.
    geo.moveTop(vbar->value(), 0);
    geo.setTopRowNumber(geo.topRowLine());
}

void PadView::setTopRow(int row)
{
    QScrollBar *vbar = verticalScrollBar();
    if (geo.wrap() && row > vbar->maximum())
        adjustScrollBars(); // rows counted since may have moved the range on
    // The geometry is not touched here; a changed value reaches it through scrollContentsBy().
    vbar->setValue(std::clamp(row, 0, vbar->maximum()));
}

void PadView::setTopBlock(int line, int sub)
{
    if (!geo.wrap()) {
        setTopRow(line);
        return;
    }
    // sub counts rows within the line: if the line's first row is 40, sub 2 asks for row 42.
    const int row = geo.firstRowOf(line) + sub;
    if (row > verticalScrollBar()->maximum())
        adjustScrollBars();
    // A row past the maximum, or one already at the top, goes to setTopRow() below, which clamps
    // it.
    if (row <= verticalScrollBar()->maximum() && row != geo.topRow()) {
        // The line and row are known: no need to find them from the number.
        geo.moveTop(line, sub);
        geo.setTopRowNumber(row);
        syncingBar = true;
        verticalScrollBar()->setValue(row);
        syncingBar = false;
        viewport()->update();
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
        return;
    }
    setTopRow(row);
}

void PadView::setFirstVisibleRow(int row)
{
    if (geo.wrap() && row >= 0)
        geo.placeOfRow(row); // counts the lines through it
    setTopRow(row);
}

void PadView::scrollContentsBy(int, int)
{
    // The deltas are ignored: the bar's value tells the new top by itself, and the whole viewport
    // is repainted.
    const int top = verticalScrollBar()->value();
    if (geo.wrap()) {
        if (!syncingBar && top != geo.topRow())
            geo.scrolledTo(top);
    } else if (top != geo.topRow()) {
        // The geometry's answer says whether the bars need fitting again after this scroll.
        if (geo.scrolledTo(top))
            adjustScrollBars();
    }
    viewport()->update();
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
}

void PadView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (geo.widthChanged()) {
        // Rows follow the width.
        const int sub = geo.topRowSub();
        // Where the top stands within its line is read before resetWrap(), then given to
        // keepTop(), so that the view stays near the same text at the new width.
        const qreal fracture = geo.topRowFracture();
        resetWrap();
        geo.keepTop(sub, fracture);
    } else {
        geo.resized();
    }
    adjustScrollBars();
}

void PadView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // The vertical range is worked out with isVisible(), so it is asked for again once the view is
    // shown.
    adjustScrollBars();
}

void PadView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fontChanged();
        adjustScrollBars();
        viewport()->update();
    } else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ActivationChange) {
        viewport()->update();
    }
}

void PadView::ensureVisibleRow(int line, int sub)
{
    // No place returned means no scrolling is needed.
    if (const std::optional<PadRows::Place> top = geo.topToShow(line, sub))
        setTopBlock(top->line, top->row);
}

void PadView::ensureCursorVisible()
{
    const QRect visible = viewport()->rect();
    QRect r = cursorRect();
    if (r.top() < visible.top() || r.bottom() > visible.bottom()) {
        const int line = pad.lineOf(caret);
        ensureVisibleRow(line, geo.subOf(line, caret - pad.lineStart(line)));
        // Scrolling up or down moved the caret's rectangle, so it is taken again before the
        // sideways check.
        r = cursorRect();
    }
    if (!geo.wrap() && (r.left() < visible.left() || r.right() > visible.right())) {
        // Puts the caret in the middle: with its centre at 900, the bar at 100 and a width of 600,
        // the bar goes to 700 and the caret to 300. The bar clamps values out of range.
        const int x = r.center().x() + horizontalScrollBar()->value() - visible.width() / 2;
        horizontalScrollBar()->setValue(x);
    }
}

void PadView::scrollPage(bool down, qreal *lastY)
{
    if (const std::optional<PadRows::Place> top = geo.pageTop(down, lastY))
        setTopBlock(top->line, top->row);
}

// ---------------------------------------------------------------- geometry

QRect PadView::cursorRect() const
{
    return geo.cursorRect(caret, overwrite, scrollX());
}

std::optional<QPoint> PadView::pointOfPosition(qsizetype position)
{
    return geo.pointOfPosition(position, scrollX());
}

int PadView::rowCount()
{
    const int total = geo.rowCount();
    // Counting the lines can make more rows known, so the bars are fitted to them.
    if (geo.wrap())
        adjustScrollBars();
    return total;
}

int PadView::rowCountSoFar() const
{
    return geo.rowCountSoFar();
}

bool PadView::hasRow(int row)
{
    return geo.hasRow(row);
}

int PadView::rowOfPosition(qsizetype position)
{
    return geo.rowOfPosition(position);
}

qsizetype PadView::rowStart(int row)
{
    return geo.rowStart(row);
}

qsizetype PadView::rowLength(int row)
{
    return geo.rowLength(row);
}

qsizetype PadView::positionAt(const QPoint &point, int *rowHit)
{
    return geo.positionAt(point, scrollX(), overwrite, rowHit);
}

qsizetype PadView::hitAt(const QPointF &point, int *rowHit)
{
    return geo.hitAt(point, scrollX(), overwrite, rowHit);
}

// ---------------------------------------------------------------- painting

void PadView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    // The drawing gets a copy of the view's state, so it needs no access to the view itself.
    PadDrawState state;
    state.caret = caret;
    state.anchor = anchor;
    state.shownCaret = shownCaret();
    // A drag over the view shows where the drop goes instead of the caret.
    state.caretShown = (caretOn && hasFocus()) || dropCaret >= 0;
    state.overwrite = overwrite;
    if (!readOnly) {
        state.preedit = preedit;
        state.preeditCursor = preeditCursor;
        state.preeditCaretShown = preeditCaretShown;
        state.preeditFormats = preeditFormats;
    }
    state.caretPixels = caretPixels;
    state.scrollX = scrollX();
    state.palette = palette();
    state.group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    QStyleOption option;
    // The style hint depends on the widget's state, which the option carries.
    option.initFrom(this);
    state.fullWidthSelection = style()->styleHint(QStyle::SH_RichText_FullWidthSelection, &option, this);
    PadDrawing(pad, geo, state).paint(painter, event->rect());
}

// ---------------------------------------------------------------- edits

void PadView::textEdited(const PadText::Change &c)
{
    // Caret and anchor follow the text as a QTextCursor would.
    const auto follow = [&](qsizetype p) {
        // With 3 characters removed and 1 added at 5, a caret at 10 goes to 8, one at 6 falls back
        // to 5 and one at 5 stays. For a plain insertion this first case also takes a caret right
        // at the position, which moves behind the new text.
        if (p >= c.position + c.removed)
            return p + c.added - c.removed;
        if (p > c.position)
            return c.position;
        return p;
    };
    caret = follow(caret);
    anchor = follow(anchor);

    const int line = c.line;
    // The old top is read before applyChange() can move it, for the comparison that decides how
    // much to repaint.
    const int top = geo.topRow();
    const bool rowsMoved = geo.applyChange(c);
    PadAccessible::textChanged(this, c);
    // The edits of one action reach the scroll bars together, as a
    // QTextDocument edit block reaches QPlainTextEdit's: a replacement's
    // removal alone must not pull the top back.
    if (editDepth)
        scrollPending = true;
    else
        adjustScrollBars();
    // Only the edited line changes, unless lines came or went or the line
    // wraps into another number of rows.
    if (c.linesAdded || c.linesRemoved || rowsMoved || top != geo.topRow())
        updateLines(line, pad.lineCount());
    else
        updateLines(line, line);
    if (editDepth) {
        textPending = true;
        return;
    }
    emit textChanged();
    // An edit made through text() enters the undo history after this call.
    if (!undoCheckQueued) {
        // The flag lets many edits share one queued check. With this view as the context object,
        // the call is dropped if the view is destroyed first.
        undoCheckQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            undoCheckQueued = false;
            updateUndoRedo();
        }, Qt::QueuedConnection);
    }
}

void PadView::beginEdit()
{
    ++editDepth;
}

void PadView::endEdit()
{
    // Only the outermost end goes on; inner pairs just count.
    if (--editDepth != 0)
        return;
    if (scrollPending) {
        scrollPending = false;
        adjustScrollBars();
    }
    updateUndoRedo();
    if (textPending) {
        // The flag is cleared before the signal, so a receiver that edits the text again starts
        // from a clear state.
        textPending = false;
        emit textChanged();
    }
}

void PadView::updateUndoRedo()
{
    // Both answers are taken before either signal is sent, and each signal goes out just when its
    // value differs from the one last shown.
    const bool undo = isUndoAvailable();
    const bool redo = isRedoAvailable();
    if (undo != undoShown) {
        undoShown = undo;
        emit undoAvailable(undo);
    }
    if (redo != redoShown) {
        redoShown = redo;
        emit redoAvailable(redo);
    }
}

void PadView::setCaret(qsizetype anchorAt, qsizetype position, bool keepX)
{
    const qsizetype size = pad.size();
    const qsizetype oldFrom = std::min(caret, anchor);
    const qsizetype oldTo = std::max(caret, anchor);
    // Both ends are clamped into the text, so callers may pass positions beyond it.
    anchor = std::clamp<qsizetype>(anchorAt, 0, size);
    caret = std::clamp<qsizetype>(position, 0, size);
    // As a QTextCursor takes its x when set: Up and Down go on from there
    // even after the rows are laid out anew.
    if (!keepX)
        stickyX = geo.caretX(caret);
    // The rows of the old and the new caret and selection.
    const qsizetype from = std::min(caret, anchor);
    const qsizetype to = std::max(caret, anchor);
    if (oldFrom == from && oldTo == to) {
        updateLines(pad.lineOf(from), pad.lineOf(to));
    } else {
        // The old range is capped at the present size, since the text may have become shorter, and
        // is repainted to clear the old highlight.
        updateLines(pad.lineOf(std::min(oldFrom, size)), pad.lineOf(std::min(oldTo, size)));
        updateLines(pad.lineOf(from), pad.lineOf(to));
    }
}

void PadView::updateLines(int first, int last)
{
    const auto [top, bottom] = geo.bandOfLines(first, last);
    // An empty band or one starting below the viewport needs no repaint.
    if (bottom > top && top < viewport()->height())
        viewport()->update(QRect(0, top, viewport()->width(), bottom - top));
}

void PadView::afterUserAction(qsizetype oldCaret, qsizetype oldAnchor)
{
    if (caret != oldCaret) {
        // The y kept for paging belongs to the old caret, so a caret that moved makes it invalid.
        pageYValid = false;
        PadAccessible::caretMoved(this);
        emit cursorPositionChanged();
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    }
    selectionRangeChanged(oldCaret, oldAnchor);
}

void PadView::selectionRangeChanged(qsizetype oldCaret, qsizetype oldAnchor)
{
    const bool had = oldCaret != oldAnchor;
    const bool has = caret != anchor;
    if (had != has)
        emit copyAvailable(has);
    // The ranges are compared by their lower and upper ends: going from anchor 3, caret 7 to
    // anchor 7, caret 3 selects the same text and sends nothing. Nor does moving a caret without a
    // selection.
    if (had != has || (has && (std::min(caret, anchor) != std::min(oldCaret, oldAnchor)
                               || std::max(caret, anchor) != std::max(oldCaret, oldAnchor)))) {
        PadAccessible::selectionChanged(this);
        emit selectionChanged();
    }
}

void PadView::replaceSelection(QStringView text, PadText::Merge merge)
{
    const qsizetype from = std::min(caret, anchor);
    const qsizetype to = std::max(caret, anchor);
    beginEdit();
    if (from != to && !text.isEmpty()) {
        // The group makes removal and insertion one undo step. The merge is not passed on here, as
        // record() ignores it inside a group.
        pad.beginGroup();
        pad.remove(from, to - from);
        pad.insert(from, text);
        pad.endGroup();
    } else if (from != to) {
        pad.remove(from, to - from);
    } else if (!text.isEmpty()) {
        pad.insert(from, text, merge);
    }
    endEdit();
    // Set from the start of the old selection after the edit, so caret and anchor both end behind
    // the new text wherever textEdited() left them.
    setCaret(from + text.size(), from + text.size());
}

void PadView::removeRange(qsizetype from, qsizetype to, PadText::Merge merge)
{
    // An empty or reversed range is ignored, and the caret and selection stay.
    if (to <= from)
        return;
    beginEdit();
    pad.remove(from, to - from, merge);
    endEdit();
    setCaret(from, from);
}

void PadView::undo()
{
    const qsizetype oldCaret = caret;
    const qsizetype oldAnchor = anchor;
    // A step can hold several edits; the pair lets them send one textChanged and fit the bars
    // once.
    beginEdit();
    if (const auto change = pad.undo()) {
        // As QTextDocument leaves its cursor: after what the step put back.
        setCaret(change->position + change->added, change->position + change->added);
    }
    endEdit();
    afterUserAction(oldCaret, oldAnchor);
    ensureCursorVisible();
}

void PadView::redo()
{
    const qsizetype oldCaret = caret;
    const qsizetype oldAnchor = anchor;
    beginEdit();
    // The caret goes behind what the last edit put in, or to its position if it only removed. With
    // nothing to redo it stays where it is.
    if (const auto change = pad.redo())
        setCaret(change->position + change->added, change->position + change->added);
    endEdit();
    afterUserAction(oldCaret, oldAnchor);
    ensureCursorVisible();
}
