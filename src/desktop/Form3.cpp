#include "desktop/Form3.h"

#include "platform/Dialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace horodial {

Form3::Form3(Autostart& autostart, Dialogs& dialogs, QStringList command, int twipsPerPixel,
             QWidget* parent)
    : QWidget(parent, Qt::Window), m_rules(autostart, std::move(command)), m_dialogs(dialogs),
      m_twipsPerPixel(std::max(1, twipsPerPixel)) {
    setObjectName(QStringLiteral("Form3"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Lancement Automatique"));
    // 5535 x 3000 twips at (3480, 2580).
    setFixedSize(px(5535), px(3000));
    move(px(3480), px(2580));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(px(120), px(120), px(5535 - 240), px(3000 - 240));

    Label1 = new QLabel(Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(px(240), px(240), px(5535 - 720), px(1560));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Command1 = new QPushButton(QStringLiteral("Oui"), Frame1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(px(840), px(1980), px(1455), px(450));
    Command2 = new QPushButton(QStringLiteral("Fermer"), Frame1);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(px(2940), px(1980), px(1455), px(450));

    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form3::Command2_Click);
}

int Form3::px(int twips) const {
    return (twips + m_twipsPerPixel / 2) / m_twipsPerPixel;
}

void Form3::load() {
    // The question keeps its line break, which a label draws from "\n".
    const QString question = m_rules.question();
    Label1->setText(QString(question).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    show();
}

void Form3::Command1_Click() {
    for (const QString& text : m_rules.yes()) {
        m_dialogs.inform(text);
    }
    close();
}

void Form3::Command2_Click() {
    close();
}

} // namespace horodial
