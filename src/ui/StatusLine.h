#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace sonvera {

// One line under the job list: what the window is busy with, or how its last
// piece of work ended, with at most one action at its right.
class StatusLine : public QWidget {
    Q_OBJECT
public:
    explicit StatusLine(QWidget *parent = nullptr);

    // The details, plain text of any length, are the text's tooltip.
    void ShowText(const QString &text, const QString &details = QString());
    // An empty caption hides the button.
    void ShowAction(const QString &caption, std::function<void()> action);
    void Clear();

    QString text() const;
    QString details() const;
    QPushButton *actionButton() const { return button_; }

private:
    QLabel *label_;
    QPushButton *button_;
    std::function<void()> action_;
    QString details_;
};

}  // namespace sonvera
