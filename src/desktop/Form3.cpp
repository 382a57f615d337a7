/*
 * Builds the "Lancement Automatique" window, with its sizes given in twips and converted by Twips.
 * It shows the AutoLaunch question and passes "Oui" to AutoLaunch, with Dialogs showing each
 * message. open keeps at most one window through a QPointer. That pointer turns null when the
 * window, deleted on close, goes away, so the next call builds a fresh one.
 */
#include "desktop/Form3.h"

#include "desktop/AutoLaunch.h"
#include "platform/DataFolderPath.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace horodial {

Form3::Form3(Autostart& autostart, Dialogs& dialogs, QStringList command, const ScreenInfo& screen,
             QWidget* parent)
    : QWidget(parent, Qt::Window), m_rules(autostart, std::move(command)), m_dialogs(dialogs),
      m_twips(screen) {
    setObjectName(QStringLiteral("Form3"));
    // Deleting on close is what clears the QPointer given to open.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Lancement Automatique"));
    // 5535 x 3000 twips at (3480, 2580).
    setFixedSize(m_twips.px(5535), m_twips.px(3000));
    move(m_twips.px(3480), m_twips.px(2580));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // The frame is inset 120 twips on each side, hence the 240 taken from each dimension.
    m_twips.place(Frame1, 120, 120, 5535 - 240, 3000 - 240);

    Label1 = new QLabel(Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    m_twips.place(Label1, 240, 240, 5535 - 720, 1560);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Command1 = new QPushButton(QStringLiteral("Oui"), Frame1);
    Command1->setObjectName(QStringLiteral("Command1"));
    m_twips.place(Command1, 840, 1980, 1455, 450);
    Command2 = new QPushButton(QStringLiteral("Fermer"), Frame1);
    Command2->setObjectName(QStringLiteral("Command2"));
    m_twips.place(Command2, 2940, 1980, 1455, 450);

    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form3::Command2_Click);
}

void Form3::load() {
    // The question keeps its line break, which a label draws from "\n".
    const QString question = m_rules.question();
    Label1->setText(QString(question).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    show();
}

void Form3::Command1_Click() {
    // Each message goes to Dialogs::inform as it comes, and the window closes once yes returns,
    // whatever its outcome.
    m_rules.yes([this](const QString& text) { m_dialogs.inform(text); });
    close();
}

void Form3::Command2_Click() {
    close();
}

void Form3::open(QPointer<Form3>& window, Autostart& autostart, Dialogs& dialogs,
                 const QString& dataFolder, const ScreenInfo& screen) {
    // Not modal: while it is open the menu brings it to the front.
    if (window) {
        window->raise();
        window->activateWindow();
        return;
    }
    // The command starts from the running executable's path, and --data-dir is added only when
    // dataFolder differs from defaultDataFolder().
    window = new Form3(
        autostart, dialogs,
        autostartCommand(QCoreApplication::applicationFilePath(), dataFolder, defaultDataFolder()),
        screen);
    window->load();
}

} // namespace horodial
