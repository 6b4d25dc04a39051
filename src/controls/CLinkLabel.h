#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <string>

namespace sonvera {

// A label that works as a hyperlink: link colours, red while the pointer is
// over it, a hand cursor, its target as tool tip, sized to its text, and a
// click that opens the target with the desktop's default handler. A click
// that opens nothing is reported by openFailed; the dialog shows it.
class CLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit CLinkLabel(const QString &text = QString(), QWidget *parent = nullptr);

    // Takes the label over once it has its place in its dialog: target and
    // text fill each other in, the fonts are made and the label is sized to
    // its text. Before this the setters only store their values.
    void Attach();
    bool IsAttached() const { return attached_; }

    void SetUrl(const QString &url);
    QString Url() const { return url_; }
    // 1 underlines the text; any other mode never does.
    void SetUnderline(int mode);
    int Underline() const { return underline_; }
    void SetVisited(bool visited);
    bool IsVisited() const { return visited_; }
    bool IsHovered() const { return hovered_; }
    void SetFitToText(bool fit) { fitToText_ = fit; }

    // The text colour of the current state: hover, else visited, else link;
    // the classic colours on a light face, the palette's on a dark one.
    QColor TextColour() const;

    static inline const QColor kLinkColour{0, 0, 238};
    static inline const QColor kVisitedColour{85, 26, 139};
    static inline const QColor kHoverColour{255, 0, 0};
    static inline const QColor kDarkFaceHoverColour{255, 128, 128};
    static constexpr double kReadableContrast = 3.0;
    static constexpr int kHoverCheckMs = 100;

    // Opens an address with the desktop's default handler. Above 32 means
    // success; anything else is a code for OpenErrorMessage.
    static int OpenUrl(const QString &address);
    // "Unable to open hyperlink:\n" and the code's text.
    static std::string OpenErrorMessage(int code);
    static std::string OpenErrorText(int code);

signals:
    // A click opened nothing: why, as OpenErrorMessage says it.
    void openFailed(const QString &message);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void FitToText();
    void ApplyColour();
    void EndHover();
    void OnClicked();

    QString url_;
    int underline_ = -1;
    bool hovered_ = false;
    bool visited_ = false;
    bool fitToText_ = true;
    bool attached_ = false;
    QFont standardFont_;
    QFont underlinedFont_;
    QBasicTimer hoverTimer_;
};

}  // namespace sonvera
