/*
 * Drives a QLabel as a hyperlink. Attach fills the target and text from each other, builds a plain
 * and an underlined font, then turns on sizing, hover tracking and colouring; before that, the
 * setters only store their values. A hover starts on the first mouse move. It ends when the leave
 * event arrives or when a 100 ms check finds the pointer outside the label. Each state change
 * recomputes the colour through TextColour and applies it as a style sheet. A left click released
 * inside the label opens the target: success marks the link visited, failure beeps and emits
 * openFailed.
 */
#include "CLinkLabel.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QUrl>

#include "SystemColours.h"
#include "UrlOpener.h"

namespace sonvera {
namespace {

struct OpenError {
    int code;
    const char *text;
};

// Opener result codes with their messages; any code not listed gets the generic text in
// OpenErrorText.
constexpr OpenError kOpenErrors[] = {
    {0, "The operating system is out\nof memory or resources."},
    {2, "The specified file was not found."},
    {3, "The specified path was not found."},
    {5, "The operating system denied\naccess to the specified file."},
    {8, "There was not enough memory to complete the operation."},
    {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
    {26, "A sharing violation occurred. "},
    {27, "The filename association is\nincomplete or invalid."},
    {28, "The DDE transaction could not\nbe completed because the request timed out."},
    {29, "The DDE transaction failed."},
    {30, "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
    {31, "There is no application associated\nwith the given filename extension."},
    {32, "The specified dynamic-link library was not found."},
};

}  // namespace

// Plain text, so a target holding markup characters is shown as written.
CLinkLabel::CLinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent) { setTextFormat(Qt::PlainText); }

void CLinkLabel::Attach() {
    // An empty target takes the text, then an empty text shows the target; if either was set, both
    // are set afterwards.
    if (url_.isEmpty()) url_ = text();
    if (text().isEmpty()) setText(url_);

    // Both fonts derive from the font in effect now. FitToText measures with the underlined one,
    // so the size suits either font.
    standardFont_ = font();
    underlinedFont_ = standardFont_;
    underlinedFont_.setUnderline(true);
    attached_ = true;

    // attached_ must already be true here, or FitToText returns without resizing.
    FitToText();
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setToolTip(url_);
    ApplyColour();
}

void CLinkLabel::SetUrl(const QString &url) {
    url_ = url;
    if (!attached_) return;
    FitToText();
    setToolTip(url_);
}

void CLinkLabel::SetUnderline(int mode) {
    if (mode == underline_) return;
    if (attached_) {
        // Only mode 1 selects the underlined font; the mode is stored even before Attach.
        setFont(mode == 1 ? underlinedFont_ : standardFont_);
        update();
    }
    underline_ = mode;
}

void CLinkLabel::SetVisited(bool visited) {
    visited_ = visited;
    if (attached_) ApplyColour();
}

QColor CLinkLabel::TextColour() const {
    // The classic colours stay wherever they read well; on a dark face they
    // would not, and the desktop's own link colours take their place.
    // The parent's palette: the label's own style sheet makes its background transparent.
    const QPalette &around = parentWidget() ? parentWidget()->palette() : palette();
    // The face colour comes from the parent's palette, because the label's own background is
    // transparent.
    const QColor face = around.color(QPalette::Active, QPalette::Window);
    const QColor classic = hovered_ ? kHoverColour : visited_ ? kVisitedColour : kLinkColour;
    // If the classic colour reaches kReadableContrast against the face, it wins. Otherwise a hover
    // gets the light red, and other states get the palette's Link or LinkVisited colour, falling
    // back to WindowText when that is also below the threshold.
    if (SystemColours::Contrast(classic, face) >= kReadableContrast) return classic;
    if (hovered_) return kDarkFaceHoverColour;
    const QColor own = around.color(QPalette::Active, visited_ ? QPalette::LinkVisited : QPalette::Link);
    return SystemColours::Contrast(own, face) >= kReadableContrast
               ? own
               : around.color(QPalette::Active, QPalette::WindowText);
}

void CLinkLabel::ApplyColour() {
    // The label's own style sheet wins over the window skin's label colour,
    // and leaves the dialog's background showing through.
    setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(TextColour().name()));
    update();
}

void CLinkLabel::FitToText() {
    if (!attached_ || !fitToText_) return;
    // The frame is the widget size minus its contents, so margins stay around the measured text.
    const QSize frame = size() - contentsRect().size();
    const QSize textSize = QFontMetrics(underlinedFont_).size(Qt::TextSingleLine, text());
    const int w = textSize.width() + frame.width();
    const int h = textSize.height() + frame.height();

    // Windows-style rectangle edits: the anchor of the alignment stays put.
    int x = geometry().x(), y = geometry().y(), width = geometry().width(), height = geometry().height();
    const Qt::Alignment align = alignment();
    if (align & Qt::AlignVCenter) {
        const int shrink = (height - h) / 2;
        y += shrink;
        height -= 2 * shrink;
    } else {
        height = h;
    }
    if (align & Qt::AlignHCenter) {
        const int shrink = (width - w) / 2;
        x += shrink;
        width -= 2 * shrink;
    } else if (align & Qt::AlignRight) {
        x += width - w;
        width = w;
    } else {
        width = w;
    }
    setGeometry(x, y, width, height);
}

void CLinkLabel::mouseMoveEvent(QMouseEvent *event) {
    // Only the first move of a hover changes state and starts the timer; later moves just pass
    // through to QLabel.
    if (!hovered_) {
        hovered_ = true;
        if (underline_ == -1) setFont(standardFont_);
        ApplyColour();
        hoverTimer_.start(kHoverCheckMs, this);
    }
    QLabel::mouseMoveEvent(event);
}

void CLinkLabel::timerEvent(QTimerEvent *event) {
    // Other timers belong to QLabel and are passed on.
    if (event->timerId() != hoverTimer_.timerId()) {
        QLabel::timerEvent(event);
        return;
    }
    // While the pointer is still inside, the timer keeps firing every kHoverCheckMs.
    if (rect().contains(mapFromGlobal(QCursor::pos()))) return;
    EndHover();
}

void CLinkLabel::leaveEvent(QEvent *event) {
    // Some desktops report no pointer position outside our own windows, so
    // leaving is also taken from the leave notice, not only from the timer.
    if (hovered_) EndHover();
    QLabel::leaveEvent(event);
}

void CLinkLabel::EndHover() {
    hovered_ = false;
    hoverTimer_.stop();
    // Underline mode 1 keeps the underlined font; any other mode returns to the standard font.
    if (underline_ != 1) setFont(standardFont_);
    ApplyColour();
}

void CLinkLabel::mouseReleaseEvent(QMouseEvent *event) {
    QLabel::mouseReleaseEvent(event);
    // Opens only after Attach, for the left button, and when the release lands inside the label,
    // so a press dragged out does not open anything.
    if (attached_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) OnClicked();
}

void CLinkLabel::OnClicked() {
    hovered_ = false;
    const int result = OpenUrl(url_);
    // OpenUrl's convention: a result above 32 is success, anything else is a code for
    // OpenErrorMessage.
    if (result > 32) {
        SetVisited(true);
        return;
    }
    SetVisited(false);
    QApplication::beep();
    emit openFailed(QString::fromStdString(OpenErrorMessage(result)));
}

// QUrl::fromUserInput turns a bare host name or a local path into a full URL before it is opened.
int CLinkLabel::OpenUrl(const QString &address) { return urlOpener().Open(QUrl::fromUserInput(address)); }

// A linear scan of the table: an unlisted code such as 7 gives 'Unknown Error (7) occurred.'
std::string CLinkLabel::OpenErrorText(int code) {
    for (const OpenError &error : kOpenErrors)
        if (error.code == code) return error.text;
    return "Unknown Error (" + std::to_string(code) + ") occurred.";
}

std::string CLinkLabel::OpenErrorMessage(int code) { return "Unable to open hyperlink:\n" + OpenErrorText(code); }

}  // namespace sonvera
