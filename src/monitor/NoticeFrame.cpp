/*
 * Builds a panel with a bold title and two bold, indented labels under it, all owned by the frame,
 * whose texts hold a duration and a plan through setters and getters; a mouse press on the panel
 * emits clicked.
 */
#include "monitor/NoticeFrame.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace horodial {

NoticeFrame::NoticeFrame(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Frame12"));
    setFrameShape(QFrame::StyledPanel);
    // The notice lies over the totals list: it paints its whole surface so the
    // list's lines do not show through its text.
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    auto* title =
        new QLabel(QStringLiteral("Horodial vient d'enregistrer une connexion de :"), this);
    title->setObjectName(QStringLiteral("Label72"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    Label73 = new QLabel(this);
    Label73->setObjectName(QStringLiteral("Label73"));
    Label79 = new QLabel(this);
    Label79->setObjectName(QStringLiteral("Label79"));
    // Both value labels take the title's bold font and are indented 20 pixels under it.
    for (QLabel* l : {Label73, Label79}) {
        l->setFont(bold);
        l->setIndent(20);
    }
    column->addWidget(title);
    column->addWidget(Label73);
    column->addWidget(Label79);
    // The stretch keeps the three labels packed at the top when the frame is taller than they
    // need.
    column->addStretch(1);
}

void NoticeFrame::setDuration(const QString& text) {
    Label73->setText(text);
}
void NoticeFrame::setPlan(const QString& text) {
    Label79->setText(text);
}
QString NoticeFrame::duration() const {
    return Label73->text();
}
QString NoticeFrame::plan() const {
    return Label79->text();
}

void NoticeFrame::mousePressEvent(QMouseEvent* event) {
    // The base handling runs first, then clicked goes out on the press itself, not on release.
    QFrame::mousePressEvent(event);
    emit clicked();
}

} // namespace horodial
