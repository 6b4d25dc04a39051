#include "StatusLine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

namespace sonvera {

StatusLine::StatusLine(QWidget *parent) : QWidget(parent), label_(new QLabel(this)), button_(new QPushButton(this)) {
    setObjectName(QStringLiteral("statusLine"));
    label_->setObjectName(QStringLiteral("statusText"));
    label_->setTextFormat(Qt::PlainText);
    // A long text must not widen the window: the label gives way.
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    button_->setObjectName(QStringLiteral("statusAction"));
    button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    button_->hide();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(label_, 1);
    layout->addWidget(button_);
    connect(button_, &QPushButton::clicked, this, [this] {
        // The action may replace itself; it runs from a copy.
        if (const auto action = action_) action();
    });
}

void StatusLine::ShowText(const QString &text, const QString &details) {
    label_->setText(text);
    // A tooltip that starts like markup would be shown as markup.
    label_->setToolTip(Qt::mightBeRichText(details) ? Qt::convertFromPlainText(details, Qt::WhiteSpaceNoWrap)
                                                    : details);
    details_ = details;
}

void StatusLine::ShowAction(const QString &caption, std::function<void()> action) {
    action_ = caption.isEmpty() ? nullptr : std::move(action);
    button_->setText(caption);
    button_->setVisible(!caption.isEmpty());
}

void StatusLine::Clear() {
    ShowText(QString());
    ShowAction(QString(), nullptr);
}

QString StatusLine::text() const { return label_->text(); }

QString StatusLine::details() const { return details_; }

}  // namespace sonvera
